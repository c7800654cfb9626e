/*
 * Runs savePreSchedule against real databases and checks what it leaves in two tables:
 * Check_Schedule, the pre-schedule in the local database, and Check_Daily, the daily schedule in
 * the shared one. A save appends the pre-schedule rows that the daily schedule lacks, then empties
 * the pre-schedule and returns how many rows it appended. The tests store rows, call the save and
 * read both tables back as entry texts. Failures are provoked from outside the save, by triggers,
 * by a second connection holding a lock or by a full disk; where the obstacle can be removed, the
 * save is then repeated to show that nothing was lost or doubled. The last test races two worker
 * processes.
 */
#include "AliasConfig.h"
#include "DailyFilter.h"
#include "Database.h"
#include "DesktopWorkers.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "ScheduleSaving.h"
#include "SmallDisk.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextStream>

namespace {
using Rows = QList<QStringList>; // {member, equipment, kind, date text}

// Compared with startsWith because the engine's own reason follows it. The text promises that both
// tables are untouched, so a test that expects it also checks both tables.
const QString kNothingSaved = QStringLiteral("Nothing was saved to the daily schedule; the pre-schedule is unchanged");

// A trigger that makes appending a daily row for that equipment fail, on either engine.
void refuseEquipment(Database& shared, const QString& equipment)
{
    // PostgreSQL needs a separate function for a trigger. Its RETURN NEW lets the other rows
    // through; a row trigger that returned NULL would drop them silently, without an error.
    if (onPostgresql()) {
        shared.execute(
            QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                           "NEW.Daily_EQMT = '%1' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$")
                .arg(equipment));
        shared.execute("CREATE TRIGGER refuse BEFORE INSERT ON Check_Daily FOR EACH ROW EXECUTE FUNCTION refuse()");
    } else {
        // RAISE(ABORT) undoes only the failing statement and leaves the SQLite transaction open,
        // so ending that transaction is up to the save.
        shared.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Check_Daily WHEN NEW.Daily_EQMT = '%1' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(equipment));
    }
}

// A trigger that makes the server abort the first appends into the daily schedule as it aborts a transaction that
// met another one, with the given SQLSTATE; the appends are counted in a sequence, which no rollback takes back.
void abortFirstAppends(Database& shared, int appends, const QString& sqlState)
{
    // nextval gives 1 on its first call, so with appends = 1 the first append raises (1 <= 1) and
    // the second passes (2 > 1).
    shared.execute("CREATE SEQUENCE appends");
    shared.execute(QStringLiteral("CREATE FUNCTION abort_append() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                                  "nextval('appends') <= %1 THEN RAISE EXCEPTION 'aborted by the test' USING "
                                  "ERRCODE = '%2'; END IF; RETURN NULL; END $$")
                       .arg(appends)
                       .arg(sqlState));
    // Fires once for each INSERT statement, so an append of several rows counts once. For a
    // statement trigger the function's RETURN NULL is ignored and does not suppress the rows.
    shared.execute("CREATE TRIGGER abort_append BEFORE INSERT ON Check_Daily FOR EACH STATEMENT EXECUTE FUNCTION "
                   "abort_append()");
}

// Keeps the order of the rows, so a comparison with what a table holds also checks the order
// unless both sides go through sorted().
QStringList entriesOf(const Rows& rows)
{
    QStringList entries;
    for (const auto& r : rows)
        entries << entry(r.at(0), r.at(1), r.at(2), r.at(3));
    return entries;
}

// Stores the rows in list order and does not remove duplicates; the case with the same row twice
// in the pre-schedule depends on that.
void load(TestDatabases& db, const Rows& daily, const Rows& preSchedule)
{
    for (const auto& r : daily)
        db.rows().addDaily(r.at(0), r.at(1), r.at(2), r.at(3));
    for (const auto& r : preSchedule)
        db.rows().addSchedule(r.at(0), r.at(1), r.at(2), r.at(3));
}
} // namespace

