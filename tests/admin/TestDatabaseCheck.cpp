/*
 * Runs DatabaseCheck against small databases with known contents and compares what it reports with
 * what was put in. Each test builds its own TestDatabases, fills it through db.rows() or plain
 * SQL, runs the check once and reduces the report to "check=count" strings with foundBy, or picks
 * out one finding with findingOf to look at its examples. Rows of sound data or planning rules go
 * in first, so whatever the check then reports comes from what a test adds or removes. The two
 * tests of the planning rules also fix the day in Clock, which is shared by the whole process, and
 * give it back through a scope guard.
 */
#include "AdminHelpers.h"
#include "Clock.h"
#include "DatabaseCheck.h"
#include "ErrorMessage.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>

namespace {
// A responsibility with a result on the day it was planned: nothing to find.
void addSoundData(TestDatabases& db)
{
    // The counts expected further down build on these three rows: the daily row is the first of
    // the "three times" in the duplicates test, and deleting the kinds leaves one item and one
    // result behind.
    db.rows().addResponsibility("m", "E", "W", 7);
    // Both dates are the same day, each in the form of its own column: storedDate for results,
    // text with slashes for daily rows. On SQLite a results date with slashes would itself be
    // reported as Results_DATE.other_form.
    db.rows().addResult("m", "E", "W", db.shared().storedDate(QDate(2011, 5, 1)));
    db.rows().addDaily("m", "E", "W", "2011/05/01");
}

// The checks that found something, as "check=count".
QStringList foundBy(const DatabaseCheck::Report& report)
{
    // Keeps the report's order, so the comparisons in the tests also fix the order in which the
    // checks are reported. Checks with a count of 0 are left out, so an empty list means that
    // nothing was found.
    QStringList found;
    for (const auto& finding : report.findings) {
        if (finding.count > 0)
            found << QStringLiteral("%1=%2").arg(finding.check).arg(finding.count);
    }
    return found;
}

// The pointer leads into the report's own list, so the report must outlive it. It is null when no
// check of that name was run, which differs from a check that ran and found nothing.
const DatabaseCheck::Finding* findingOf(const DatabaseCheck::Report& report, const QString& check)
{
    for (const auto& finding : report.findings) {
        if (finding.check == check)
            return &finding;
    }
    return nullptr;
}

// The checks of a shared database on SQLite; a server adds the schema's.
constexpr int kChecks = 19;

// Planning from Monday 2026/12/14: inspector m has 8 hours a day, an inspection of kind W takes 3. The calendar
// lists Christmas Day off and Saturday 2026/12/26 as a make-up working day; other Saturdays and Sundays are off.
const QDate kToday(2026, 12, 14);
// Leaves two gaps on purpose: x gets no hours per day and kind M no hours per inspection, so that
// rows of the table below can test what applies without them. What is added here must give no
// finding by itself.
void addPlanningRules(TestDatabases& db)
{
    addSoundData(db);
    // The responsibilities for E2 to E4 let tests record results on them without also setting off
    // Check_Results.no_responsibility.
    for (const char* equipment : {"E2", "E3", "E4"})
        db.rows().addResponsibility("m", equipment, "W", 7);
    db.rows().addResponsibility("x", "E", "W", 7);
    db.rows().addResponsibility("m", "E", "M", 30);
    db.rows().addCalendarDay("2026/12/25", false, "行憲紀念日");
    db.rows().addCalendarDay("2026/12/26", true, "補行上班");
    db.rows().setCapacity("m", 8);
    db.rows().setKindHours("W", 3);
}

// Where a row of test data can run. Values that only SQLite's loosely typed columns accept would
// fail at the INSERT on a server, before the check could see them.
enum class Engines
{
    Both,
    SqliteOnly, // a server column of its own type cannot hold the value
};
} // namespace

