#include "DailyFilter.h"
#include "Database.h"
#include "DesktopWorkers.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "OwnTestServer.h"
#include "PreScheduler.h"
#include "RecordedResults.h"
#include "ScheduleSaving.h"
#include "ServerProcess.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QString kNothingSaved = QStringLiteral("Nothing was saved to the daily schedule");
constexpr int kDesktopBusyTimeoutMs = 60000;

QList<int> numbers(int from, int to)
{
    QList<int> list;
    for (int i = from; i < to; ++i)
        list << i;
    return list;
}

void addDailyRows(TestDatabases& db, const QList<int>& rows)
{
    db.rows().inOneTransaction([&] {
        for (const int i : rows) {
            const QStringList r = workerRow(i);
            db.rows().addDaily(r.at(0), r.at(1), r.at(2), r.at(3));
        }
    });
}

QSet<QString> setOf(const QStringList& rows)
{
    return {rows.cbegin(), rows.cend()};
}

// A killed save's transaction is over once the lock for saving can be taken: on a server the process of a killed
// client may still be working through the statements it was sent.
void waitForTheLockForSaving(Database& shared)
{
    shared.begin(Database::Access::Write);
    shared.lockFor("saving the pre-schedule");
    shared.rollback();
}

QString integrityOf(Database& database)
{
    return database.select("PRAGMA integrity_check", {}).rows.at(0).at(0).toString();
}

// What a value written by another tool reads as, by the rules for a number and for a stored date.
enum class Reading
{
    Blank,
    Number,
    Day,
    Text,
};

struct OddValue
{
    const char* name;
    QVariant value;
    Reading reading;
    // Whether the server's text columns hold it as it is: they hold only UTF-8, and their indexes texts of at most
    // about 2,700 bytes.
    bool serverHoldsIt;
};

QList<OddValue> oddValues()
{
    return {
        {"empty", QStringLiteral(""), Reading::Blank, true},
        {"NULL", QVariant(), Reading::Blank, true},
        {"spaces", QStringLiteral("   "), Reading::Blank, true},
        {"very long text", QString(100000, QChar(0x9577)), Reading::Text, false},
        {"a whole number", 42, Reading::Number, true},
        {"a fraction", 3.5, Reading::Number, true},
        {"text", QStringLiteral("abc"), Reading::Text, true},
        {"the digits of a date", QStringLiteral("20110428"), Reading::Number, true},
        {"day/month/year", QStringLiteral("28/04/2011"), Reading::Text, true},
        {"a date with a time", QStringLiteral("2011-04-28 08:00:00"), Reading::Day, true},
        {"an unpadded date", QStringLiteral("2011/4/28"), Reading::Day, true},
        {"a day that does not exist", QStringLiteral("2011-02-30"), Reading::Text, true},
        {"control characters", QStringLiteral("\t\r\n\x01\x1f\x7f"), Reading::Text, true},
        {"emoji", QStringLiteral("😀🔧"), Reading::Text, true},
        {"bytes that are no UTF-8", QByteArray("\xff\xfe\x80"), Reading::Text, false},
        {"a NUL character", QString::fromUtf16(u"a\0b", 3), Reading::Text, false},
    };
}

// A table the window reads, with a row that joins a second responsibility (m2 / E2 / K2) into every command.
struct ReadTable
{
    QString name;
    QStringList columns;
    QVariantList row;
    bool local = false;
    QStringList notNull;
};