// Each test creates its own TestDatabases and counts on empty tables at the start, since whole
// tables are compared. A slot ending in _data supplies the rows for the slot of the same name.
class TestScheduleSaving : public QObject
{
    Q_OBJECT

private slots:
    // The expected daily rows are listed in order: those already there first, then the appended
    // ones in pre-schedule order. With r2 stored and r1, r2, r3 to save, 2 are appended and the
    // table reads r2, r1, r3.
    void appendsTheRowsTheDailyScheduleLacks_data()
    {
        QTest::addColumn<Rows>("daily");
        QTest::addColumn<Rows>("preSchedule");
        QTest::addColumn<int>("appended");
        QTest::addColumn<Rows>("expectedDaily");

        const QStringList r1{"m1", "E1", "W", "2011/05/01"};
        const QStringList r2{"m1", "E2", "M", "2011/05/02"};
        const QStringList r3{"m2", "E1", "W", "2011/05/03"};
        QTest::newRow("empty pre-schedule") << Rows{r1} << Rows{} << 0 << Rows{r1};
        QTest::newRow("a row already in the daily schedule") << Rows{r1} << Rows{r1} << 0 << Rows{r1};
        QTest::newRow("several rows, one already present") << Rows{r2} << Rows{r1, r2, r3} << 2 << Rows{r2, r1, r3};
        // The check must also see rows appended earlier in the same save: the first r1 is
        // appended, the second finds it there, and the count is 1.
        QTest::newRow("the same row twice in the pre-schedule") << Rows{} << Rows{r1, r1} << 1 << Rows{r1};
        // Only the date differs, so the date has to be part of the comparison; without it the
        // count would be 0.
        QTest::newRow("the same row on another date")
            << Rows{r1} << Rows{{"m1", "E1", "W", "2011/05/08"}} << 1 << Rows{r1, {"m1", "E1", "W", "2011/05/08"}};

        const QStringList lower{"m1", "e1", "w", "2011/05/01"};
        // M1 and m1 are different members here, so a comparison that ignored case would wrongly
        // drop the second row.
        QTest::newRow("letter case differs: appended beside") << Rows{{"M1", "e1", "w", "2011/05/01"}} << Rows{lower}
                                                              << 1 << Rows{{"M1", "e1", "w", "2011/05/01"}, lower};

        // These two differ only in the date. The first must be recognised as present and the
        // second appended; if the Chinese text or the quote failed to match, the count would be 2
        // instead of 1.
        const QStringList chinese{"O'Brien", "鍋爐01", "週檢", "2011/05/07"};
        const QStringList chineseLater{"O'Brien", "鍋爐01", "週檢", "2011/05/14"};
        QTest::newRow("Chinese text and a quote copied and matched unchanged")
            << Rows{chinese} << Rows{chinese, chineseLater} << 1 << Rows{chinese, chineseLater};
        // Text that would widen a condition built by pasting values must match only itself.
        const QStringList injection{"x' OR '1'='1", "E1", "W", "2011/05/01"};
        // The other three fields equal those of r1 on purpose. Pasted into a condition, the member
        // would read 'x' OR '1'='1', r1 would count as a match, and nothing would be appended.
        QTest::newRow("condition-like text matches only itself")
            << Rows{r1} << Rows{injection} << 1 << Rows{r1, injection};
    }
    void appendsTheRowsTheDailyScheduleLacks()
    {
        QFETCH(Rows, daily);
        QFETCH(Rows, preSchedule);
        QFETCH(int, appended);
        QFETCH(Rows, expectedDaily);
        TestDatabases db;
        load(db, daily, preSchedule);
        DataModule& data = db.data();
        // Opened beforehand so that the checks after the save can show that it closes the
        // pre-schedule, even when it appends nothing.
        data.Table5.open();
        QCOMPARE(data.DataSource5.rowCount(), int(preSchedule.size()));

        QCOMPARE(savePreSchedule(data), appended);

        QCOMPARE(db.rows().inDaily(), entriesOf(expectedDaily));
        QCOMPARE(db.rows().inSchedule(), QStringList());
        QVERIFY(!data.Table5.isOpen());
        QCOMPARE(data.DataSource5.rowCount(), 0);
        QVERIFY(!data.Table7.isOpen());
    }