class TestDatabaseCheck : public QObject
{
    Q_OBJECT

private slots:
    void soundDataHasNothingToReport()
    {
        TestDatabases db;
        addSoundData(db);
        const DatabaseCheck::Report report = DatabaseCheck::run(db.shared());
        QCOMPARE(foundBy(report), QStringList());
        QVERIFY(report.clean());
        // Checks that found nothing are listed too, so the size tells that all of them ran; an
        // empty foundBy alone would also fit a check that was never run.
        QCOMPARE(report.findings.size(), onPostgresql() ? kChecks + 1 : kChecks);
    }

    // On a server, a role's own table or function in the tables' schema could stand in for theirs.
    void findsASchemaWhereOthersMayCreate()
    {
        SKIP_ON_SQLITE("schemas are a server's");
        TestDatabases db;
        addSoundData(db);
        // The server's schema starts without this right for others, as the test of sound data
        // shows, so the grant alone accounts for the finding.
        db.shared().execute(QString("GRANT CREATE ON SCHEMA %1 TO PUBLIC").arg(db.schema()));
        const DatabaseCheck::Report report = DatabaseCheck::run(db.shared());
        QCOMPARE(foundBy(report), QStringList{"schema.others_may_create=1"});
        // The comparison before this one ends the test when it fails, so the finding is known to
        // exist here and the pointer can be used unchecked.
        QCOMPARE(findingOf(report, "schema.others_may_create")->examples.first(),
                 (DatabaseCheck::Example{{"schema", db.schema()}, {"role", "PUBLIC"}}));
    }

