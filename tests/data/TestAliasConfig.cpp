#include "AliasConfig.h"
#include "DataError.h"
#include "DataModule.h"
#include "ErrorMessage.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class TestAliasConfig : public QObject
{
    Q_OBJECT

    QString m_userConfig;
    QString m_userData;

private slots:
    void init()
    {
        // The user's folders are one for both runs, which may go at once; reading a configuration needs no server.
        SKIP_ON_POSTGRESQL("the configuration is read the same whatever the engine");
        qunsetenv(AliasResolver::kEnvironmentVariable);
        m_userConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/inspection-planner";
        m_userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/inspection-planner";
        QDir(m_userConfig).removeRecursively();
        QDir(m_userData).removeRecursively();
    }
    void cleanup()
    {
        qunsetenv(AliasResolver::kEnvironmentVariable);
        QDir(m_userConfig).removeRecursively();
        QDir(m_userData).removeRecursively();
    }

    void withoutConfigurationBothAliasesAreCreatedInTheUserDataFolder()
    {
        const DatabaseAliases aliases = AliasResolver::resolve();
        QCOMPARE(aliases.standard1.path, m_userData + "/standard1.db");
        QCOMPARE(aliases.localDb.path, m_userData + "/Local_DB.db");

        DataModule data(aliases);
        QVERIFY(QFileInfo::exists(aliases.standard1.path));
        QVERIFY(QFileInfo::exists(aliases.localDb.path));
        for (const auto* table : {"Check_Member", "Check_Equipment", "Check_Kind", "Check_Item", "Check_Response",
                                  "Check_Results", "Check_Daily"})
            QVERIFY2(data.standard1.hasTable(table), table);
        QVERIFY(data.localDb.hasTable("Check_Schedule"));
    }

    void theUserConfigurationFileNamesBothAliasesRelativeToItsFolder()
    {
        writeFile(m_userConfig + "/databases.ini", "; shared and local data\n"
                                                   "[standard1]\ndriver = sqlite\npath = shared/inspection.db\n"
                                                   "busy_timeout = 2500\n\n"
                                                   "[Local_DB]\nDriver=SQLite\npath=/var/tmp/local.db\n");
        const DatabaseAliases aliases = AliasResolver::resolve();
        QCOMPARE(aliases.standard1.path, m_userConfig + "/shared/inspection.db");
        QCOMPARE(aliases.standard1.busyTimeoutMs, 2500);
        QVERIFY(!aliases.standard1.createIfMissing);
        QCOMPARE(aliases.localDb.path, QString("/var/tmp/local.db"));
        QCOMPARE(aliases.localDb.busyTimeoutMs, 10000);
    }

    void theEnvironmentVariableOverridesTheUserFile()
    {
        writeFile(m_userConfig + "/databases.ini", "[standard1]\ndriver=sqlite\npath=user.db\n"
                                                   "[Local_DB]\ndriver=sqlite\npath=user-local.db\n");
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath("team.ini"), "[standard1]\ndriver=sqlite\npath=team.db\n"
                                                  "[Local_DB]\ndriver=sqlite\npath=mine.db\n");
        qputenv(AliasResolver::kEnvironmentVariable, elsewhere.filePath("team.ini").toUtf8());
        QCOMPARE(AliasResolver::resolve().standard1.path, elsewhere.filePath("team.db"));
    }

    void anIncompleteConfigurationIsReportedWithWhatIsWrong_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");
        const QByteArray local = "[Local_DB]\ndriver=sqlite\npath=l.db\n";
        QTest::newRow("missing section") << QByteArray("[standard1]\ndriver=sqlite\npath=s.db\n")
                                         << QStringList{"no section [Local_DB]", "databases.ini"};
        QTest::newRow("unknown driver") << "[standard1]\ndriver=paradox\npath=s.db\n" + local
                                        << QStringList{"Alias \"standard1\"", "unknown driver \"paradox\""};
        QTest::newRow("no path") << "[standard1]\ndriver=sqlite\n" + local
                                 << QStringList{"Alias \"standard1\"", "no path given"};
        QTest::newRow("not a key") << "[standard1]\ndriver sqlite\n" + local
                                   << QStringList{"line 2", "expected [alias] or key = value"};
        QTest::newRow("bad busy timeout") << "[standard1]\ndriver=sqlite\npath=s.db\nbusy_timeout=soon\n" + local
                                          << QStringList{"busy_timeout \"soon\""};
        const QByteArray server = "[standard1]\ndriver=postgresql\nhost=db.plant\ndatabase=inspection\nuser=planner\n";
        QTest::newRow("server without user") << "[standard1]\ndriver=postgresql\nhost=h\ndatabase=d\n" + local
                                             << QStringList{"Alias \"standard1\"", "no user given"};
        QTest::newRow("a password in the file")
            << server + "password=secret\n" + local << QStringList{"password must not stand in the configuration"};
        QTest::newRow("local database on a server")
            << server + "[Local_DB]\ndriver=postgresql\nhost=h\ndatabase=d\nuser=u\n"
            << QStringList{"Alias \"Local_DB\"", "must be a SQLite file"};
        QTest::newRow("unknown ssl mode")
            << server + "sslmode=always ; please\n" + local << QStringList{"sslmode \"always\""};
        QTest::newRow("schema that is no name")
            << server + "schema=a b\n" + local << QStringList{"schema \"a b\" is not a plain name"};
    }
    void anIncompleteConfigurationIsReportedWithWhatIsWrong()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        writeFile(dir.filePath("databases.ini"), content);
        qputenv(AliasResolver::kEnvironmentVariable, dir.filePath("databases.ini").toUtf8());
        const QString message = errorMessageOf([] { AliasResolver::resolve(); });
        for (const auto& part : expected)
            QVERIFY2(message.contains(part), qPrintable(message));
    }

    // The password never shows in a message, even in one about a file that holds one.
    void aRefusedPasswordIsNotRepeated()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("databases.ini"), "[standard1]\ndriver=postgresql\nhost=h\ndatabase=d\nuser=u\n"
                                                 "password=Tr0ub4dor\n[Local_DB]\ndriver=sqlite\npath=l.db\n");
        const QString message = errorMessageOf([&] { AliasResolver::fromFile(dir.filePath("databases.ini")); });
        QVERIFY(!message.isEmpty());
        QVERIFY2(!message.contains("Tr0ub4dor"), qPrintable(message));
    }

    // A password hidden in another setting would reach the server, its log and every message that shows the
    // value: refused, naming the key and never repeating the value. So is a key the tool does not know, which it
    // would otherwise ignore without a word.
    void aSettingThatHidesAPasswordOrIsUnknownIsRefusedByName_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("key");
        QTest::newRow("a URI with credentials")
            << QByteArray("database = postgresql://planner:Tr0ub4dor@db.plant/inspection") << "database";
        QTest::newRow("a connection string with a password")
            << QByteArray("database = dbname=inspection password=Tr0ub4dor") << "database";
        QTest::newRow("a password after the user") << QByteArray("user = planner password=Tr0ub4dor") << "user";
        QTest::newRow("a spaced password in capitals")
            << QByteArray("host = db.plant PASSWORD = 'Tr0ub4dor'") << "host";
        QTest::newRow("a URI with credentials in another key")
            << QByteArray("sslmode = postgres://u:Tr0ub4dor@h") << "sslmode";
        QTest::newRow("an unknown key") << QByteArray("passwd = Tr0ub4dor") << "passwd";
        QTest::newRow("a misspelt key") << QByteArray("databse = Tr0ub4dor") << "databse";
    }
    void aSettingThatHidesAPasswordOrIsUnknownIsRefusedByName()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QString, key);
        QTemporaryDir dir;
        writeFile(dir.filePath("databases.ini"), "[standard1]\ndriver=postgresql\nhost=h\ndatabase=d\nuser=u\n" +
                                                     setting + "\n[Local_DB]\ndriver=sqlite\npath=l.db\n");
        const QString message = errorMessageOf([&] { AliasResolver::fromFile(dir.filePath("databases.ini")); });
        QVERIFY2(message.contains("Alias \"standard1\"") && message.contains(u'"' + key + u'"'), qPrintable(message));
        QVERIFY2(!message.contains("Tr0ub4dor"), qPrintable(message));
    }

    void aServerAliasReadsItsConnection()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("databases.ini"),
                  "[standard1]\ndriver = postgresql  ; the plant's server\nhost = db.plant.local\nport = 6543\n"
                  "database = inspection\nuser = planner\nsslmode = require\n\n[Local_DB]\ndriver=sqlite\npath=l.db\n");
        const AliasConfig server = AliasResolver::fromFile(dir.filePath("databases.ini")).standard1;
        QCOMPARE(server.driver, Driver::Postgresql);
        QCOMPARE(server.host, QString("db.plant.local"));
        QCOMPARE(server.port, 6543);
        QCOMPARE(server.database, QString("inspection"));
        QCOMPARE(server.user, QString("planner"));
        QCOMPARE(server.sslMode, QString("require"));
    }

    // The example the README gives must work exactly as written, comments after values included.
    void theReadmeExampleConfigurationIsAccepted()
    {
        QFile readme(QStringLiteral(PLANNER_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(readme.readAll());
        const qsizetype start = text.indexOf("```ini\n[standard1]\ndriver = sqlite");
        QVERIFY2(start >= 0, "the README has no SQLite configuration example");
        const qsizetype end = text.indexOf("```", start + 6);
        const QString example = text.mid(start + 7, end - start - 7);
        QVERIFY(example.contains(';'));
        QTemporaryDir dir;
        writeFile(dir.filePath("databases.ini"), example.toUtf8());
        const DatabaseAliases aliases = AliasResolver::fromFile(dir.filePath("databases.ini"));
        QCOMPARE(aliases.standard1.path, QString("/srv/inspection/standard1.db"));
        QCOMPARE(aliases.standard1.busyTimeoutMs, 10000);
        QCOMPARE(aliases.localDb.path, dir.filePath("local.db"));
    }

    void aNamedConfigurationThatCannotBeReadIsAnError()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("absent.ini");
        qputenv(AliasResolver::kEnvironmentVariable, missing.toUtf8());
        const QString message = errorMessageOf([] { AliasResolver::resolve(); });
        QVERIFY2(message.contains("Cannot read the database configuration \"" + missing + '"'), qPrintable(message));
    }

    // A missing network share must not look like an empty schedule.
    void aConfiguredDatabaseFileThatDoesNotExistIsNeverCreated()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("databases.ini"), "[standard1]\ndriver=sqlite\npath=share/standard1.db\n"
                                                 "[Local_DB]\ndriver=sqlite\npath=local.db\n");
        const DatabaseAliases aliases = AliasResolver::fromFile(dir.filePath("databases.ini"));
        const QString message = errorMessageOf([&] { DataModule data(aliases); });
        QVERIFY2(message.contains("\"standard1\""), qPrintable(message));
        QVERIFY2(message.contains(dir.filePath("share/standard1.db")) && message.contains("does not exist"),
                 qPrintable(message));
        QVERIFY(!QFileInfo::exists(dir.filePath("share/standard1.db")));
    }
};

REGISTER_TEST(TestAliasConfig)

#include "TestAliasConfig.moc"