    void savingAgainAppendsNothing()
    {
        TestDatabases db;
        load(db, {}, {{"m1", "E1", "W", "2011/05/01"}, {"m1", "E2", "W", "2011/05/02"}});
        QCOMPARE(savePreSchedule(db.data()), 2);
        const QStringList saved = db.rows().inDaily();
        // The first save emptied the pre-schedule, so this one has no rows to offer; the 0 does
        // not come from matching rows.
        QCOMPARE(savePreSchedule(db.data()), 0);
        QCOMPARE(db.rows().inDaily(), saved);
    }

    void theDailyViewIsNotRefreshedBySaving()
    {
        TestDatabases db;
        load(db, {{"m1", "E1", "W", "2011/05/01"}}, {{"m1", "E2", "W", "2011/05/02"}, {"m1", "E3", "W", "2011/05/03"}});
        DataModule& data = db.data();
        // The view holds one row from here on. After the save the table has three, but the view
        // stays open with one until applyDailyFilter reads it again; the range covers all three
        // dates.
        data.Table6.open();
        QCOMPARE(data.DataSource6.rowCount(), 1);

        QCOMPARE(savePreSchedule(data), 2);
        QVERIFY(data.Table6.isOpen());
        QCOMPARE(data.DataSource6.rowCount(), 1);

        applyDailyFilter(data, {}, "2011/05/01", "2011/05/31");
        QCOMPARE(data.DataSource6.rowCount(), 3);
    }

    void aFailurePartWayRollsEverythingBack()
    {
        TestDatabases db;
        // The refused row stands in the middle, so an append that went row by row would already
        // have stored E1 when it fails.
        const Rows preSchedule{
            {"m1", "E1", "W", "2011/05/01"}, {"m1", "bad", "W", "2011/05/02"}, {"m1", "E3", "W", "2011/05/03"}};
        load(db, {{"m0", "E0", "W", "2011/04/30"}}, preSchedule);
        Database& shared = db.shared();
        refuseEquipment(shared, "bad");

        const QString message = errorMessageOf([&] { savePreSchedule(db.data()); });
        QVERIFY2(message.startsWith(kNothingSaved), qPrintable(message));
        QVERIFY2(message.contains("refused"), qPrintable(message));
        QCOMPARE(db.rows().inDaily(), QStringList{entry("m0", "E0", "W", "2011/04/30")});
        QCOMPARE(db.rows().inSchedule(), entriesOf(preSchedule));
        // The table used for appending must be closed on the failure path too, not just after a
        // successful save.
        QVERIFY(!db.data().Table7.isOpen());

        // The failed save left no transaction open behind it.
        shared.execute(onPostgresql() ? "DROP TRIGGER refuse ON Check_Daily" : "DROP TRIGGER refuse");
        // A count of 3 also shows that nothing of the failed attempt stayed behind: had E1
        // survived, it would be 2.
        QCOMPARE(savePreSchedule(db.data()), 3);
        QCOMPARE(db.rows().inDaily(), entriesOf(Rows{{"m0", "E0", "W", "2011/04/30"}} + preSchedule));
        QCOMPARE(db.rows().inSchedule(), QStringList());
    }

    void rowsSavedWhenThePreScheduleCannotBeEmptied()
    {
        TestDatabases db;
        const Rows preSchedule{{"m1", "E1", "W", "2011/05/01"}, {"m1", "E2", "W", "2011/05/02"}};
        load(db, {}, preSchedule);
        Database& local = db.local();
        // The local database is SQLite whichever engine holds the shared one, so this trigger
        // needs no second form. It lets the daily rows be committed and then blocks the emptying,
        // which leaves the rows in both tables.
        local.execute("CREATE TRIGGER keep BEFORE DELETE ON Check_Schedule BEGIN SELECT RAISE(ABORT, 'kept'); END");

        const QString message = errorMessageOf([&] { savePreSchedule(db.data()); });
        QVERIFY2(message.startsWith("The pre-schedule was saved to the daily schedule"), qPrintable(message));
        QCOMPARE(db.rows().inDaily(), entriesOf(preSchedule));
        QCOMPARE(db.rows().inSchedule(), entriesOf(preSchedule));

        local.execute("DROP TRIGGER keep");
        // Repeating the save is harmless: both rows are found in the daily schedule, 0 are
        // appended, and this time the pre-schedule is emptied.
        QCOMPARE(savePreSchedule(db.data()), 0);
        QCOMPARE(db.rows().inDaily(), entriesOf(preSchedule));
        QCOMPARE(db.rows().inSchedule(), QStringList());
    }