    // Each row gives the statements to run and the complete list of findings expected, so a
    // statement that sets off a second check fails the test as well.
    void findsWhatWouldTroubleTheWindow_data()
    {
        QTest::addColumn<QStringList>("statements"); // run on the shared database after the sound data
        QTest::addColumn<Engines>("engines");
        QTest::addColumn<QStringList>("found");

        // The date takes the place of %1 as a whole SQL literal with its own quotes, which lets
        // the same template take NULL.
        const QString result = "INSERT INTO Check_Results (Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE, "
                               "Results_Workh) VALUES ('m', 'E', 'W', %1, 1)";
        const QString daily =
            "INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE) VALUES ('m', 'E', 'W', %1)";
        const QString kind = "INSERT INTO Check_Kind (Kind_ID, Kind_Freq) VALUES ('K', %1)";
        // 2011/02/30 has the shape of a date but is no day of the calendar, so it counts with
        // 'soon': 2. The sound row's own date is not counted.
        QTest::newRow("results date not a date") << QStringList{result.arg("'soon'"), result.arg("'2011/02/30'")}
                                                 << Engines::SqliteOnly << QStringList{"Results_DATE.not_a_date=2"};
        // Results are expected with dashes and two digits, so slashes, single digits and an added
        // time of day are each another form. They can still be read as dates and therefore stay
        // out of not_a_date.
        QTest::newRow("results dates in other forms")
            << QStringList{result.arg("'2011/05/02'"), result.arg("'2011-5-3'"), result.arg("'2011-05-04 10:00'")}
            << Engines::SqliteOnly << QStringList{"Results_DATE.other_form=3"};
        QTest::newRow("daily date not a date")
            << QStringList{daily.arg("'next week'")} << Engines::Both << QStringList{"Daily_DATE.not_a_date=1"};
        // The reverse of the results: here slashes with two digits are the expected form, and
        // dashes are reported.
        QTest::newRow("daily dates in other forms") << QStringList{daily.arg("'2011-05-02'"), daily.arg("'2011/5/3'")}
                                                    << Engines::Both << QStringList{"Daily_DATE.other_form=2"};
        // The empty text is tried on the daily column only, as a server's date column would refuse
        // it and the row has to run on both engines. The two blank daily rows are not taken for
        // duplicates of each other either.
        QTest::newRow("blank dates are no dates, and no problem")
            << QStringList{daily.arg("''"), daily.arg("NULL"), result.arg("NULL")} << Engines::Both << QStringList{};
        QTest::newRow("kind without a frequency")
            << QStringList{kind.arg("NULL")} << Engines::Both << QStringList{"Kind_Freq.empty=1"};
        QTest::newRow("kind with an empty frequency")
            << QStringList{kind.arg("''")} << Engines::SqliteOnly << QStringList{"Kind_Freq.empty=1"};
        QTest::newRow("fractional frequency")
            << QStringList{kind.arg("1.5")} << Engines::SqliteOnly << QStringList{"Kind_Freq.not_a_whole_number=1"};
        QTest::newRow("frequency not a number") << QStringList{kind.arg("'weekly'")} << Engines::SqliteOnly
                                                << QStringList{"Kind_Freq.not_a_whole_number=1"};
        // Zero is as wrong as a negative number: 0 and -7 give 2. Both are whole numbers, so
        // not_a_whole_number stays silent.
        QTest::newRow("frequency not positive")
            << QStringList{kind.arg("0"), "INSERT INTO Check_Kind (Kind_ID, Kind_Freq) VALUES ('L', -7)"}
            << Engines::Both << QStringList{"Kind_Freq.not_positive=2"};
        // The count is of rows, not of groups or of surplus copies: the sound row and its two
        // copies give 3.
        QTest::newRow("daily row given three times")
            << QStringList{daily.arg("'2011/05/01'"), daily.arg("'2011/05/01'")} << Engines::Both
            << QStringList{"Check_Daily.duplicates=3"};
        // The equipment exists, so only the member is reported; the next row turns this round with
        // a known member and unknown equipment.
        QTest::newRow("responsibility of an unknown member")
            << QStringList{"INSERT INTO Check_Response (Response_MEMBER, Response_EQMT) VALUES ('ghost', 'E')"}
            << Engines::Both << QStringList{"Check_Response.unknown_member=1"};
        QTest::newRow("responsibility of unknown equipment")
            << QStringList{"INSERT INTO Check_Response (Response_MEMBER, Response_EQMT) VALUES ('m', 'E9')"}
            << Engines::Both << QStringList{"Check_Response.unknown_equipment=1"};
        QTest::newRow("item of an unknown kind")
            << QStringList{"INSERT INTO Check_Item (Item_ID, Item_check) VALUES ('E', 'Z')"} << Engines::Both
            << QStringList{"Check_Item.unknown_kind=1"};
        // Each result row counts, even when two are alike: two of m, E, M and one of x make 3. The
        // dates are NULL to keep the date checks out of it.
        QTest::newRow("results of no responsibility")
            << QStringList{"INSERT INTO Check_Results (Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE) "
                           "VALUES ('m', 'E', 'M', NULL), ('m', 'E', 'M', NULL), ('x', 'E', 'W', NULL)"}
            << Engines::Both << QStringList{"Check_Results.no_responsibility=3"};
        // One deletion shows up twice: the item still names kind W, and the result no longer has a
        // responsibility, since that depends on the item's kind. The order is the report's.
        QTest::newRow("a responsibility whose kind is gone")
            << QStringList{"DELETE FROM Check_Kind"} << Engines::Both
            << QStringList{"Check_Item.unknown_kind=1", "Check_Results.no_responsibility=1"};
    }
    void findsWhatWouldTroubleTheWindow()
    {
        QFETCH(QStringList, statements);
        QFETCH(Engines, engines);
        QFETCH(QStringList, found);
        // Skipped before any database is made, since the statements of such a row would already
        // fail on a server.
        if (engines == Engines::SqliteOnly)
            SKIP_ON_POSTGRESQL("a server column of its own type cannot hold the value");
        TestDatabases db;
        addSoundData(db);
        for (const auto& sql : statements)
            db.shared().execute(sql);
        const DatabaseCheck::Report report = DatabaseCheck::run(db.shared());
        QCOMPARE(foundBy(report), found);
        // Holds clean() to the same answer as the counts, for rows with findings and for those
        // without.
        QCOMPARE(report.clean(), found.isEmpty());
    }