const QList<ReadTable>& readTables()
{
    static const QList<ReadTable> tables{
        {"Check_Member", {"Member_ID"}, {"m2"}, false, {"Member_ID"}},
        {"Check_Equipment", {"Equipment_ID"}, {"E2"}, false, {"Equipment_ID"}},
        {"Check_Kind", {"Kind_ID", "Kind_Freq"}, {"K2", 7}, false, {"Kind_ID"}},
        {"Check_Item", {"Item_ID", "Item_check"}, {"E2", "K2"}, false, {"Item_ID", "Item_check"}},
        {"Check_Response",
         {"Response_MEMBER", "Response_EQMT"},
         {"m2", "E2"},
         false,
         {"Response_MEMBER", "Response_EQMT"}},
        {"Check_Results",
         {"Results_MEMBER", "Results_EQMT", "Results_ITEM", "Results_DATE", "Results_Workh"},
         {"m2", "E2", "K2", "2011-04-20", 2},
         false,
         {}},
        {"Check_Daily",
         {"Daily_MEMBER", "Daily_EQMT", "Daily_ITEM", "Daily_DATE"},
         {"m2", "E2", "K2", "2011/05/06"},
         false,
         {}},
        {"Check_Schedule",
         {"Temp_MEMBER", "Temp_EQMT", "Temp_ITEM", "Temp_DATE"},
         {"m2", "E2", "K2", "2011/05/07"},
         true,
         {}},
    };
    return tables;
}

// The columns a server holds as dates and numbers rather than text.
bool isTypedOnServer(const QString& column)
{
    return column == "Kind_Freq" || column == "Results_DATE" || column == "Results_Workh";
}

void writeRow(Database& database, const ReadTable& table, const QVariantList& row)
{
    QStringList placeholders;
    for (qsizetype i = 0; i < row.size(); ++i)
        placeholders << "?";
    database.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table.name, table.columns.join(", "), placeholders.join(", ")),
                     row);
}

// Reads every row of a source as the window's grids and lists do, gathering what they report.
QStringList shownRows(DataSource& source, QStringList& errors)
{
    const QMetaObject::Connection reported = QObject::connect(
        &source, &DataSource::errorOccurred, [&errors](const DataError& error) { errors << error.message(); });
    const QStringList rows = modelRows(source);
    QObject::disconnect(reported);
    return rows;
}

int duplicatedDailyRows(Database& shared)
{
    return shared
        .select("SELECT COUNT(*) FROM (SELECT 1 FROM Check_Daily GROUP BY Daily_MEMBER, Daily_EQMT, Daily_ITEM, "
                "Daily_DATE HAVING COUNT(*) > 1) AS d",
                {})
        .rows.at(0)
        .at(0)
        .toInt();
}

// The values that stop pre-scheduling, by the column they are in and how they read, with what its message then
// says; every other value in every column lets it run.
QStringList stopsSaying(const QString& column, Reading reading)
{
    struct Stop
    {
        QString column;
        QList<Reading> readings;
        QStringList says;
    };
    static const QList<Stop> stops{
        {"Kind_Freq", {Reading::Day, Reading::Text}, {"kind \"K2\"", "m2 / E2"}},
        {"Results_DATE", {Reading::Number, Reading::Text}, {"m2 / E2 / K2", "not a date"}},
    };
    for (const Stop& stop : stops) {
        if (stop.column == column && stop.readings.contains(reading))
            return stop.says;
    }
    return {};
}

// The one cell of the read tables' rows into which another tool wrote an odd value.
struct OddCell
{
    QString table;
    QString column;
    QVariant value;
};

// What the lists and grids show after pre-scheduling.
struct Shown
{
    QStringList errors;                              // what the lists and grids reported
    QString filterMessage;                           // what filtering the daily schedule said
    qsizetype scheduleRows = 0;                      // the pre-schedule grid's rows
    std::optional<DailyRowState> soundDailyRowState; // of the sound responsibility's daily row, when shown
};

// The sound responsibility's pre-schedule for May.
const QStringList kSoundSchedule = {entry("m1", "E1", "W", "2011/05/05"), entry("m1", "E1", "W", "2011/05/12"),
                                    entry("m1", "E1", "W", "2011/05/19"), entry("m1", "E1", "W", "2011/05/26")};