    // Another desktop keeps a lock on the shared database past this desktop's busy timeout.
    void aSharedDatabaseLockedTooLongSavesNothing_data()
    {
        QTest::addColumn<QString>("otherDesktop");
        QTest::addColumn<QStringList>("otherRows"); // what the other desktop appended meanwhile
        QTest::addColumn<int>("appendedOnRetry");
        // The other desktop commits E1 itself, so the retry has only E2 left to append. In the two
        // cases below it adds nothing, and both rows remain.
        QTest::newRow("another desktop saving") << "saving" << QStringList{entry("m1", "E1", "W", "2011/05/01")} << 1;
        QTest::newRow("another desktop holding the file") << "BEGIN EXCLUSIVE" << QStringList{} << 2;
        // A reader keeps the save from committing rather than from beginning.
        QTest::newRow("another desktop reading in a transaction")
            << "BEGIN;SELECT COUNT(*) FROM Check_Daily" << QStringList{} << 2;
    }
    void aSharedDatabaseLockedTooLongSavesNothing()
    {
        QFETCH(QString, otherDesktop);
        QFETCH(QStringList, otherRows);
        QFETCH(int, appendedOnRetry);
        if (onPostgresql() && otherDesktop != "saving")
            QSKIP("the server has no file locks; only saving waits for another desktop");
        TestDatabases db;
        const QString saved = entry("m0", "E0", "W", "2011/04/30");
        const Rows preSchedule{{"m1", "E1", "W", "2011/05/01"}, {"m1", "E2", "W", "2011/05/02"}};
        load(db, {{"m0", "E0", "W", "2011/04/30"}}, preSchedule);
        // A separate data module with a short timeout of 200, so that the test need not wait long
        // for the save to give up.
        DataModule desktop(AliasResolver::fromFile(db.configurationFileFor("Local_DB.db", 200)));
        Database other(db.aliases().standard1);
        if (otherDesktop == "saving") {
            other.begin(Database::Access::Write);
            // The same lock name that the race between two desktops uses. On PostgreSQL this lock,
            // not a file lock, is what the save waits for.
            other.lockFor("saving the pre-schedule");
            other.execute("INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE) "
                          "VALUES ('m1', 'E1', 'W', '2011/05/01')");
        } else {
            // In the reading case the SELECT is essential: a plain BEGIN takes no lock in SQLite
            // until a statement reads or writes.
            for (const auto& sql : otherDesktop.split(';'))
                other.execute(sql);
        }

        QElapsedTimer waited;
        waited.start();
        const QString message = errorMessageOf([&] { savePreSchedule(desktop); });
        QVERIFY2(message.startsWith(kNothingSaved), qPrintable(message));
        QVERIFY2(waited.elapsed() >= 100, "the save gave up before its busy timeout");
        // Ends the other transaction however it was begun. It must come before the tables are
        // compared, as the row inserted above becomes visible to other connections only now.
        other.execute("COMMIT");
        QCOMPARE(db.rows().inDaily(), QStringList{saved} + otherRows);
        QCOMPARE(db.rows().inSchedule(), entriesOf(preSchedule));

        QCOMPARE(savePreSchedule(desktop), appendedOnRetry);
        QCOMPARE(sorted(db.rows().inDaily()), sorted(QStringList{saved} + entriesOf(preSchedule)));
        QCOMPARE(db.rows().inSchedule(), QStringList());
    }