    // From today on: working days on which an inspector's planned hours (results recorded that day, daily rows not
    // yet done at each inspection's planned hours) exceed their hours per day, and daily rows not yet done on days
    // off; and what would stop pre-scheduling or names what does not exist.
    void findsWhatWouldTroubleThePlanningRules_data()
    {
        QTest::addColumn<QStringList>("statements"); // run on the shared database after the rules
        QTest::addColumn<QStringList>("found");

        // Daily dates are given with slashes and results dates with dashes, each as its column
        // expects, so that no row below sets off a check of date forms by accident.
        const QString daily = "INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE) VALUES "
                              "('%1', '%2', '%3', '%4')";
        // The kind is written out as 'W' in quotes so that the row about the median can swap it
        // for 'M'. There the recorded 6 and 7 hours put the median of M at 6 or more, and with 3
        // hours for W the day passes 8.
        const QString result = "INSERT INTO Check_Results (Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE, "
                               "Results_Workh) VALUES ('%1', '%2', 'W', '%3', %4)";
        const QString exceeded = "Check_Capacity.exceeded=1";
        const QString onDayOff = "Check_Daily.on_days_off=1";
        // The planned row takes 3 hours and the result 5, together 8 of 8: the limit itself is
        // still allowed. The result is on E2, as one on E would turn the planned row into a done
        // one.
        QTest::newRow("hours reached exactly")
            << QStringList{daily.arg("m", "E", "W", "2026/12/15"), result.arg("m", "E2", "2026-12-15", "5")}
            << QStringList{};
        // 3 + 5.5 = 8.5 hours, so fractions must not be rounded away before the comparison.
        QTest::newRow("hours exceeded by half an hour")
            << QStringList{daily.arg("m", "E", "W", "2026/12/15"), result.arg("m", "E2", "2026-12-15", "5.5")}
            << QStringList{exceeded};
        // 3 x 3 = 9 hours from planned rows alone. The count is 1 because it counts an inspector's
        // days, not the rows that fill them.
        QTest::newRow("three inspections of three hours")
            << QStringList{daily.arg("m", "E", "W", "2026/12/16"), daily.arg("m", "E2", "W", "2026/12/16"),
                           daily.arg("m", "E3", "W", "2026/12/16")}
            << QStringList{exceeded};
        // Without hours set for the kind: the median of the inspection's recorded hours, else one hour.
        QTest::newRow("a kind's hours by the median of its results")
            << QStringList{result.arg("m", "E", "2011-01-01", "6").replace("'W'", "'M'"),
                           result.arg("m", "E", "2011-02-01", "7").replace("'W'", "'M'"),
                           daily.arg("m", "E", "M", "2026/12/17"), daily.arg("m", "E2", "W", "2026/12/17")}
            << QStringList{exceeded};
        // 1 + 7 = 8 hours, just within the limit, so anything above one hour for the unknown kind
        // would make this row fail.
        QTest::newRow("a kind without hours or results takes one hour")
            << QStringList{daily.arg("m", "E", "M", "2026/12/17"), result.arg("m", "E2", "2026-12-17", "7")}
            << QStringList{};
        // The result is for the same inspection on the same day, so only its 8 hours count. Adding
        // the row's planned 3 would give 11 and a finding.
        QTest::newRow("a done row counts by its result alone")
            << QStringList{daily.arg("m", "E", "W", "2026/12/15"), result.arg("m", "E", "2026-12-15", "8")}
            << QStringList{};
        // Friday the 11th holds 3 + 9 = 12 hours and the 13th is a Sunday, so both would be
        // reported if they were not before Monday the 14th.
        QTest::newRow("the past is history")
            << QStringList{daily.arg("m", "E", "W", "2026/12/11"), result.arg("m", "E2", "2026-12-11", "9"),
                           daily.arg("m", "E", "W", "2026/12/13")}
            << QStringList{};
        // A missing capacity is not a capacity of zero: even 20 hours recorded for x give no
        // finding.
        QTest::newRow("an inspector without hours has no limit")
            << QStringList{daily.arg("x", "E", "W", "2026/12/15"), result.arg("x", "E", "2026-12-15", "20")}
            << QStringList{};
        // The day adds up to 3 + 9 = 12 hours, yet capacity is compared on working days only, so
        // the same trouble is not reported twice.
        QTest::newRow("a Saturday is reported by its rows, not as a full day")
            << QStringList{daily.arg("m", "E", "W", "2026/12/19"), result.arg("m", "E2", "2026-12-19", "9")}
            << QStringList{onDayOff};
        // A Friday, so the day off can only come from the calendar's entry and not from the
        // weekend.
        QTest::newRow("a holiday of the calendar")
            << QStringList{daily.arg("m", "E", "W", "2026/12/25")} << QStringList{onDayOff};
        // The calendar's entry goes before the weekend rule in both checks: the row is not on a
        // day off, and 3 + 6 = 9 hours are held against the capacity of 8.
        QTest::newRow("a make-up working Saturday works")
            << QStringList{daily.arg("m", "E", "W", "2026/12/26"), result.arg("m", "E2", "2026-12-26", "6")}
            << QStringList{exceeded};
        // The result on the same day makes the row done, and a done row no longer has to be moved
        // to another day.
        QTest::newRow("a done row on a day off is history")
            << QStringList{daily.arg("m", "E", "W", "2026/12/19"), result.arg("m", "E", "2026-12-19", "1")}
            << QStringList{};
        // An empty calendar switches off the weekend rule too, not just the holidays; otherwise
        // this Saturday would be reported.
        QTest::newRow("without a calendar every day works")
            << QStringList{"DELETE FROM Check_Calendar", daily.arg("m", "E", "W", "2026/12/19")} << QStringList{};
        // The row on Christmas Day would be a finding under rules that can be read. It is absent
        // from the expected list: without readable rules the checks that depend on them report
        // nothing, and the unreadable rules are the one finding.
        QTest::newRow("a setting pre-scheduling cannot read")
            << QStringList{"INSERT INTO Check_Settings (Setting_NAME, Setting_VALUE) VALUES ('levelling', 'yes')",
                           daily.arg("m", "E", "W", "2026/12/25")}
            << QStringList{"planning_rules.unreadable=1"};
        QTest::newRow("hours of a member that does not exist")
            << QStringList{"INSERT INTO Check_Capacity (Member_ID, Hours_Per_Day) VALUES ('ghost', 8)"}
            << QStringList{"Check_Capacity.unknown_member=1"};
        QTest::newRow("hours of a kind that does not exist")
            << QStringList{"INSERT INTO Check_KindHours (Kind_ID, Hours) VALUES ('Q', 8)"}
            << QStringList{"Check_KindHours.unknown_kind=1"};
    }
    void findsWhatWouldTroubleThePlanningRules()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, found);
        Clock::setToday(kToday);
        // A failed comparison leaves the function at once, so the real day has to come back
        // through a guard; otherwise later tests would run on the fixed one.
        const auto realToday = qScopeGuard([] { Clock::setToday(std::nullopt); });
        TestDatabases db;
        // The rules must be in place before the statements run, as one of these empties the
        // calendar that is filled here.
        addPlanningRules(db);
        for (const auto& sql : statements)
            db.shared().execute(sql);
        const DatabaseCheck::Report report = DatabaseCheck::run(db.shared());
        QCOMPARE(foundBy(report), found);
    }

    // Each finding names the inspector, the day and the hours, or the row and why its day is off.
    void thePlanningFindingsSayWhatAndWhen()
    {
        Clock::setToday(kToday);
        const auto realToday = qScopeGuard([] { Clock::setToday(std::nullopt); });
        TestDatabases db;
        addPlanningRules(db);
        for (const char* equipment : {"E", "E2", "E3"})
            db.rows().addDaily("m", equipment, "W", "2026/12/18");
        // Recorded on E4, which has no planned row that day, so all three rows stay undone: 3 x 3
        // + 0.5 = 9.5 hours.
        db.rows().addResult("m", "E4", "W", db.shared().storedDate(QDate(2026, 12, 18)), 0.5);
        // The 25th goes in before the 20th but is expected after it, so the examples must not
        // simply follow the order of insertion.
        db.rows().addDaily("m", "E2", "W", "2026/12/25");
        db.rows().addDaily("m", "E", "W", "2026/12/20");
        const DatabaseCheck::Report report = DatabaseCheck::run(db.shared());
        QCOMPARE(foundBy(report), (QStringList{"Check_Capacity.exceeded=1", "Check_Daily.on_days_off=2"}));
        QCOMPARE(findingOf(report, "Check_Capacity.exceeded")->examples,
                 (QList<DatabaseCheck::Example>{
                     {{"member", "m"}, {"date", "2026/12/18"}, {"planned_hours", 9.5}, {"capacity", 8.0}}}));
        // The reason for the day off is the calendar's own name for a listed holiday and the
        // weekday for an ordinary weekend.
        QCOMPARE(findingOf(report, "Check_Daily.on_days_off")->examples,
                 (QList<DatabaseCheck::Example>{{{"Daily_MEMBER", "m"},
                                                 {"Daily_EQMT", "E"},
                                                 {"Daily_ITEM", "W"},
                                                 {"Daily_DATE", "2026/12/20"},
                                                 {"day_off", "Sunday"}},
                                                {{"Daily_MEMBER", "m"},
                                                 {"Daily_EQMT", "E2"},
                                                 {"Daily_ITEM", "W"},
                                                 {"Daily_DATE", "2026/12/25"},
                                                 {"day_off", "行憲紀念日"}}}));
        // The text holds the same example on an indented line below its check, with texts in
        // quotes, numbers bare and 8.0 written as 8.
        const QString text = DatabaseCheck::text(report);
        QVERIFY2(text.contains("(Check_Capacity.exceeded)\n    member \"m\", date \"2026/12/18\", planned_hours 9.5, "
                               "capacity 8\n"),
                 qPrintable(text));
    }

    // A shared database made before the planning rules' tables, or by other tools, is checked as before: the
    // tables it lacks hold nothing to find.
    void aDatabaseWithoutTheRulesTablesIsCheckedAsBefore()
    {
        TestDatabases db;
        addSoundData(db);
        for (const char* table : {"Check_Calendar", "Check_Capacity", "Check_KindHours", "Check_Settings"})
            db.shared().execute(QString("DROP TABLE %1").arg(table));
        // A date far ahead, so that there is an undone row from today on for the planning checks
        // to consider, whatever the real day is.
        db.rows().addDaily("m", "E", "W", "9999/12/31");
        // Opened only after the tables are dropped, so this connection has never seen the database
        // with them.
        Database shared(db.configuredAliases().standard1);
        const DatabaseCheck::Report report = DatabaseCheck::run(shared);
        QCOMPARE(foundBy(report), QStringList());
        // The checks of the missing tables are still listed, with a count of 0, so a reader of the
        // report sees the same checks for older databases.
        QCOMPARE(report.findings.size(), onPostgresql() ? kChecks + 1 : kChecks);
    }

    // The first examples are kept, each with the fields of its row.
    void keepsTheFirstExamplesWithTheirRows()
    {
        TestDatabases db;
        addSoundData(db);
        // Eight rows that are no dates, enough to go past the number of examples kept; with fewer
        // than kMaxExamples the comparison of sizes below could not hold.
        for (int i = 0; i < 8; ++i)
            db.rows().addDaily(QString("m%1").arg(i), "E", "W", QString("day %1").arg(i));
        // A second copy of the sound row, for the duplicates finding looked at further down.
        db.rows().addDaily("m", "E", "W", "2011/05/01");
        const DatabaseCheck::Report report = DatabaseCheck::run(db.shared());

        const DatabaseCheck::Finding* notDates = findingOf(report, "Daily_DATE.not_a_date");
        QVERIFY(notDates);
        // The limit applies to the examples only; the count still covers all eight rows.
        QCOMPARE(notDates->count, 8);
        QCOMPARE(notDates->examples.size(), DatabaseCheck::kMaxExamples);
        QCOMPARE(notDates->examples.first(),
                 (DatabaseCheck::Example{
                     {"Daily_MEMBER", "m0"}, {"Daily_EQMT", "E"}, {"Daily_ITEM", "W"}, {"Daily_DATE", "day 0"}}));
        const DatabaseCheck::Finding* twice = findingOf(report, "Check_Daily.duplicates");
        QVERIFY(twice);
        // An example of duplicates stands for a whole group, so after the fields it ends with the
        // number of rows alike: the sound row and its copy, 2.
        QCOMPARE(twice->examples.first().last(), (std::pair<QString, QVariant>{"rows", qint64(2)}));
        const QString text = DatabaseCheck::text(report);
        QVERIFY2(text.contains("Daily_DATE values that are not dates: 8 (Daily_DATE.not_a_date)\n    Daily_MEMBER "
                               "\"m0\", Daily_EQMT \"E\", Daily_ITEM \"W\", Daily_DATE \"day 0\"\n"),
                 qPrintable(text));
    }

    void theJsonHoldsEveryCheck()
    {
        TestDatabases db;
        addSoundData(db);
        // A null frequency gives exactly one finding, so the loop can expect 0 for the other
        // checks, and the null has to survive the way into JSON.
        db.rows().addKind("K", QVariant());
        const QJsonObject object =
            QJsonDocument::fromJson(DatabaseCheck::json(DatabaseCheck::run(db.shared()))).object();
        QCOMPARE(object.value("alias").toString(), QString("standard1"));
        QVERIFY(!object.value("location").toString().isEmpty());
        // The default is true, so a missing "clean" fails here instead of passing for false.
        QCOMPARE(object.value("clean").toBool(true), false);
        const QJsonArray checks = object.value("checks").toArray();
        QCOMPARE(checks.size(), onPostgresql() ? kChecks + 1 : kChecks);
        for (const auto& check : checks) {
            const QJsonObject finding = check.toObject();
            // QJsonObject gives its keys sorted, so this fixes which fields there are but not
            // their order in the written JSON.
            QCOMPARE(finding.keys(), (QStringList{"check", "count", "examples", "title"}));
            if (finding.value("check").toString() != "Kind_Freq.empty") {
                // With -1 as the default, a count that is missing or not a number is not mistaken
                // for 0.
                QCOMPARE(finding.value("count").toInt(-1), 0);
                continue;
            }
            QCOMPARE(finding.value("count").toInt(), 1);
            const QJsonObject example = finding.value("examples").toArray().first().toObject();
            QCOMPARE(example.value("Kind_ID").toString(), QString("K"));
            // isNull() holds only for a JSON null. A field left out would be undefined and fail,
            // so the example must name the empty field.
            QVERIFY(example.value("Kind_Freq").isNull());
        }
    }

    void checksThePreScheduleOfTheLocalDatabase()
    {
        TestDatabases db;
        // One date in the expected form and one each in another form and in none, so two findings
        // are expected and the first row must stay unreported.
        db.rows().addSchedule("m", "E", "W", "2011/05/01");
        db.rows().addSchedule("m", "E", "W", "2011-05-02");
        db.rows().addSchedule("m", "E", "W", "someday");
        const DatabaseCheck::Report report = DatabaseCheck::run(db.local());
        QCOMPARE(report.alias, QString("Local_DB"));
        // not_a_date comes first although its row was stored last: findings follow the order of
        // the checks, not of the rows.
        QCOMPARE(foundBy(report), (QStringList{"Temp_DATE.not_a_date=1", "Temp_DATE.other_form=1"}));
    }

    void aMissingTableStopsTheCheck()
    {
        TestDatabases db;
        // Unlike the tables of the planning rules, this one is required: its absence must end in
        // an error rather than in a report that looks as if nothing was found.
        db.shared().execute("DROP TABLE Check_Item");
        const QString message = errorMessageOf([&] { DatabaseCheck::run(db.shared()); });
        QVERIFY2(message.contains("Check_Item") && message.contains("no such table"), qPrintable(message));
    }
};

REGISTER_TEST(TestDatabaseCheck)

#include "TestDatabaseCheck.moc"