// The window's data components on test databases of their own, which work through odd values one after the other
// as a user's window meets them: for each, the shared tables hold a sound responsibility (m1 / E1 / W) afresh beside
// the read tables' rows, one cell of them odd.
class OddValueWindow
{
public:
    OddValueWindow()
        : m_data(db.data())
    {
        m_data.DataSource5.setColumns({{"Temp_MEMBER", {}}, {"Temp_EQMT", {}}, {"Temp_ITEM", {}}, {"Temp_DATE", {}}});
        m_data.DataSource6.setColumns(kDailyColumns);
    }

    // Writes the shared tables afresh, with the odd value in its cell.
    void write(OddCell odd)
    {
        m_odd = std::move(odd);
        db.rows().inOneTransaction([&] {
            for (const ReadTable& t : readTables()) {
                if (!t.local)
                    db.shared().execute(QStringLiteral("DELETE FROM %1").arg(t.name));
            }
            db.rows().addResponsibility("m1", "E1", "W", 7);
            db.rows().addResult("m1", "E1", "W", "2011-04-28");
            db.rows().addDaily("m1", "E1", "W", "2011/04/28");
            for (const ReadTable& t : readTables()) {
                if (!t.local)
                    writeRow(db.shared(), t, rowOf(t));
            }
        });
    }

    TestDatabases db;

    // Pre-schedules May, and then puts the odd row into the local pre-schedule as well. Returns what it said.
    QString preSchedule()
    {
        const QString message = errorMessageOf([&] { ::preSchedule(m_data, {}, "2011/05/01", "2011/05/31"); });
        for (const ReadTable& t : readTables()) {
            if (t.local)
                writeRow(db.local(), t, rowOf(t));
        }
        return message;
    }

    // Opens the lists and the pre-schedule grid, and filters the daily grid and colours every row of it.
    Shown showEverything()
    {
        Shown shown;
        const std::pair<LookupSource*, Table*> lists[] = {{&m_data.DataSource1, &m_data.Table1},
                                                          {&m_data.DataSource2, &m_data.Table2},
                                                          {&m_data.DataSource4, &m_data.Table4}};
        for (const auto& [list, listed] : lists) {
            const QMetaObject::Connection reported = QObject::connect(
                list, &LookupSource::errorOccurred, [&shown](const QString& error) { shown.errors << error; });
            listed->close();
            listed->open();
            QCoreApplication::processEvents();
            QObject::disconnect(reported);
        }
        m_data.Table5.close();
        m_data.Table5.open();
        shown.scheduleRows = shownRows(m_data.DataSource5, shown.errors).size();

        RecordedResults done(m_data.Table3);
        DataSource& daily = m_data.DataSource6;
        daily.setExtraExpressions([&] { return QStringList{done.doneExpression(m_data.Table6)}; });
        m_data.Table3.open();
        shown.filterMessage = errorMessageOf([&] { applyDailyFilter(m_data, {}, "2011/04/01", "2011/05/31"); });
        const qsizetype soundRow = shownRows(daily, shown.errors).indexOf(entry("m1", "E1", "W", "2011/04/28"));
        if (soundRow >= 0)
            shown.soundDailyRowState = done.stateOfRow(daily, int(soundRow));
        for (int row = 0; row < daily.rowCount(); ++row)
            done.stateOfRow(daily, row);
        daily.setExtraExpressions({});
        m_data.Table6.close();
        return shown;
    }

    // Saves the pre-schedule: what it said, and how many rows it appended.
    std::pair<QString, int> save()
    {
        int appended = -1;
        const QString message = errorMessageOf([&] { appended = savePreSchedule(m_data); });
        return {message, appended};
    }

private:
    QVariantList rowOf(const ReadTable& table) const
    {
        QVariantList row = table.row;
        if (table.name == m_odd.table)
            row[table.columns.indexOf(m_odd.column)] = m_odd.value;
        return row;
    }

    OddCell m_odd;
    DataModule& m_data;
};

} // namespace