    // A server aborts a transaction that met another one (a serialization failure or a deadlock): the whole save
    // runs again and stores every row once.
    void aSaveTheServerAbortsOnceIsRunAgain_data()
    {
        QTest::addColumn<QString>("sqlState");
        QTest::newRow("serialization failure") << "40001";
        QTest::newRow("deadlock") << "40P01";
    }
    void aSaveTheServerAbortsOnceIsRunAgain()
    {
        QFETCH(QString, sqlState);
        SKIP_ON_SQLITE("about a server's aborted transactions");
        TestDatabases db;
        const Rows preSchedule{
            {"m1", "E1", "W", "2011/05/01"}, {"m1", "E2", "W", "2011/05/02"}, {"m2", "E1", "W", "2011/05/03"}};
        load(db, {{"m0", "E0", "W", "2011/04/30"}}, preSchedule);
        // The first attempt fails at its first append and the second goes through. The 3 expected
        // below is the count of the attempt that committed, not a sum over both.
        abortFirstAppends(db.shared(), 1, sqlState);

        QCOMPARE(savePreSchedule(db.data()), 3);
        QCOMPARE(sorted(db.rows().inDaily()), sorted(entriesOf(Rows{{"m0", "E0", "W", "2011/04/30"}} + preSchedule)));
        QCOMPARE(db.rows().inSchedule(), QStringList());
    }

    // A server that aborts every attempt: the save gives up within seconds, and nothing is saved.
    void aSaveTheServerKeepsAbortingGivesUp()
    {
        SKIP_ON_SQLITE("about a server's aborted transactions");
        TestDatabases db;
        const Rows preSchedule{{"m1", "E1", "W", "2011/05/01"}, {"m1", "E2", "W", "2011/05/02"}};
        load(db, {}, preSchedule);
        // Far more than a save attempts, yet few enough that endless retrying would end, and be seen.
        abortFirstAppends(db.shared(), 50, "40001");

        QElapsedTimer timer;
        timer.start();
        // If the save retried without end, the 51st append would succeed and there would be no
        // error message, so the check of the text below would fail.
        const QString message = errorMessageOf([&] { savePreSchedule(db.data()); });
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(message.startsWith(kNothingSaved) && message.contains("aborted by the test"), qPrintable(message));
        QCOMPARE(db.rows().inDaily(), QStringList());
        QCOMPARE(db.rows().inSchedule(), entriesOf(preSchedule));
    }

