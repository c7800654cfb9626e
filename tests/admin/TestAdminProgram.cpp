/*
 * Runs the admin program as a child process and compares its exit code, standard output and
 * standard error with what a user of the command line relies on. Tests that need data build their
 * own TestDatabases and hand the program a configuration file with --config, then look at the
 * databases through the fixture's own connections. Exit code 0 means done, 1 that the work was
 * refused or found problems, and 2 that the command could not be understood or a check could not
 * run. The README test runs the program through bash instead, and the demo tests mostly call
 * DemoSet and the planning code in this process, with the clock set to a chosen day.
 */
#include "AdminHelpers.h"
#include "Clock.h"
#include "CsvImport.h"
#include "DataModule.h"
#include "DateText.h"
#include "DemoSet.h"
#include "FixtureRows.h"
#include "OverdueWork.h"
#include "PlanningSetup.h"
#include "PreScheduler.h"
#include "ReasonTrail.h"
#include "SchemaCatalog.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// The largest resident size of any child process finished so far, in KiB.
long childrenPeakKiB()
{
    rusage usage{};
    // This is a high-water mark over the children already waited for, not a sum, so it never
    // falls. The difference of two readings shows only by how much a later child exceeded the ones
    // before it.
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// A configuration naming databases that do not exist yet: SQLite files in the folder, or a schema of its own on the
// test server, dropped again with this object.
class NewDatabases
{
public:
    // Writes the configuration but makes no database: that is left to the program's init command.
    // On PostgreSQL the schema name is the fixture's own with "_cli" added, so the two live side
    // by side on one server.
    explicit NewDatabases(TestDatabases& db)
        : m_db(db)
    {
        QString shared = "[standard1]\ndriver = sqlite\npath = new/standard1.db\n";
        if (onPostgresql()) {
            m_schema = db.schema() + "_cli";
            const AliasConfig server = db.aliases().standard1;
            // The host and port fill %1 and %2 one after the other. The three-string arg() then
            // fills %3 to %5 in a single pass, so a percent sign in a database or user name is not
            // taken for a placeholder.
            shared = QString("[standard1]\ndriver = postgresql\nhost = %1\nport = %2\ndatabase = %3\nuser = %4\n"
                             "schema = %5\n")
                         .arg(server.host)
                         .arg(server.port)
                         .arg(server.database, server.user, m_schema);
        }
        m_file = writeFile(db.folder(), "new.ini",
                           (shared + "\n[Local_DB]\ndriver = sqlite\npath = new/local.db\n").toUtf8());
        // SQLite creates a missing file but not a missing folder, so the folder has to be there
        // before init runs.
        QDir(db.folder()).mkpath("new");
    }
    // Drops the schema through the fixture's shared connection, so the TestDatabases must outlive
    // this object: declare it first. IF EXISTS covers a test that ended before init had made the
    // schema.
    ~NewDatabases()
    {
        if (!m_schema.isEmpty())
            m_db.shared().execute(QString("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
    }
    const QString& file() const { return m_file; }

private:
    TestDatabases& m_db;
    // Empty on SQLite, which is how the destructor knows there is no schema to drop.
    QString m_schema;
    QString m_file;
};

QString demoFile(const QString& table)
{
    return QStringLiteral(PLANNER_SOURCE_DIR "/scripts/demo/%1.csv").arg(table);
}

QByteArray contentOf(const QString& path)
{
    // A file that cannot be opened gives the same empty result as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shell blocks of the README's worked example of "Loading your data", in order.
QStringList readmeWorkedExample()
{
    QFile readme(QStringLiteral(PLANNER_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    // The section ends at the next level-two heading. The blank after the two number signs keeps
    // "### " subheadings inside it, so their shell blocks count as well.
    const qsizetype start = text.indexOf(QStringLiteral("A worked example"));
    const QString section = text.mid(start, text.indexOf(QStringLiteral("\n## "), start) - start);
    // The lazy group stops at the first closing fence. A greedy one would take two blocks and the
    // prose between them as a single block, because the dot matches line ends here too.
    static const QRegularExpression block(QStringLiteral("```sh\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList blocks;
    for (auto match = block.globalMatch(section); match.hasNext();)
        blocks << match.next().captured(1);
    return blocks;
}
} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row. QVERIFY and QCOMPARE return from the
// slot on failure, so clean-up is left to destructors and scope guards.
class TestAdminProgram : public QObject
{
    Q_OBJECT

private slots:
    void helpAndVersionExitWithZero_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        // The help rows give only the beginning of the text, since the test compares with
        // startsWith. The version row includes its line end.
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: inspection-planner-admin [--config FILE] COMMAND";
        QTest::newRow("a command's --help")
            << QStringList{"export", "--help"} << "Usage: inspection-planner-admin [--config FILE] export ALIAS TABLE";
        QTest::newRow("--version") << QStringList{"--version"} << "inspection-planner-admin 1.0\n";
    }
    void helpAndVersionExitWithZero()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        const ProgramRun run = runProgram(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
        // Help that was asked for belongs on standard output; anything on standard error would
        // look like a failure to a calling script.
        QCOMPARE(run.err, QString());
    }

    void wrongUsageExitsWithTwo_data()
    {
        // No row names a configuration and the test makes no database: the arguments alone must be
        // enough to refuse the command.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"load", "standard1"};
        QTest::newRow("unknown option") << QStringList{"check", "standard1", "--all"};
        QTest::newRow("missing file") << QStringList{"import", "standard1", "Check_Member"};
        QTest::newRow("unknown table") << QStringList{"export", "standard1", "Members"};
    }
    void wrongUsageExitsWithTwo()
    {
        QFETCH(QStringList, arguments);
        const ProgramRun run = runProgram(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        // Only the program's name in front and the hint at the end are pinned here, because the
        // text between them differs from row to row.
        QVERIFY2(run.err.startsWith("inspection-planner-admin: ") &&
                     run.err.endsWith("Try 'inspection-planner-admin --help' for more information.\n"),
                 qPrintable(run.err));
    }

    // From nothing to a checked database, as the README shows it, with the demo's files.
    void setsUpFillsChecksAndExportsADatabase()
    {
        TestDatabases db;
        // Declared after db, so it is destroyed first, while the connection its destructor uses
        // still exists.
        const NewDatabases fresh(db);
        const QStringList config{"--config", fresh.file()};
        ProgramRun run = runProgram(config + QStringList{"init", "standard1"});
        QVERIFY2(run.exitCode == 0 && run.out.contains("created Check_Member, Check_Equipment"), qPrintable(run.err));
        // A second init finds the tables in place. It must end with 1, a refusal, and leave the
        // database as it is rather than make it anew.
        run = runProgram(config + QStringList{"init", "standard1"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("already; nothing was changed"), qPrintable(run.err));
        // The two aliases are separate databases, so each needs its own init before anything can
        // be imported into it.
        QCOMPARE(runProgram(config + QStringList{"init", "Local_DB"}).exitCode, 0);
        const QString schedule = writeFile(db.folder(), "schedule.csv",
                                           csvLines({"Temp_MEMBER,Temp_EQMT,Temp_ITEM,Temp_DATE", "m,E,W,2011/5/1"}));
        run = runProgram(config + QStringList{"import", "Local_DB", "Check_Schedule", schedule});
        QVERIFY2(run.exitCode == 0 && run.out.contains("imported 1 row into Check_Schedule of Local_DB"),
                 qPrintable(run.err));

        for (const auto& table : SchemaCatalog::namesOf(SchemaCatalog::kStandard1)) {
            run = runProgram(config + QStringList{"import", "standard1", table, demoFile(table)});
            // The daily schedule and the calendar say how many rows they held already.
            const QString said =
                CsvImport::takesEachRowOnce(*SchemaCatalog::find(table)) ? "added, 0 already present" : "imported";
            QVERIFY2(run.exitCode == 0 && run.out.contains(said), qPrintable(table + ": " + run.out + run.err));
        }
        run = runProgram(config + QStringList{"check", "standard1"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.endsWith("no problems found\n"), qPrintable(run.out));

        run = runProgram(config + QStringList{"export", "standard1", "Check_Member"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("\uFEFFMember_ID\r\n"));
        // Seven line ends are the header and six members, which agrees with the count reported
        // below.
        QCOMPARE(run.out.count("\r\n"), 7);
        // The count goes to standard error because standard output carries the CSV itself and may
        // be redirected into a file.
        QCOMPARE(run.err, QString("Exported 6 rows of Check_Member\n"));
        const QString exported = db.folder() + "/daily.csv";
        run = runProgram(config + QStringList{"export", "standard1", "Check_Daily", exported});
        QCOMPARE(run.exitCode, 0);
        QFile file(exported);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // These three bytes are U+FEFF in UTF-8. The literal is broken after them because the D of
        // Daily is a hexadecimal digit and would otherwise be read as part of the last escape.
        QVERIFY(file.readLine().startsWith("\xEF\xBB\xBF"
                                           "Daily_MEMBER,Daily_EQMT,Daily_ITEM,Daily_DATE,Status\r\n"));

        const QString bad = writeFile(db.folder(), "bad.csv", csvLines({"Kind_ID,Kind_Freq", "新檢,7", "月檢,30"}));
        run = runProgram(config + QStringList{"import", "standard1", "Check_Kind", bad});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(bad + ":3: Kind_ID: \"月檢\" is in the table already\n"), qPrintable(run.err));
        QVERIFY2(run.err.contains("nothing was imported"), qPrintable(run.err));
        // With --replace the rows already in the table no longer count as duplicates, so the same
        // file passes. With --dry-run it is checked in full but the table keeps its rows.
        run = runProgram(config + QStringList{"import", "standard1", "Check_Kind", bad, "--dry-run", "--replace"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("2 rows checked, all good; nothing was written"), qPrintable(run.out));
    }

    void checkExitsWithOneOnProblemsAndTwoWhenItCannotRun()
    {
        TestDatabases db;
        const QStringList config{"--config", db.configurationFile()};
        ProgramRun run = runProgram(config + QStringList{"check", "standard1", "--json"});
        QCOMPARE(run.exitCode, 0);
        // The default of false makes a missing "clean" fail here, and output that is not JSON as
        // well. The later check for false uses the opposite default for the same reason.
        QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8()).object().value("clean").toBool(false), true);

        // The fixture writes the row straight into the table, which puts a text that is no date
        // where the program's own import does not stand in the way.
        db.rows().addDaily("m", "E", "W", "tomorrow");
        run = runProgram(config + QStringList{"check", "standard1", "--json"});
        QCOMPARE(run.exitCode, 1);
        // The whole JSON report is one line, so a script can read it with a single line read.
        QCOMPARE(run.out.count('\n'), 1);
        const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(report.value("clean").toBool(true), false);
        QCOMPARE(report.value("alias").toString(), QString("standard1"));

        // Without one of its tables the database cannot be checked at all. That is told apart from
        // a check that ran and found something: 2 rather than 1.
        db.shared().execute("DROP TABLE Check_Kind");
        run = runProgram(config + QStringList{"check", "standard1"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("Check_Kind"), qPrintable(run.err));
        run = runProgram({"--config", db.folder() + "/none.ini", "check", "standard1"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("Cannot read the database configuration"), qPrintable(run.err));
    }

    // The pre-schedule is one window's own: nothing is imported into it while a window holds it.
    void importsNothingIntoALocalDatabaseAWindowHolds()
    {
        TestDatabases db;
        const QStringList config{"--config", db.configurationFile()};
        const QString file = writeFile(db.folder(), "schedule.csv",
                                       csvLines({"Temp_MEMBER,Temp_EQMT,Temp_ITEM,Temp_DATE", "m,E,W,2011/05/01"}));
        // Called for its effect alone. It has to come before the program starts, and the
        // components stay alive in db while the program runs.
        db.data(); // the window's data components, holding the local database
        ProgramRun run = runProgram(config + QStringList{"import", "Local_DB", "Check_Schedule", file});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("in use by another inspection-planner window"), qPrintable(run.err));
        // The refusal must come before any write, so the pre-schedule is still empty.
        QCOMPARE(db.rows().inSchedule(), QStringList());
    }

    // The worked example runs as a planner pastes it, block after block, with the program where the README says it
    // is before the package is installed.
    void theReadmeWorkedExampleRunsAsWritten()
    {
        SKIP_ON_POSTGRESQL("the example is about SQLite files");
        const QStringList blocks = readmeWorkedExample();
        // An unreadable README gives no blocks, and an empty script would end with 0. Stopping
        // here names the cause instead of failing later on missing output.
        QVERIFY2(blocks.size() >= 8, qPrintable(blocks.join("\n")));
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The home, configuration and data folders all point into the temporary folder, so the
        // example neither finds the user's own files there nor leaves any behind.
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        // The folder of the program under test comes first, so its bare name in the README finds
        // this build even where another is installed.
        environment.insert("PATH", QFileInfo(ADMIN_PROGRAM).absolutePath() + ':' + environment.value("PATH"));
        // A fixed locale keeps Chinese text in UTF-8 and the messages compared below independent
        // of the machine's language. The two variables removed next would otherwise be inherited
        // by the example.
        environment.insert("LC_ALL", "C.UTF-8");
        environment.remove("LANGUAGE");
        environment.remove("INSPECTION_PLANNER_DATABASES");
        QProcess shell;
        shell.setProcessEnvironment(environment);
        shell.setWorkingDirectory(home.path());
        // All blocks run in one shell, so variables and the current folder carry over from one to
        // the next. With -e the first failing command ends the script, and its exit code becomes
        // the shell's.
        shell.start("bash", {"-e", "-c", blocks.join("\n")});
        QVERIFY(shell.waitForFinished(300000));
        const QString out = QString::fromUtf8(shell.readAllStandardOutput());
        const QString err = QString::fromUtf8(shell.readAllStandardError());
        // The exit code has a meaning only after a normal exit, so the status is tested first.
        QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0, qPrintable(out + err));
        for (const char* said : {"results-big5.csv: 3 rows checked, all good", "no problems found",
                                 "january.csv: 1 row: 0 added, 1 already present"})
            QVERIFY2(out.contains(said), qPrintable(out));
        QVERIFY2(err.contains("january.csv: the column \"Status\""), qPrintable(err));
    }

    // No command opens a local database that is the shared file, by whatever path: opening it would change the
    // shared file for good.
    void noCommandOpensALocalDatabaseThatIsTheSharedFile_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("exitCode");
        // A check that cannot open its database could not run and ends with 2; export and import
        // report a failed operation with 1.
        QTest::newRow("check") << QStringList{"check", "Local_DB"} << 2;
        QTest::newRow("export") << QStringList{"export", "Local_DB", "Check_Schedule"} << 1;
        QTest::newRow("import") << QStringList{"import", "Local_DB", "Check_Schedule", "schedule.csv"} << 1;
    }
    void noCommandOpensALocalDatabaseThatIsTheSharedFile()
    {
        QFETCH(QStringList, command);
        QFETCH(int, exitCode);
        SKIP_ON_POSTGRESQL("about SQLite files");
        TestDatabases db;
        // Opens the shared database so that its file exists; the link below needs something to
        // point to.
        db.shared();
        const QString shared = db.folder() + "/standard1.db";
        // A hard link is a second name of the same file, with nothing in either path to show it.
        // Comparing paths, even after resolving symbolic links, would take them for two files.
        QCOMPARE(
            ::link(QFile::encodeName(shared).constData(), QFile::encodeName(db.folder() + "/linked.db").constData()),
            0);
        const QString ini = writeFile(db.folder(), "linked.ini",
                                      "[standard1]\ndriver=sqlite\npath=standard1.db\n"
                                      "[Local_DB]\ndriver=sqlite\npath=linked.db\n");
        writeFile(db.folder(), "schedule.csv",
                  csvLines({"Temp_MEMBER,Temp_EQMT,Temp_ITEM,Temp_DATE", "m,E,W,2011/5/1"}));
        // The rows are made before the test has a folder, so the bare name is replaced by the full
        // path here.
        if (command.last() == "schedule.csv")
            command.last() = db.folder() + "/schedule.csv";
        const QByteArray before = contentOf(shared);
        const ProgramRun run = runProgram(QStringList{"--config", ini} + command);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains("are the same file"), qPrintable(run.err));
        // Comparing every byte also catches a change that alters no row, such as one in the file's
        // header.
        QCOMPARE(contentOf(shared), before);
    }

    // The file is read and written a batch at a time: the program's memory must not grow with it. Holding the
    // rows would take several times the file's size; the bound allowed is the page cache the import keeps (a
    // constant) and a fraction of the file.
    void importsALargeFileInBoundedMemory()
    {
        constexpr int kRows = 300000;
        TestDatabases db;
        const QStringList config{"--config", db.configurationFile()};
        const QString path = db.folder() + "/results.csv";
        {
            // The inner scope closes the file, so everything is flushed before its size is taken
            // and the program reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Results_MEMBER,Results_EQMT,Results_ITEM,Results_DATE,Results_Workh\n");
            for (int i = 0; i < kRows; ++i) {
                // The days run from 2011-01-01 to 2012-11-30 and start again. Odd rows write them
                // as 2011/1/2 and even rows as 2011-01-01, so both forms are read throughout the
                // file. Whole rows repeat after 63000, and the count at the end expects each
                // repeat to be kept.
                const QDate day = QDate(2011, 1, 1).addDays(i % 700);
                file.write(QString("檢查員%1,設備-%2,週檢,%3,%4\n")
                               .arg(i % 40)
                               .arg(i % 1000, 5, 10, QChar('0'))
                               .arg(i % 2 ? day.toString("yyyy/M/d") : day.toString(Qt::ISODate))
                               .arg(0.5 + i % 9)
                               .toUtf8());
            }
        }
        const qint64 fileKiB = QFileInfo(path).size() / 1024;
        const QString small = writeFile(db.folder(), "small.csv", csvLines({"Member_ID", "m"}));
        // One row through the same command gives the baseline: what the program needs to start,
        // connect and import, whatever the file's size. It has to be measured before the large
        // import, because the peak cannot go down afterwards.
        QCOMPARE(runProgram(config + QStringList{"import", "standard1", "Check_Member", small}).exitCode, 0);
        const long baselineKiB = childrenPeakKiB();

        QElapsedTimer timer;
        timer.start();
        const ProgramRun run = runProgram(config + QStringList{"import", "standard1", "Check_Results", path});
        const qint64 elapsedMs = timer.elapsed();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const long peakKiB = childrenPeakKiB();
        qInfo("%d rows (%lld KiB) imported on %s in %.1f s; the program's largest resident size %ld KiB, before "
              "this import %ld KiB",
              kRows, fileKiB, onPostgresql() ? "PostgreSQL" : "SQLite", elapsedMs / 1000.0, peakKiB, baselineKiB);
        // The allowance is the page cache plus half the file. For a file of 20000 KiB that would
        // be the cache plus 10000 KiB, which an import holding all rows at several times the
        // file's size would exceed.
        QVERIFY2(peakKiB - baselineKiB < CsvImport::kPageCacheKiB + fileKiB / 2,
                 "the import's memory grew with the file");
        const auto count = db.shared().select("SELECT COUNT(*) FROM Check_Results", {});
        // A low peak would prove nothing if rows had been dropped on the way, so all of them must
        // have arrived.
        QCOMPARE(count.rows.at(0).at(0).toInt(), kRows);
    }

    // The demo set, as ./scripts/run and the window's first start make it: the demo's tables with their dates moved
    // on by the whole weeks from the day the files were written for (2025-02-22) to today, made once and then kept
    // as it is; the program prints its configuration file.
    void theDemoIsMadeOnceWithItsDatesMovedToToday()
    {
        SKIP_ON_POSTGRESQL("the demo is two SQLite files");
        TestDatabases db;
        Clock::setToday(QDate(2025, 3, 11)); // 17 days on: two whole weeks
        // Puts the real day back however the slot ends, including the early return of a failed
        // check. Otherwise later tests would run on the fixed day.
        const auto realToday = qScopeGuard([] { Clock::setToday(std::nullopt); });
        const QString folder = db.folder() + "/demo";
        const QString configuration = DemoSet::create(folder);
        QCOMPARE(configuration, folder + "/databases.ini");
        {
            // The scope closes this connection before the files are removed and the demo is asked
            // for again.
            Database shared(AliasResolver::fromFile(configuration).standard1);
            QFile members(demoFile("Check_Member"));
            QVERIFY(members.open(QIODevice::ReadOnly));
            // Trimming removes the last line end, which would otherwise count as one more line.
            // The header is taken off in the comparison.
            const int lines = int(members.readAll().trimmed().split('\n').size());
            QCOMPARE(shared.select("SELECT count(*) FROM Check_Member", {}).rows.first().first().toInt(), lines - 1);
            // In rowid order the first row is the first line of the file. Moving by 14 days rather
            // than 17 keeps weekdays: Friday 2025/02/14 becomes Friday 2025/02/28. Each table also
            // keeps its own way of writing dates.
            const auto daily = shared.select("SELECT Daily_MEMBER, Daily_DATE FROM Check_Daily ORDER BY rowid", {});
            QCOMPARE(daily.rows.first().at(0).toString(), QString("張志明"));
            QCOMPARE(daily.rows.first().at(1).toString(), QString("2025/02/28")); // 2025/02/14 in the file
            const auto first = shared.select("SELECT min(Results_DATE) FROM Check_Results", {});
            QCOMPARE(first.rows.first().first().toString(), QString("2024-12-04")); // 2024-11-20 in the file
        }
        // The missing file is the probe: a second create that made the demo again would bring it
        // back.
        QVERIFY(QFile::remove(folder + "/Local_DB.db"));
        QCOMPARE(DemoSet::create(folder), configuration);
        QVERIFY(!QFile::exists(folder + "/Local_DB.db")); // kept as it was, not made again

        const QString another = db.folder() + "/another demo";
        const ProgramRun run = runProgram({"demo", another});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, another + "/databases.ini\n");
        QVERIFY(QFile::exists(another + "/standard1.db"));
        QVERIFY(QFile::exists(another + "/Local_DB.db"));
        QCOMPARE(QDir(db.folder()).entryList({"inspection-planner-demo.*"}, QDir::AllEntries), QStringList());
    }

    // Whatever weekday the demo is made on, its first week shows what the planning rules do: rows placed on the
    // range start because they are overdue, a named holiday and rows moved off days off, and rows moved off an
    // inspector's full day; and the overdue list is not empty.
    void theDemosFirstWeekShowsThePlanningRules_data()
    {
        QTest::addColumn<QDate>("today");
        for (int day = 0; day < 7; ++day) {
            // Seven days in a row from Monday 2026-12-14 give each weekday once. The C locale
            // keeps the row names the same on every machine.
            const QDate today = QDate(2026, 12, 14).addDays(day);
            QTest::newRow(qPrintable(QLocale::c().dayName(today.dayOfWeek()))) << today;
        }
    }
    void theDemosFirstWeekShowsThePlanningRules()
    {
        QFETCH(QDate, today);
        SKIP_ON_POSTGRESQL("the demo is two SQLite files");
        TestDatabases db;
        Clock::setToday(today);
        const auto realToday = qScopeGuard([] { Clock::setToday(std::nullopt); });
        const DatabaseAliases aliases = AliasResolver::fromFile(DemoSet::create(db.folder() + "/demo"));
        // Today counts as the first day, so six more make the week: from Monday the 14th to Sunday
        // the 20th.
        const QDate lastOfWeek = today.addDays(6);
        const auto inFirstWeek = [&](QDate day) {
            return day >= today && day <= lastOfWeek;
        };
        {
            // Planning runs over 31 days and fills the pre-schedule that is read back below. The
            // scope ends the planner's hold on the local database before that.
            DataModule planner(aliases);
            preSchedule(planner, {}, DateText::format(today), DateText::format(today.addDays(30)));
            QVERIFY(!OverdueWork::read(planner, {}, today).responsibilities.isEmpty());
        }
        QStringList holidays;
        {
            Database shared(aliases.standard1);
            const WorkingCalendar calendar = PlanningSetup::read(shared).calendar;
            for (QDate day = today; day <= lastOfWeek; day = day.addDays(1)) {
                // Both conditions are needed: an ordinary weekend is off but has no name, and a
                // named day may still be a working day.
                if (!calendar.isWorking(day) && !calendar.nameOf(day).isEmpty())
                    holidays << calendar.nameOf(day);
            }
        }
        QVERIFY2(!holidays.isEmpty(), "the calendar names no holiday in the first week");
        int overdue = 0;
        int offDaysOff = 0;
        int offFullDays = 0;
        FixtureRows rows(aliases);
        for (const QString& row : rows.inScheduleWithReasons()) {
            // The trail is everything from the fifth field on, so a bar inside it survives:
            // "a|b|c|d|x|y" gives "x|y".
            const std::optional<ReasonTrail> trail = ReasonTrail::decode(row.section('|', 4));
            QVERIFY2(trail, qPrintable(row));
            if (trail->daysOverdue().value_or(0) > 0)
                ++overdue;
            // A row can move several times and each move counts by its own cause. What matters is
            // the day it left, not where it landed, so a row pushed out of the first week still
            // counts.
            for (const ReasonTrail::Move& move : trail->moves) {
                if (move.cause == ReasonTrail::Cause::NonWorkingDay && inFirstWeek(move.from))
                    ++offDaysOff;
                if (move.cause == ReasonTrail::Cause::Capacity && inFirstWeek(move.from))
                    ++offFullDays;
            }
        }
        QVERIFY2(overdue > 0, "no row is overdue");
        QVERIFY2(offDaysOff > 0, "no row moves off a day off in the first week");
        QVERIFY2(offFullDays > 0, "no row moves off a full day in the first week");
    }
};

REGISTER_TEST(TestAdminProgram)

#include "TestAdminProgram.moc"