class TestReliability : public QObject
{
    Q_OBJECT

private slots:
    // Desktops save overlapping pre-schedules, which also overlap the daily schedule, the moment the lock for
    // saving is let go: the daily schedule ends with the union, each row once.
    void desktopsSavingAtOnceAppendTheUnionOnce_data()
    {
        QTest::addColumn<int>("desktops");
        QTest::newRow("2 desktops") << 2;
        QTest::newRow("4 desktops") << 4;
    }
    void desktopsSavingAtOnceAppendTheUnionOnce()
    {
        QFETCH(int, desktops);
        TestDatabases db;
        const QList<int> daily = numbers(50, 150) + numbers(5000, 5020);
        addDailyRows(db, daily);
        // Every desktop holds rows 0-99 first and row 0 twice; each block of 100 rows after them is in two desktops'
        // pre-schedules; rows from 1000 on are one desktop's alone.
        QSet<int> expected(daily.cbegin(), daily.cend());
        QStringList locals;
        QStringList configurations;
        for (int d = 0; d < desktops; ++d) {
            const QList<int> rows = numbers(0, 100) + numbers(100 + 100 * d, 200 + 100 * d) +
                                    numbers(100 + 100 * ((d + 1) % desktops), 200 + 100 * ((d + 1) % desktops)) +
                                    numbers(1000 + 100 * d, 1100 + 100 * d) + QList<int>{0};
            locals << db.folder() + QStringLiteral("/desktop%1.db").arg(d);
            writePreSchedule(locals.last(), rows);
            configurations << db.configurationFileFor(locals.last(), kDesktopBusyTimeoutMs);
            expected.unite(QSet<int>(rows.cbegin(), rows.cend()));
        }

        // Holding the lock for saving until all of them wait for it makes them race for it when it is let go.
        Database& shared = db.shared();
        shared.begin(Database::Access::Write);
        shared.lockFor("saving the pre-schedule");
        std::vector<std::unique_ptr<QProcess>> workers;
        for (const QString& configuration : configurations) {
            workers.push_back(std::make_unique<QProcess>());
            startSaveWorker(*workers.back(), configuration);
        }
        for (const auto& worker : workers) {
            QVERIFY(worker->waitForStarted());
            QVERIFY2(!worker->waitForFinished(worker == workers.front() ? 500 : 50),
                     worker->readAllStandardError().constData());
        }
        shared.rollback();

        int appended = 0;
        for (const auto& worker : workers) {
            const WorkerOutcome outcome = outcomeOf(*worker);
            QVERIFY2(outcome.succeeded(), qPrintable(outcome.error));
            appended += *outcome.rows;
        }
        const QList<int> all(expected.cbegin(), expected.cend());
        QCOMPARE(sorted(db.rows().inDaily()), sorted(workerEntries(all)));
        QCOMPARE(appended, int(expected.size() - daily.size()));
        for (const QString& local : locals)
            QCOMPARE(preScheduleCount(local), 0);
    }