    // The shared file's disk fills up during a save: nothing is saved, the report says why, the file stays sound,
    // and saving again once there is room saves every row once.
    void aFullSharedDiskSavesNothingAndSaysSo()
    {
        SKIP_ON_POSTGRESQL("about a shared SQLite file");
        SmallDisk disk(1024);
        if (!disk.available())
            QSKIP(qPrintable(disk.whyNot()));
        TestDatabases db;
        const QString shared = disk.path("standard1.db");
        Database(sqliteAlias("standard1", shared, true));
        QFile ini(db.folder() + "/full.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Only the shared database lies on the small disk. The local one stays in the test's
        // folder, so the desktop reads the very rows that db.rows() adds below.
        ini.write(QString("[standard1]\ndriver=sqlite\npath=%1\n[Local_DB]\ndriver=sqlite\npath=Local_DB.db\n")
                      .arg(shared)
                      .toUtf8());
        // Closed before the configuration is read, so that the buffered text has reached the file.
        ini.close();
        // Rows long enough that the save needs pages the full disk does not have.
        for (int i = 0; i < 3000; ++i) {
            // The suffix makes each row 40 characters longer, 120,000 over all 3000, and keeps the
            // rows distinct because the part before it is unchanged.
            const QStringList r = workerRow(i);
            db.rows().addSchedule(r.at(0), r.at(1) + QString(40, u'x'), r.at(2), r.at(3));
        }
        DataModule desktop(AliasResolver::fromFile(ini.fileName()));
        // Filled only once the desktop is set up, so that the save is what runs out of room, and
        // freed again before the file is examined.
        disk.fill();
        const QString message = errorMessageOf([&] { savePreSchedule(desktop); });
        disk.free();
        QVERIFY2(message.startsWith(kNothingSaved) && message.contains("disk is full"), qPrintable(message));
        Database check(sqliteAlias("standard1", shared));
        QCOMPARE(check.select("PRAGMA integrity_check", {}).rows.value(0).value(0).toString(), QString("ok"));
        QCOMPARE(check.select("SELECT COUNT(*) FROM Check_Daily", {}).rows.value(0).value(0).toInt(), 0);
        QCOMPARE(db.rows().inSchedule().size(), 3000);

        // Uses the same desktop object again, so the failed save must also have left its
        // connection usable.
        QCOMPARE(savePreSchedule(desktop), 3000);
        QCOMPARE(check.select("SELECT COUNT(*) FROM Check_Daily", {}).rows.value(0).value(0).toInt(), 3000);
        QCOMPARE(db.rows().inSchedule(), QStringList());
    }

    // Two desktops save overlapping pre-schedules into one shared file at the same moment: the write lock taken
    // before the check keeps either from appending a row the other appends.
    void twoDesktopsSavingAtOnceAppendEachRowOnce()
    {
        TestDatabases db;
        Database& shared = db.shared();
        // Twenty rows are there beforehand: 140 to 149 are in both pre-schedules, 150 to 159 only
        // in the first desktop's.
        for (int i = 140; i < 160; ++i) {
            const QStringList r = workerRow(i);
            db.rows().addDaily(r.at(0), r.at(1), r.at(2), r.at(3));
        }
        const QString localA = db.folder() + "/desktopA.db";
        const QString localB = db.folder() + "/desktopB.db";
        // The common rows come first in both, so that both desktops check the same rows at the same time.
        QList<int> rowsA;
        QList<int> rowsB;
        // A gets 0 to 299; B gets 0 to 149 and, shifted by 150, 300 to 449. They share 150 rows
        // and together cover 0 to 449 without a gap.
        for (int i = 0; i < 300; ++i) {
            rowsA << i;
            rowsB << (i < 150 ? i : i + 150);
        }
        writePreSchedule(localA, rowsA);
        writePreSchedule(localB, rowsB);
        // The long timeout lets a worker outlast both the lock held here and the other worker's
        // save.
        const QString iniA = db.configurationFileFor(localA, 10000);
        const QString iniB = db.configurationFileFor(localB, 10000);

        // Holding the lock for saving until both wait for it makes them race for it when it is let go.
        shared.begin(Database::Access::Write);
        shared.lockFor("saving the pre-schedule");
        QProcess a;
        QProcess b;
        startSaveWorker(a, iniA);
        startSaveWorker(b, iniB);
        QVERIFY(a.waitForStarted());
        QVERIFY(b.waitForStarted());
        // A worker still running after this time is taken to be waiting for the lock. One that
        // ended early has failed the test's premise, and its error output is shown.
        QVERIFY2(!a.waitForFinished(300), a.readAllStandardError().constData());
        QVERIFY2(!b.waitForFinished(50), b.readAllStandardError().constData());
        // Nothing was written under the lock, so a rollback is enough to release it.
        shared.rollback();

        const WorkerOutcome savedA = outcomeOf(a);
        const WorkerOutcome savedB = outcomeOf(b);
        QVERIFY2(savedA.succeeded(), qPrintable(savedA.error));
        QVERIFY2(savedB.succeeded(), qPrintable(savedB.error));

        QList<int> all;
        for (int i = 0; i < 450; ++i)
            all << i;
        // Sorted because the order depends on which worker wins. Duplicates still show, since a
        // row stored twice would make the list longer than 450.
        QCOMPARE(sorted(db.rows().inDaily()), sorted(workerEntries(all)));
        // The sum is the same whoever goes first. If A does, it appends 300 - 20 = 280 and B 150;
        // if B does, it appends 300 - 10 = 290 and A 140. Both make 430.
        QCOMPARE(*savedA.rows + *savedB.rows, 450 - 20);
        // Both pre-schedules end up empty, including the rows that a worker skipped because the
        // other had stored them.
        QCOMPARE(preScheduleCount(localA), 0);
        QCOMPARE(preScheduleCount(localB), 0);
    }
};

REGISTER_TEST(TestScheduleSaving)

#include "TestScheduleSaving.moc"
