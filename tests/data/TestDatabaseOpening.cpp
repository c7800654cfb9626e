/*
 * Starts the application's data module on prepared SQLite files and checks which start-ups are
 * refused, what the message says and that a refused file keeps its bytes. A case builds a shared
 * and a local file, often with an ini file naming both, and then constructs a DataModule, which
 * does the opening, checking and locking. Where a start-up should fail, the message must name the
 * alias, path or process that a user needs. Where a cause can be removed, the case opens the files
 * again to show that nothing was left in the way.
 */
#include "ErrorMessage.h"
#include "SmallDisk.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace {
// A file that cannot be opened gives the same empty result as an empty file.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Byte 18 of a SQLite file's header is 1 for a rollback journal, 2 for WAL.
char journalFormat(const QString& path)
{
    const QByteArray header = contentOf(path);
    // The size check keeps at() within bounds for a short or absent file. The 0 returned then
    // matches neither journal format.
    return header.size() > 18 ? header.at(18) : char(0);
}

// A failed QVERIFY here returns from this helper only: the case is marked as failed, but its
// caller goes on. The file is closed on return, so the content is on disk before the caller opens
// it.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A local file as another tool left it: a rollback journal, and the given pre-schedule table.
void createLocalFile(const QString& path, const QString& createTable)
{
    sqlite3* file = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &file), SQLITE_OK);
    // The result is kept and compared only after the file is closed, because a failing QCOMPARE
    // returns at once and would leave the handle open. Plain SQLite calls are used so that the
    // application's own settings do not touch the file.
    const int created = sqlite3_exec(file, createTable.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(file);
    QCOMPARE(created, SQLITE_OK);
}
} // namespace

