#include "Clock.h"
#include "DataError.h"
#include "DateText.h"
#include "ErrorMessage.h"
#include "OverdueWork.h"
#include "PlanningSetup.h"
#include "PreScheduler.h"
#include "ReasonTrail.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

// "member|equipment|kind|date" and the moves that brought the row there, as the placement tests write them, one
// text so that a failure shows every row.
QString placedRows(FixtureRows& rows)
{
    QStringList placed;
    for (const QString& row : rows.inScheduleWithReasons()) {
        const auto reason = ReasonTrail::decode(row.section(u'|', 4));
        QString causes;
        for (const ReasonTrail::Move& move : reason ? reason->moves : QList<ReasonTrail::Move>())
            causes += "RWCOZ"[int(move.cause)];
        placed << row.section(u'|', 0, 3) + (causes.isEmpty() ? QString() : u' ' + causes);
    }
    return placed.join(u", ");
}

} // namespace

// Runs of 預排 with planning rules configured in the shared database, on each engine.
class TestPlanningRuns : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setToday(QDate(2027, 3, 1)); }
    void cleanup() { Clock::setToday(std::nullopt); }

    void readsWhatTheSiteConfigured()
    {
        TestDatabases db;
        FixtureRows& rows = db.rows();
        PlanningSetup nothing = PlanningSetup::read(db.shared());
        QVERIFY(!nothing.calendar.isConfigured() && !nothing.levels() && nothing.kindHours.isEmpty());
        rows.addCalendarDay("2027/01/01", false, "開國紀念日");
        rows.addCalendarDay("2027/02/20", true, "補行上班");
        rows.setCapacity("m1", 7.5);
        rows.setKindHours("W", 1.25);
        rows.setSetting("levelling", "on");
        rows.setSetting("holidays", "earlier");
        rows.setSetting("days-off", "sun");
        const PlanningSetup setup = PlanningSetup::read(db.shared());
        QVERIFY(setup.levels());
        QCOMPARE(setup.holidays, PlacementRules::Holidays::Earlier);
        QCOMPARE(setup.capacities.value("m1"), milliHours(7.5));
        QCOMPARE(setup.kindHours.value("W"), milliHours(1.25));
        QVERIFY(!setup.calendar.isWorking(QDate(2027, 1, 1)));
        QCOMPARE(setup.calendar.nameOf(QDate(2027, 1, 1)), QString("開國紀念日"));
        QVERIFY(setup.calendar.isWorking(QDate(2027, 2, 20)));
        QVERIFY(setup.calendar.isWorking(QDate(2027, 3, 6)));  // a Saturday: only Sunday is off here
        QVERIFY(!setup.calendar.isWorking(QDate(2027, 3, 7))); // a Sunday
    }

    void aValueTheRulesCannotReadIsNamed_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("said");
        QTest::newRow("levelling") << "levelling"
                                   << "maybe"
                                   << "Check_Settings, levelling: \"maybe\" is not one of on, off";
        QTest::newRow("holidays") << "holidays"
                                  << "never"
                                  << "\"never\" is not one of later, earlier";
        QTest::newRow("days off") << "days-off"
                                  << "weekend"
                                  << "\"weekend\" is not one of mon";
    }
    void aValueTheRulesCannotReadIsNamed()
    {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QFETCH(QString, said);
        TestDatabases db;
        db.rows().setSetting(setting, value);
        const QString message = errorMessageOf([&] { PlanningSetup::read(db.shared()); });
        QVERIFY2(message.contains(said), qPrintable(message));
    }

    void hoursThatAreNoNumberAreNamed()
    {
        SKIP_ON_POSTGRESQL("the server's numeric column refuses such a value when it is written");
        TestDatabases db;
        db.shared().execute("INSERT INTO Check_Capacity (Member_ID, Hours_Per_Day) VALUES ('m1', 'eight')");
        const QString message = errorMessageOf([&] { PlanningSetup::read(db.shared()); });
        QVERIFY2(message.contains("Check_Capacity, m1: \"eight\" is not a number of hours"), qPrintable(message));
    }

    // A shared database made before the rules existed, or by other tools, plans as it always did.
    void aSharedDatabaseWithoutTheTablesPlansAsBefore()
    {
        TestDatabases db;
        db.rows().addResponsibility("m1", "E1", "W", 7);
        db.rows().addResult("m1", "E1", "W", db.shared().storedDate(QDate(2027, 2, 26)));
        for (const char* table : {"Check_Calendar", "Check_Capacity", "Check_KindHours", "Check_Settings"})
            db.shared().execute(QStringLiteral("DROP TABLE %1").arg(table));
        preSchedule(db.data(), {}, "2027/03/01", "2027/03/15");
        QCOMPARE(placedRows(db.rows()), QString("m1|E1|W|2027/03/05, m1|E1|W|2027/03/12"));
    }

    // The calendar moves dates off non-working days, and each row keeps why.
    void aCalendarMovesDatesAndSaysWhy()
    {
        TestDatabases db;
        FixtureRows& rows = db.rows();
        rows.addResponsibility("m1", "E1", "W", 7);
        rows.addResult("m1", "E1", "W", db.shared().storedDate(QDate(2027, 2, 21)));
        rows.addCalendarDay("2027/02/28", false, "和平紀念日");
        rows.addCalendarDay("2027/03/01", false, "和平紀念日補假");
        preSchedule(db.data(), {}, "2027/02/26", "2027/03/20");
        // Due on Sunday 02/28, a holiday, and the Monday after it too; then a Saturday moves on to the Monday.
        QCOMPARE(placedRows(rows), QString("m1|E1|W|2027/03/02 W, m1|E1|W|2027/03/09, m1|E1|W|2027/03/16"));
        const auto first = ReasonTrail::decode(rows.inScheduleWithReasons().first().section(u'|', 4));
        QVERIFY(first);
        QCOMPARE(first->latest, std::optional(QDate(2027, 2, 21)));
        QCOMPARE(first->due, std::optional(QDate(2027, 2, 28)));
        QCOMPARE(first->moves.first().name, QString("和平紀念日"));
        QVERIFY(first->describe("m1", QDate(2027, 3, 2)).contains("2027/02/28 和平紀念日."));
    }

    // With levelling on, a date moves on while the inspector's day is full: results recorded that day, daily rows
    // planned and not done, and the rows the run placed before it count; a daily row of the inspection itself on
    // that day is where it stays.
    void levellingFillsEachInspectorsDayInOrder()
    {
        TestDatabases db;
        FixtureRows& rows = db.rows();
        rows.setSetting("levelling", "on");
        rows.addCalendarDay("2027/01/01", false, "開國紀念日");
        rows.setCapacity("m1", 8);
        rows.setKindHours("A", 5);
        rows.setKindHours("B", 4);
        // Two kinds of one equipment, due on Monday 03/01: A claims 5 h first, B moves to Tuesday.
        rows.addResponsibility("m1", "E1", "A", 30);
        rows.addResponsibility("m1", "E1", "B", 30);
        rows.addResult("m1", "E1", "A", db.shared().storedDate(QDate(2027, 1, 30)), 5);
        rows.addResult("m1", "E1", "B", db.shared().storedDate(QDate(2027, 1, 30)), 4);
        // Equipment E2's kind C, median 3 h of its results, due on Tuesday: Tuesday holds B's 4 h and a recorded
        // 2 h, so 3 more would be 9: it moves to Wednesday.
        rows.addResponsibility("m1", "E2", "C", 30);
        rows.addResult("m1", "E2", "C", db.shared().storedDate(QDate(2027, 1, 31)), 2);
        rows.addResult("m1", "E2", "C", db.shared().storedDate(QDate(2026, 12, 31)), 3);
        rows.addResult("m1", "E2", "C", db.shared().storedDate(QDate(2026, 12, 1)), 4);
        rows.addResult("m1", "E9", "X", db.shared().storedDate(QDate(2027, 3, 2)), 2);
        // Kind D of E3 already stands planned on Monday, full as it is: it stays there, booked once.
        rows.addResponsibility("m1", "E3", "D", 30);
        rows.addResult("m1", "E3", "D", db.shared().storedDate(QDate(2027, 1, 30)), 1);
        rows.addDaily("m1", "E3", "D", "2027/03/01");
        // Another inspector has no capacity: nothing moves for him.
        rows.addResponsibility("m2", "E4", "A", 30);
        rows.addResult("m2", "E4", "A", db.shared().storedDate(QDate(2027, 1, 30)), 5);
        preSchedule(db.data(), {}, "2027/03/01", "2027/03/05");
        QCOMPARE(placedRows(rows), QString("m1|E1|A|2027/03/01, m1|E1|B|2027/03/02 C, m1|E2|C|2027/03/03 C, "
                                           "m1|E3|D|2027/03/01, m2|E4|A|2027/03/01"));
        const auto moved = ReasonTrail::decode(rows.inScheduleWithReasons().at(2).section(u'|', 4));
        QVERIFY(moved);
        QCOMPARE(moved->moves.first().booked, milliHours(6));
        QCOMPARE(moved->moves.first().capacity, milliHours(8));
        QVERIFY(ReasonTrail::decode(rows.inScheduleWithReasons().at(3).section(u'|', 4))->alreadyPlanned);
    }

    // Overdue, as of today: responsibilities past their due date (or never done) and daily rows before today
    // without a result.
    void listsWhatIsOverdueAsOfToday()
    {
        TestDatabases db;
        FixtureRows& rows = db.rows();
        const auto resultOn = [&](const char* member, const char* equipment, const char* kind, QDate day) {
            rows.addResult(member, equipment, kind, db.shared().storedDate(day));
        };
        rows.addResponsibility("m1", "E1", "W", 7);
        resultOn("m1", "E1", "W", QDate(2027, 2, 22)); // due today: not overdue
        rows.addResponsibility("m1", "E2", "W", 7);
        resultOn("m1", "E2", "W", QDate(2027, 2, 21)); // due yesterday: 1 day
        rows.addResponsibility("m1", "E3", "M", 30);
        resultOn("m1", "E3", "M", QDate(2026, 12, 1)); // due 2026/12/31: 60 days
        rows.addDaily("m1", "E3", "M", "2027/03/10");
        rows.addResponsibility("m2", "E4", "W", 7);   // never done
        rows.addDaily("m1", "E1", "W", "2027/02/22"); // done that day
        rows.addDaily("m1", "E2", "W", "2027/02/20"); // planned, not done
        rows.addDaily("m1", "E2", "W", "2027/02/28"); // planned, not done
        rows.addDaily("m1", "E2", "W", "2027/03/01"); // today: not missed yet
        const OverdueWork work = OverdueWork::read(db.data(), {}, QDate(2027, 3, 1));
        QStringList overdue;
        for (const OverdueResponsibility& one : work.responsibilities) {
            overdue << QStringList{one.key.member,
                                   one.key.equipment,
                                   one.key.kind,
                                   QString::number(one.daysOverdue),
                                   one.due ? DateText::format(*one.due) : "never",
                                   one.planned ? DateText::format(*one.planned) : "-"}
                           .join(u'|');
        }
        QCOMPARE(overdue, (QStringList{"m2|E4|W|0|never|-", "m1|E3|M|60|2026/12/31|2027/03/10",
                                       "m1|E2|W|1|2027/02/28|2027/03/01"}));
        QStringList missed;
        for (qsizetype index = 0; index < work.missed.size(); ++index) {
            const MissedInspection one = work.missed.at(index);
            missed << entry(one.key.member, one.key.equipment, one.key.kind, DateText::format(one.date)) + u'|' +
                          QString::number(one.daysOverdue);
        }
        QCOMPARE(missed, (QStringList{"m1|E2|W|2027/02/20|9", "m1|E2|W|2027/02/28|1"}));
        // The selection restricts both lists.
        const OverdueWork m2 = OverdueWork::read(db.data(), {"m2", {}, {}}, QDate(2027, 3, 1));
        QCOMPARE(m2.responsibilities.size(), 1);
        QVERIFY(m2.missed.isEmpty());
    }
};

REGISTER_TEST(TestPlanningRuns)

#include "TestPlanningRuns.moc"