    // A save is killed (SIGKILL: nothing of it runs any more, as when the power goes) at moments spread over a save
    // let run to the end; after each kill a fresh save completes the work. The run count is a trade-off between the
    // moments covered and the time the suite takes; the seed makes the moments repeatable.
    void aSaveKilledAtAnyMomentLosesAndDuplicatesNothing()
    {
        constexpr int kRuns = 20;
        constexpr quint32 kSeed = 20110428;
        TestDatabases db;
        Database& shared = db.shared();
        const QString local = db.folder() + "/killed.db";
        const QString configuration = db.configurationFileFor(local, kDesktopBusyTimeoutMs);
        const QList<int> daily = numbers(0, 200);
        const QList<int> preSchedule = numbers(100, 20100);
        const QSet<QString> before = setOf(workerEntries(daily));
        const QSet<QString> saved = setOf(workerEntries(numbers(0, 20100)));
        const int appendedBySaving = 20100 - 200;
        const auto reset = [&] {
            shared.execute("DELETE FROM Check_Daily");
            addDailyRows(db, daily);
            writePreSchedule(local, preSchedule);
        };
        const auto save = [&] {
            QProcess worker;
            startSaveWorker(worker, configuration);
            return outcomeOf(worker);
        };

        // A save let run shows how long the moments to kill one at spread over.
        reset();
        QElapsedTimer timer;
        timer.start();
        const WorkerOutcome whole = save();
        const int saveMs = int(timer.elapsed());
        QVERIFY2(whole.succeeded(), qPrintable(whole.error));
        QCOMPARE(*whole.rows, appendedBySaving);

        QRandomGenerator random(kSeed);
        for (int run = 0; run < kRuns; ++run) {
            reset();
            const int delayMs = int(random.bounded(saveMs + 1));
            const QByteArray at = QStringLiteral("run %1, killed after %2 ms").arg(run).arg(delayMs).toUtf8();
            QProcess worker;
            startSaveWorker(worker, configuration);
            const QString killed = killAfter(worker, delayMs);
            QVERIFY2(killed.isEmpty(), (at + ": " + killed.toUtf8()).constData());

            waitForTheLockForSaving(shared);
            const QStringList dailyRows = db.rows().inDaily();
            const QSet<QString> held = setOf(dailyRows);
            QVERIFY2(held.size() == dailyRows.size(), (at + ": a row is in the daily schedule twice").constData());
            const bool committed = held == saved;
            QVERIFY2(committed || held == before,
                     (at + ": the daily schedule holds part of the pre-schedule").constData());
            // The pre-schedule is emptied only after the commit: a kill in between leaves it whole.
            const int left = preScheduleCount(local);
            QVERIFY2(left == preSchedule.size() || (committed && left == 0),
                     (at + ": the pre-schedule holds " + QByteArray::number(left) + " rows").constData());
            if (!onPostgresql()) {
                QCOMPARE(integrityOf(shared), QString("ok"));
                Database localFile(sqliteAlias("Local_DB", local));
                QCOMPARE(integrityOf(localFile), QString("ok"));
            }

            const WorkerOutcome again = save();
            QVERIFY2(again.succeeded(), (at + ": " + again.error.toUtf8()).constData());
            QVERIFY2(*again.rows == (committed ? 0 : appendedBySaving), at.constData());
            const QStringList afterwards = db.rows().inDaily();
            QVERIFY2(afterwards.size() == saved.size() && setOf(afterwards) == saved, at.constData());
            QVERIFY2(preScheduleCount(local) == 0, at.constData());
        }
    }