class TestDatabaseOpening : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A skip in init() skips the case about to run, and as init() runs before each of them,
        // all are skipped on PostgreSQL.
        if (onPostgresql())
            QSKIP("these cases are about SQLite files");
    }

    // Only the eight tables are ever looked at: other tables and views, whatever they hold, change nothing.
    void unrelatedTablesAndViewsAreNeverInspected()
    {
        TestDatabases db;
        Database& shared = db.shared();
        // Each of these would trip a start-up that walked through all tables: a date column with
        // text in it, a name containing a quote, and a view that cannot be queried because its
        // table is dropped.
        shared.execute("CREATE TABLE Audit (At DATE)");
        shared.execute("INSERT INTO Audit VALUES ('2011/01/01')");
        shared.execute("CREATE TABLE \"x\"\"y\" (d DATE)");
        shared.execute("CREATE TABLE gone (a)");
        shared.execute("CREATE VIEW broken AS SELECT a FROM gone");
        shared.execute("DROP TABLE gone");
        // Stored with hyphens; the query below binds a QDate and must still find this one row.
        db.rows().addResult("m", "E", "K", "2011-05-05");

        DataModule data(db.configuredAliases());
        data.Table3.open();
        data.Table6.open();
        Query& query = data.Query2;
        query.clearSql();
        query.addLine("Select Results_DATE From Check_Results Where Results_DATE = :D");
        query.bindDate("D", QDate(2011, 5, 5));
        query.open();
        QCOMPARE(query.recordCount(), 1);
    }

    void aSecondWindowOnTheSameLocalDatabaseIsRefused()
    {
        TestDatabases db;
        const DatabaseAliases aliases = db.configuredAliases();
        // Held by pointer so that it can be closed in the middle of the case, while the aliases
        // stay in use.
        auto first = std::make_unique<DataModule>(aliases);
        // Both modules live in one process, so the lock has to hold against its own process too,
        // and the number in the message is that of this test run.
        const QString message = errorMessageOf([&] { DataModule second(aliases); });
        QVERIFY2(message.contains("in use by another inspection-planner window") &&
                     message.contains(aliases.localDb.path) &&
                     message.contains(QString::number(QCoreApplication::applicationPid())),
                 qPrintable(message));
        // Closing the first module gives up the lock, after which the same files open normally.
        first.reset();
        DataModule second(aliases);
        QVERIFY(second.localDb.hasTable("Check_Schedule"));
    }

    // A window that died (killed, or its machine rebooted) leaves its lock behind, whole or, killed while it wrote
    // it, empty or cut short; the next window takes it over.
    void theLockOfAWindowThatIsGoneIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("lock");
        // The lock holds a process number, a program name and a host name, one to a line. The
        // number is far above those Linux hands out, so no such process runs, and the host is this
        // machine because only here can that be checked.
        QTest::newRow("whole") << "2147483000\ninspection-planner\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray("21474");
    }
    void theLockOfAWindowThatIsGoneIsTakenOver()
    {
        QFETCH(QByteArray, lock);
        TestDatabases db;
        const DatabaseAliases aliases = db.configuredAliases();
        // The lock lies next to the database under its name plus ".lock". It has to be there
        // before the module starts.
        writeFile(aliases.localDb.path + ".lock", lock);
        DataModule data(aliases);
        QVERIFY(data.localDb.hasTable("Check_Schedule"));
        // The lock is this window's now: a second one is refused.
        const QString message = errorMessageOf([&] { DataModule second(aliases); });
        QVERIFY2(message.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(message));
    }

    // However the local database's path reaches the shared file, it is refused before either file changes: the
    // shared file would be switched to WAL for good and gain the pre-schedule.
    void theLocalDatabaseMustNotBeTheSharedFile_data()
    {
        QTest::addColumn<QString>("reach");
        QTest::newRow("a symbolic link") << "symbolic link";
        QTest::newRow("a hard link") << "hard link";
        QTest::newRow("a bind mount") << "bind mount";
    }
    void theLocalDatabaseMustNotBeTheSharedFile()
    {
        QFETCH(QString, reach);
        TestDatabases db;
        // Called before anything else because the links below need an existing shared file.
        db.shared();
        const QString sharedPath = db.folder() + "/standard1.db";
        QString localPath = db.folder() + "/link.db";
        QTemporaryDir place;
        // Declared outside the branches so that the mount lasts through the checks, and after the
        // temporary folder so that it is destroyed before the folder it is mounted on.
        std::optional<BindMount> mounted;
        if (reach == "symbolic link") {
            QVERIFY(QFile::link(sharedPath, localPath));
        } else if (reach == "hard link") {
            // A hard link is a second name for the same file with no target to follow, so
            // resolving both paths would still give two different ones. The same goes for the bind
            // mount below.
            QCOMPARE(::link(QFile::encodeName(sharedPath).constData(), QFile::encodeName(localPath).constData()), 0);
        } else {
            mounted.emplace(db.folder(), place.path());
            if (!mounted->available())
                QSKIP(qPrintable(mounted->whyNot()));
            localPath = place.filePath("standard1.db");
        }
        // The remark after the semicolon must not be taken as part of the path, or the local path
        // would name some other file and the case would prove nothing.
        writeFile(db.folder() + "/same.ini", "[standard1]\ndriver=sqlite\npath=standard1.db\n"
                                             "[Local_DB]\ndriver=sqlite\npath=" +
                                                 localPath.toUtf8() + " ; the same file\n");
        const QByteArray before = contentOf(sharedPath);
        const QString message =
            errorMessageOf([&] { DataModule data(AliasResolver::fromFile(db.folder() + "/same.ini")); });
        QVERIFY2(message.contains("are the same file"), qPrintable(message));
        QCOMPARE(contentOf(sharedPath), before);
        // A "-wal" file beside the shared one would show that it had been opened in WAL mode, even
        // if its own bytes were unchanged.
        QVERIFY(!QFile::exists(sharedPath + "-wal"));
    }

    // The check comes before any setting: a refused start-up leaves the file as it was.
    void aLocalTableWithoutItsFieldsIsRefusedBeforeAnythingChanges()
    {
        TestDatabases db;
        const QString local = db.folder() + "/old-local.db";
        // Three of the four fields are there; the message has to name the absent one, Temp_DATE.
        createLocalFile(local, "CREATE TABLE Check_Schedule (Temp_MEMBER TEXT, Temp_EQMT TEXT, Temp_ITEM TEXT)");
        // Makes sure that the file starts with a rollback journal. Otherwise the same check after
        // the refusal could not show that no switch to WAL took place.
        QCOMPARE(journalFormat(local), char(1));
        const QByteArray before = contentOf(local);
        writeFile(db.folder() + "/old.ini", "[standard1]\ndriver=sqlite\npath=standard1.db\n"
                                            "[Local_DB]\ndriver=sqlite\npath=old-local.db\n");
        db.shared();
        const QString message =
            errorMessageOf([&] { DataModule data(AliasResolver::fromFile(db.folder() + "/old.ini")); });
        QVERIFY2(message.contains("\"Local_DB\"") && message.contains(local) && message.contains("Temp_DATE"),
                 qPrintable(message));
        QCOMPARE(journalFormat(local), char(1));
        QCOMPARE(contentOf(local), before);
    }

    void aFileThatIsNoDatabaseIsNamedWithItsAlias()
    {
        TestDatabases db;
        db.shared();
        db.local();
        const DatabaseAliases aliases = db.configuredAliases();
        // Overwrites the shared file after both databases were made. SQLite does not read a file
        // when opening it, so the error comes with the first real access and must still carry the
        // alias and path.
        writeFile(aliases.standard1.path, QByteArray(4096, 'x'));
        const QString message = errorMessageOf([&] { DataModule data(aliases); });
        QVERIFY2(message.contains("\"standard1\"") && message.contains(aliases.standard1.path) &&
                     message.contains("not a database"),
                 qPrintable(message));
    }

    void aFullDiskAtStartUpIsSaidSoWithTheAliasAndPath()
    {
        SmallDisk disk(256);
        if (!disk.available())
            QSKIP(qPrintable(disk.whyNot()));
        TestDatabases db;
        db.shared();
        const QString local = disk.path("local.db");
        // All four fields are present, so the check of the fields passes and the start-up gets as
        // far as writing.
        createLocalFile(local, "CREATE TABLE Check_Schedule (Temp_MEMBER TEXT, Temp_EQMT TEXT, Temp_ITEM TEXT, "
                               "Temp_DATE TEXT)");
        writeFile(db.folder() + "/full.ini", QString("[standard1]\ndriver=sqlite\npath=standard1.db\n"
                                                     "[Local_DB]\ndriver=sqlite\npath=%1\n")
                                                 .arg(local)
                                                 .toUtf8());
        // Filled only now, since creating the local file needs room on the same disk.
        disk.fill();
        const QString message =
            errorMessageOf([&] { DataModule data(AliasResolver::fromFile(db.folder() + "/full.ini")); });
        QVERIFY2(message.contains("\"Local_DB\"") && message.contains(local) && message.contains("disk is full"),
                 qPrintable(message));
        disk.free();
        // The same ini file works once there is room, so the failed start-up left no lock and no
        // damaged file behind. The module is declared last and therefore closed before the disk
        // goes away.
        DataModule data(AliasResolver::fromFile(db.folder() + "/full.ini"));
        QVERIFY(data.localDb.hasTable("Check_Schedule"));
    }
};

REGISTER_TEST(TestDatabaseOpening)

#include "TestDatabaseOpening.moc"