    // Pre-scheduling is killed at moments spread over a run: the local file keeps either the previous pre-schedule
    // or the whole new one, never a part, and both files stay sound; a fresh run then writes the whole new one.
    void aPreSchedulingKilledAtAnyMomentLeavesTheOldOrTheNewPreSchedule()
    {
        constexpr int kRuns = 20;
        constexpr quint32 kSeed = 20110501;
        constexpr int kResponsibilities = 1500;
        TestDatabases db;
        Database& shared = db.shared();
        const QString local = db.folder() + "/killed.db";
        const QString configuration = db.configurationFileFor(local, kDesktopBusyTimeoutMs);
        db.rows().inOneTransaction([&] {
            for (int i = 0; i < kResponsibilities; ++i) {
                const QString member = QStringLiteral("m%1").arg(i % 40);
                const QString equipment = QStringLiteral("E%1").arg(i);
                const QString kind = i % 3 ? "W" : "D";
                db.rows().addResponsibility(member, equipment, kind, i % 3 ? 7 : 1);
                db.rows().addResult(member, equipment, kind, QDate(2011, 4, 1).addDays(i % 28).toString("yyyy-MM-dd"));
            }
        });
        const QList<int> previous = numbers(0, 100);
        const QSet<QString> old = setOf(workerEntries(previous));
        const auto run = [&] {
            QProcess worker;
            startPreScheduleWorker(worker, configuration, "2011/05/01", "2011/12/31");
            return outcomeOf(worker);
        };

        writePreSchedule(local, previous);
        QElapsedTimer timer;
        timer.start();
        const WorkerOutcome whole = run();
        const int runMs = int(timer.elapsed());
        QVERIFY2(whole.succeeded(), qPrintable(whole.error));
        const QStringList newRows = preScheduleRows(local);
        const QSet<QString> fresh = setOf(newRows);
        QCOMPARE(newRows.size(), *whole.rows);
        QCOMPARE(fresh.size(), newRows.size());
        const QStringList daily = db.rows().inDaily();

        QRandomGenerator random(kSeed);
        int killedBeforeTheCommit = 0;
        for (int i = 0; i < kRuns; ++i) {
            writePreSchedule(local, previous);
            const int delayMs = int(random.bounded(runMs + 1));
            const QByteArray at = QStringLiteral("run %1, killed after %2 ms").arg(i).arg(delayMs).toUtf8();
            QProcess worker;
            startPreScheduleWorker(worker, configuration, "2011/05/01", "2011/12/31");
            const QString killed = killAfter(worker, delayMs);
            QVERIFY2(killed.isEmpty(), (at + ": " + killed.toUtf8()).constData());

            const QStringList held = preScheduleRows(local);
            QVERIFY2(setOf(held) == old || (held.size() == fresh.size() && setOf(held) == fresh),
                     (at + ": the pre-schedule holds " + QByteArray::number(held.size()) + " rows").constData());
            killedBeforeTheCommit += setOf(held) == old;
            {
                Database localFile(sqliteAlias("Local_DB", local));
                QVERIFY2(integrityOf(localFile) == "ok", at.constData());
            }
            if (!onPostgresql())
                QVERIFY2(integrityOf(shared) == "ok", at.constData());
            QVERIFY2(db.rows().inDaily() == daily, at.constData());

            const WorkerOutcome again = run();
            QVERIFY2(again.succeeded(), (at + ": " + again.error.toUtf8()).constData());
            QVERIFY2(setOf(preScheduleRows(local)) == fresh, at.constData());
        }
        qInfo("pre-scheduling ran %d ms; %d of %d runs were killed before their commit", runMs, killedBeforeTheCommit,
              kRuns);
        QVERIFY(killedBeforeTheCommit > 0);
    }

    // The server process of the save's connection ends (an operator's pg_terminate_backend, a server crash) at a
    // moment of the save: nothing is half saved, the error says so, and the same window's next save reconnects.
    void aServerProcessEndedDuringASaveSavesNothingAndTheNextSaveReconnects_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("lost"); // whether the save under way fails
        QTest::newRow("between two commands") << "idle" << false;
        QTest::newRow("while waiting for the lock for saving") << "waiting" << true;
        QTest::newRow("after the first batch") << "first batch" << true;
        QTest::newRow("after the last batch, before the commit") << "last batch" << true;
    }
    void aServerProcessEndedDuringASaveSavesNothingAndTheNextSaveReconnects()
    {
        QFETCH(QString, moment);
        QFETCH(bool, lost);
        SKIP_ON_SQLITE("a SQLite file has no server process to end");
        TestDatabases db;
        const QList<int> daily = numbers(0, 100);
        const QList<int> preSchedule = numbers(50, 3550); // several batches
        addDailyRows(db, daily);
        writePreSchedule(db.aliases().localDb.path, preSchedule);
        DataModule& data = db.data();
        const qint64 pid = data.standard1.select("SELECT pg_backend_pid()", {}).rows.at(0).at(0).toLongLong();
        bool ended = false;
        const auto end = [&] {
            ended = terminateServerProcess(db.serverAdministrator(), pid);
        };

        std::unique_ptr<Database> other;
        if (moment == "idle")
            end();
        if (moment == "waiting") {
            other = std::make_unique<Database>(db.aliases().standard1);
            other->begin(Database::Access::Write);
            other->lockFor("saving the pre-schedule");
            data.standard1.setWaitObserver({[&](int) {
                                                if (!ended) {
                                                    end();
                                                    other->rollback();
                                                }
                                                return true;
                                            },
                                            {}});
        }
        int batches = 0;
        const SaveProgress progress = [&](int done, int total) {
            if ((moment == "first batch" && ++batches == 1) || (moment == "last batch" && done == total))
                end();
            return true;
        };
        std::optional<DataError> failure;
        int appended = 0;
        try {
            appended = savePreSchedule(data, progress);
        } catch (const DataError& error) {
            failure = error;
        }
        data.standard1.setWaitObserver({});
        QVERIFY(ended);

        if (lost) {
            QVERIFY(failure.has_value());
            QVERIFY2(failure->kind() == DataError::Kind::ConnectionLost, qPrintable(failure->message()));
            QVERIFY2(failure->message().startsWith(kNothingSaved), qPrintable(failure->message()));
            QCOMPARE(db.rows().inDaily(), workerEntries(daily));
            QCOMPARE(db.rows().inSchedule(), workerEntries(preSchedule));
            appended = savePreSchedule(data);
        } else {
            QVERIFY2(!failure.has_value(), qPrintable(failure.value_or(DataError({})).message()));
        }
        QCOMPARE(appended, 3550 - 100);
        QCOMPARE(sorted(db.rows().inDaily()), sorted(workerEntries(numbers(0, 3550))));
        QCOMPARE(db.rows().inSchedule(), QStringList());
    }

    // The server stops and starts again between two commands of a window (an update, a failover): the next
    // command's first statement reconnects once and the command runs. The server is this test's own, since a restart
    // would cut off the test executables that run meanwhile on the shared one.
    void aServerRestartedBetweenCommandsIsReconnectedTo()
    {
        SKIP_ON_SQLITE("a SQLite file has no server to restart");
        OwnTestServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.failure()));
        TestDatabases db(server.administrator());
        db.rows().addResponsibility("m1", "E1", "W", 7);
        db.rows().addResult("m1", "E1", "W", "2011-04-28");
        db.rows().addDaily("m1", "E1", "W", "2011/04/28");
        DataModule& data = db.data();
        const QStringList may = {entry("m1", "E1", "W", "2011/05/05"), entry("m1", "E1", "W", "2011/05/12"),
                                 entry("m1", "E1", "W", "2011/05/19"), entry("m1", "E1", "W", "2011/05/26")};
        const QStringList june = {entry("m1", "E1", "W", "2011/06/01"), entry("m1", "E1", "W", "2011/06/08"),
                                  entry("m1", "E1", "W", "2011/06/15"), entry("m1", "E1", "W", "2011/06/22"),
                                  entry("m1", "E1", "W", "2011/06/29")};
        const QString april = entry("m1", "E1", "W", "2011/04/28");

        // The window has worked on the server before.
        QCOMPARE(preSchedule(data, {}, "2011/05/01", "2011/05/31").rowsWritten, 4);
        applyDailyFilter(data, {}, "2011/04/01", "2011/06/30");
        QCOMPARE(data.DataSource6.rowCount(), 1);
        QCOMPARE(savePreSchedule(data), 4);

        QVERIFY2(server.restart(), qPrintable(server.failure()));
        QCOMPARE(errorMessageOf([&] { preSchedule(data, {}, "2011/06/01", "2011/06/30"); }), QString());
        QCOMPARE(sorted(db.rows().inSchedule()), sorted(june));

        QVERIFY2(server.restart(), qPrintable(server.failure()));
        QCOMPARE(errorMessageOf([&] { applyDailyFilter(data, {}, "2011/04/01", "2011/06/30"); }), QString());
        QCOMPARE(data.DataSource6.rowCount(), 5);

        QVERIFY2(server.restart(), qPrintable(server.failure()));
        int appended = 0;
        QCOMPARE(errorMessageOf([&] { appended = savePreSchedule(data); }), QString());
        QCOMPARE(appended, 5);
        QCOMPARE(sorted(db.rows().inDaily()), sorted(QStringList{april} + may + june));
        QCOMPARE(db.rows().inSchedule(), QStringList());
    }

    // Other tools write anything into any column the window reads. A frequency that is no number stops
    // pre-scheduling naming the kind and the responsibility, a result date that is no date stops it naming the
    // responsibility; everything else runs: pre-scheduling, the lists, both grids with the daily one's colours, and
    // saving, which appends each row once. Nothing but a DataError is ever thrown.
    void anyValueInAnyColumnRunsOrStopsAsDocumented_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("stopsSaying"); // empty: it runs
        for (const ReadTable& table : readTables()) {
            for (const QString& column : table.columns) {
                for (const OddValue& odd : oddValues()) {
                    if ((odd.value.isNull() && table.notNull.contains(column)) ||
                        (onPostgresql() && !odd.serverHoldsIt))
                        continue; // no tool can write it there
                    QTest::addRow("%s.%s: %s", qPrintable(table.name), qPrintable(column), odd.name)
                        << table.name << column << odd.value << stopsSaying(column, odd.reading);
                }
            }
        }
    }
    void anyValueInAnyColumnRunsOrStopsAsDocumented()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QStringList, stopsSaying);
        if (onPostgresql() && isTypedOnServer(column))
            QSKIP("the server's DATE, INTEGER and NUMERIC columns refuse such values when they are written");
        OddValueWindow& window = oddValueWindowFor(table + '.' + column);
        window.write({table, column, value});
        try {
            const QString message = window.preSchedule();
            QVERIFY2(message.isEmpty() == stopsSaying.isEmpty(), qPrintable(message.left(300)));
            for (const QString& words : stopsSaying)
                QVERIFY2(message.contains(words), qPrintable(message.left(300)));
            // The sound responsibility beside the odd rows is scheduled, shown and saved whatever the odd value.
            const QStringList preScheduled = window.db.rows().inSchedule();
            for (const QString& row : kSoundSchedule)
                QVERIFY(preScheduled.contains(row));

            const Shown shown = window.showEverything();
            QCOMPARE(shown.errors, QStringList());
            QCOMPARE(shown.filterMessage, QString());
            QCOMPARE(shown.scheduleRows, preScheduled.size());
            QCOMPARE(shown.soundDailyRowState, std::optional(DailyRowState::Done));

            // Saving appends every pre-schedule row once; the same pre-schedule saved again appends nothing.
            const qsizetype dailyBefore = window.db.rows().inDaily().size();
            QCOMPARE(window.save(), std::pair(QString(), int(preScheduled.size())));
            QCOMPARE(window.db.rows().inDaily().size(), dailyBefore + preScheduled.size());
            window.preSchedule();
            QCOMPARE(window.save(), std::pair(QString(), 0));
            QCOMPARE(duplicatedDailyRows(window.db.shared()), 0);
        } catch (const std::exception& error) {
            QFAIL(qPrintable(QStringLiteral("not a DataError: %1").arg(error.what())));
        }
    }
    void cleanupTestCase() { m_oddValueWindow.reset(); }

private:
    // One window works through the values of a column; each column has a fresh one, which keeps a failure with its
    // column.
    OddValueWindow& oddValueWindowFor(const QString& column)
    {
        if (!m_oddValueWindow || m_oddValueColumn != column) {
            m_oddValueWindow.reset();
            m_oddValueWindow = std::make_unique<OddValueWindow>();
            m_oddValueColumn = column;
        }
        return *m_oddValueWindow;
    }

    std::unique_ptr<OddValueWindow> m_oddValueWindow;
    QString m_oddValueColumn;
};

REGISTER_TEST(TestReliability)

#include "TestReliability.moc"
