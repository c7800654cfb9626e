/*
 * Runs placeDates() on ranges, calendars and bookings written as text, and turns the dates it
 * returns back into text, so that a failed comparison shows the day and the moves that led to it.
 * The data functions feed rows to the test of the same name, which builds its calendar, loads and
 * rules afresh for each row. The rules only point at the calendar and the loads, so both must
 * outlive the call. Placing also books hours into the loads, which makes the order of calls matter
 * where two placements share them. The last two tests build a ReasonTrail by hand and check its
 * stored form and its wording.
 */
#include "DatePlacement.h"
#include "DateText.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

// A day as the cases write it: "2027/01/01".
QDate day(const QString& text)
{
    return DateText::parse(text);
}

// "2027/01/01 W": the day placed, then the letters of the moves that brought it there (R overdue, W non-working day,
// C capacity, O the 30-hour rule, Z the horizon).
QString placedText(const PlacedDate& placed)
{
    // The cause's integer value picks the letter, so the letters must stand in the order of the
    // enumerators of ReasonTrail::Cause. An enumerator put in between shifts the letters after it,
    // and a sixth one would pick the string's closing zero byte.
    QString causes;
    for (const ReasonTrail::Move& move : placed.reason.moves)
        causes += "RWCOZ"[int(move.cause)];
    // A date that no rule moved gives the bare day without a trailing space, so a row can expect
    // just "2027/01/01".
    return causes.isEmpty() ? DateText::format(placed.date) : DateText::format(placed.date) + u' ' + causes;
}

QStringList placedTexts(const QList<PlacedDate>& placed)
{
    QStringList texts;
    for (const PlacedDate& one : placed)
        texts << placedText(one);
    return texts;
}

// Calendar days as "2027/01/01 off 中華民國開國紀念日" or "2027/02/20 on 補行上班".
WorkingCalendar calendarOf(const QStringList& days)
{
    // Splitting at spaces gives the day, the word and the name. The last section runs to the end
    // of the text, so a name may hold spaces itself. Any second word other than "on" makes a day
    // off.
    QList<WorkingCalendar::Day> listed;
    for (const QString& text : days)
        listed << WorkingCalendar::Day{day(text.section(u' ', 0, 0)), text.section(u' ', 1, 1) == "on",
                                       text.section(u' ', 2)};
    return WorkingCalendar(listed);
}

} // namespace

// Placing one responsibility's dates by the rules, with every input written out: no database.
class TestPlacementRules : public QObject
{
    Q_OBJECT

private slots:
    // The due date of a row is its latest date plus the frequency; without a latest date, placing
    // begins on the range start. A failure is reported under the row's name.
    void placesEachDateByTheRules_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QString>("latest"); // empty: never done
        QTest::addColumn<QStringList>("calendar");
        QTest::addColumn<bool>("earlier"); // holidays move to the previous working day
        QTest::addColumn<QStringList>("placed");

        const QStringList newYear{"2026/12/31 off 年終", "2027/01/01 off 中華民國開國紀念日"};
        QTest::newRow("no calendar: every day works")
            << "2027/01/01"
            << "2027/01/10" << 7 << "" << QStringList{} << false << QStringList{"2027/01/01", "2027/01/08"};
        // Friday the 1st is off and a weekend follows, so the date lands on Monday the 4th; the
        // three days skipped count as one move, hence one W. The next date counts from the day
        // placed: the 4th plus 7 is the 11th, past the end, whereas counting from the 1st would
        // have given the 8th as well.
        QTest::newRow("a holiday on the range start")
            << "2027/01/01"
            << "2027/01/10" << 7 << "" << newYear << false << QStringList{"2027/01/04 W"};
        // 2026/12/18 plus 7 is the 25th, and 7 more is 2027/01/01, still inside the range. The end
        // limits the date before it is moved, so the holiday may carry it to the 4th, outside the
        // range.
        QTest::newRow("a holiday on the range end: placed after the end, then no more")
            << "2026/12/25"
            << "2027/01/01" << 7 << "2026/12/18" << newYear << false << QStringList{"2026/12/25", "2027/01/04 W"};
        // 2026/12/28 plus 3 is the 31st, the first of four days off in a row, so the date moves to
        // 2027/01/04. From there 3 days give the 7th, and 3 more the 10th, a Sunday that moves to
        // the 11th.
        QTest::newRow("holidays across a month and year end, then a weekend; a Sunday on the range end")
            << "2026/12/28"
            << "2027/01/10" << 3 << "2026/12/28" << newYear << false
            << QStringList{"2027/01/04 W", "2027/01/07", "2027/01/11 W"};
        // 2027/02/13 plus 7 is Saturday the 20th, which the calendar lists as worked, so it stays
        // without a letter. The Saturday a week later is not listed and moves to Monday
        // 2027/03/01.
        QTest::newRow("a make-up working Saturday takes the date")
            << "2027/02/15"
            << "2027/02/28" << 7 << "2027/02/13" << QStringList{"2027/02/20 on 補行上班"} << false
            << QStringList{"2027/02/20", "2027/03/01 W"};
        // 2027/02/04 plus 30 is 2027/03/06, a Saturday. The one listed day lies far from the
        // range: it is there so that the calendar is not empty.
        QTest::newRow("days the calendar does not list: Saturday and Sunday are off")
            << "2027/03/01"
            << "2027/03/10" << 30 << "2027/02/04" << QStringList{"2027/01/01 off 元旦"} << false
            << QStringList{"2027/03/08 W"};
        QTest::newRow("the previous working day instead")
            << "2027/03/01"
            << "2027/03/10" << 30 << "2027/02/04" << QStringList{"2027/01/01 off 元旦"} << true
            << QStringList{"2027/03/05 W"};
        // The same Saturday, but the Friday before it lies outside the range, so the date goes
        // forward to Monday although earlier days are preferred.
        QTest::newRow("the previous working day, never before the range start")
            << "2027/03/06"
            << "2027/03/10" << 30 << "2027/02/04" << QStringList{"2027/01/01 off 元旦"} << true
            << QStringList{"2027/03/08 W"};
        // 2026/11/01 plus 30 is 2026/12/01, before the range: R brings the date to the range
        // start, and W then takes it off the holiday. The letters keep the order of the moves.
        QTest::newRow("the range starting on a holiday moves an overdue date on")
            << "2027/01/01"
            << "2027/01/05" << 30 << "2026/11/01" << newYear << false << QStringList{"2027/01/04 RW"};
    }
    void placesEachDateByTheRules()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, frequency);
        QFETCH(QString, latest);
        QFETCH(QStringList, calendar);
        QFETCH(bool, earlier);
        QFETCH(QStringList, placed);
        const WorkingCalendar working = calendarOf(calendar);
        // Today is the range start in these rows, and neither loads nor overbooked days are given,
        // so only R and W can appear in the expected texts.
        const PlacementRules rules{.calendar = &working,
                                   .holidays =
                                       earlier ? PlacementRules::Holidays::Earlier : PlacementRules::Holidays::Later,
                                   .today = day(start)};
        PlacementInput input{.member = "m", .frequencyDays = frequency};
        // Left unset when the row names no date, which is how placeDates() learns that the
        // inspection was never done.
        if (!latest.isEmpty())
            input.latest = day(latest);
        QCOMPARE(placedTexts(placeDates(input, day(start), day(end), rules)), placed);
    }

    // Levelling: a date moves on while the inspector's booked hours and this inspection's exceed the capacity.
    void levelsAnInspectorsDay_data()
    {
        QTest::addColumn<double>("capacity");
        QTest::addColumn<double>("planned");
        QTest::addColumn<QStringList>("booked"); // "2027/03/01 7.5"
        QTest::addColumn<QStringList>("alreadyPlanned");
        QTest::addColumn<QStringList>("placed");
        // Never done, every 7 days, from Monday 2027/03/01 to 2027/03/05.
        QTest::newRow("capacity exactly reached")
            << 8.0 << 1.0 << QStringList{"2027/03/01 7"} << QStringList{} << QStringList{"2027/03/01"};
        // 7.5 booked plus 1 planned is 8.5, over 8, so the date moves on one day. In the row
        // before, 7 plus 1 is exactly 8 and stays: the limit itself is still allowed.
        QTest::newRow("capacity exceeded by 0.5 h")
            << 8.0 << 1.0 << QStringList{"2027/03/01 7.5"} << QStringList{} << QStringList{"2027/03/02 C"};
        // Monday is free and takes the date, so the full Friday is not reached; the next date,
        // 2027/03/08, is past the range end.
        QTest::newRow("a full day, then the weekend")
            << 8.0 << 2.0 << QStringList{"2027/03/05 8"} << QStringList{} << QStringList{"2027/03/01"};
        // Each of the five full days adds a C. The last of these moves lands on Saturday, and a
        // single W covers the whole weekend.
        QTest::newRow("full days up to Friday move it past the weekend")
            << 8.0 << 2.0 << QStringList{"2027/03/01 8", "2027/03/02 8", "2027/03/03 8", "2027/03/04 8", "2027/03/05 8"}
            << QStringList{} << QStringList{"2027/03/08 CCCCCW"};
        // 9 hours fit on no day of 8, so without this exception the date would be pushed on to the
        // horizon. It needs some capacity: with 0 hours, as in the last row, an empty day refuses
        // too.
        QTest::newRow("an empty day takes an inspection longer than the capacity")
            << 8.0 << 9.0 << QStringList{} << QStringList{} << QStringList{"2027/03/01"};
        // Monday's 8 hours already include this inspection. Adding its hour again would make 9 and
        // push a date that is already planned off its own day.
        QTest::newRow("already planned on a full day: it stays, its hours booked there already")
            << 8.0 << 1.0 << QStringList{"2027/03/01 8"} << QStringList{"2027/03/01"} << QStringList{"2027/03/01"};
        // Sixty days past the range end; every working day on the way refused it ("…" stands for those moves).
        QTest::newRow("no hours at all: placed at the horizon, flagged")
            << 0.0 << 1.0 << QStringList{} << QStringList{} << QStringList{"2027/05/04 CCCCCW…Z"};
    }
    void levelsAnInspectorsDay()
    {
        QFETCH(double, capacity);
        QFETCH(double, planned);
        QFETCH(QStringList, booked);
        QFETCH(QStringList, alreadyPlanned);
        QFETCH(QStringList, placed);
        // Lists one day outside the range, so that the weekday rule makes Saturdays and Sundays
        // days off in March.
        const WorkingCalendar working = calendarOf({"2027/01/01 off 元旦"});
        InspectorLoads loads;
        // Hours are held in thousandths, 7.5 becoming 7500, so a day filled exactly to its
        // capacity compares as equal. The member must be the one in the input below, since loads
        // are looked up by it.
        loads.setCapacity("m", milliHours(capacity));
        for (const QString& booking : booked)
            loads.inspector("m")->book(day(booking.section(u' ', 0, 0)),
                                       milliHours(booking.section(u' ', 1).toDouble()));
        const PlacementRules rules{.calendar = &working, .loads = &loads, .today = day("2027/03/01")};
        PlacementInput input{.member = "m", .frequencyDays = 7, .plannedHours = milliHours(planned)};
        for (const QString& text : alreadyPlanned)
            input.alreadyPlanned << day(text).toJulianDay();
        // The days go in as ascending Julian day numbers, whatever order a row lists them in.
        std::sort(input.alreadyPlanned.begin(), input.alreadyPlanned.end());
        const QList<PlacedDate> dates = placeDates(input, day("2027/03/01"), day("2027/03/05"), rules);
        const QStringList texts = placedTexts(dates);
        // Checked before the first() calls below, which need at least one date; each row expects
        // exactly one.
        QCOMPARE(texts.size(), placed.size());
        const QString& expected = placed.first();
        // Splits the expected text at the "…": the result must start with "2027/05/04 CCCCCW" and
        // end with "Z", while the moves between them are not compared.
        if (expected.contains(u'…')) {
            QVERIFY2(texts.first().startsWith(expected.section(u'…', 0, 0)), qPrintable(texts.first()));
            QVERIFY2(texts.first().endsWith(expected.section(u'…', 1)), qPrintable(texts.first()));
        } else {
            QCOMPARE(texts, placed);
        }
        QCOMPARE(dates.first().reason.atHorizon(), expected.endsWith(u'Z'));
    }

    // Two kinds of one responsibility share the inspector's day: the second claims what the first left.
    void kindsShareTheInspectorsDay()
    {
        // One set of loads serves both calls below, and no calendar is given, so only capacity can
        // move a date.
        InspectorLoads loads;
        loads.setCapacity("m", milliHours(8));
        const PlacementRules rules{.loads = &loads, .today = day("2027/03/01")};
        const QDate monday = day("2027/03/01");
        const PlacementInput monthly{.member = "m", .frequencyDays = 30, .plannedHours = milliHours(5)};
        const PlacementInput weekly{.member = "m", .frequencyDays = 30, .plannedHours = milliHours(4)};
        // This call books 5 hours on Monday as a side effect. The next finds 5 + 4 = 9, over 8,
        // and goes to Tuesday; swapped, the 4 hours would keep Monday and the 5 would move.
        QCOMPARE(placedTexts(placeDates(monthly, monday, monday, rules)), QStringList{"2027/03/01"});
        QCOMPARE(placedTexts(placeDates(weekly, monday, monday, rules)), QStringList{"2027/03/02 C"});
        // Hours are booked where a date ends up, not where it was first tried: Monday keeps 5
        // rather than 9.
        QCOMPARE(loads.inspector("m")->bookedOn(monday), milliHours(5));
        QCOMPARE(loads.inspector("m")->bookedOn(day("2027/03/02")), milliHours(4));
    }

    // How long a responsibility stands overdue, as of the day of the run, when the range starts after its due date.
    void saysHowLongARowStandsOverdue_data()
    {
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("today");
        QTest::addColumn<int>("overdueDays"); // -1: not overdue
        QTest::addColumn<bool>("due");
        QTest::newRow("due on the range start") << "2027/02/01"
                                                << "2027/03/01" << -1 << true;
        // Same dates as the row before, but 0 makes the test start the range a day later. Zero
        // days overdue is a value of its own, distinct from not overdue at all.
        QTest::newRow("due today, the range starting tomorrow") << "2027/02/01"
                                                                << "2027/03/01" << 0 << true;
        QTest::newRow("overdue by one day") << "2027/01/31"
                                            << "2027/03/01" << 1 << true;
        // 2027/01/06 plus 28 is 2027/02/03, which is 26 days before 2027/03/01.
        QTest::newRow("overdue by 26 days") << "2027/01/06"
                                            << "2027/03/01" << 26 << true;
        QTest::newRow("never done") << ""
                                    << "2027/03/01" << -1 << false;
    }
    void saysHowLongARowStandsOverdue()
    {
        QFETCH(QString, latest);
        QFETCH(QString, today);
        QFETCH(int, overdueDays);
        QFETCH(bool, due);
        const PlacementRules rules{.today = day(today)};
        PlacementInput input{.frequencyDays = 28};
        if (!latest.isEmpty())
            input.latest = day(latest);
        // Overdue days count up to today, not up to the range start: with the start on 2027/03/02
        // and the due date on 2027/03/01 the result is still 0.
        const QDate start = day(today).addDays(overdueDays == 0 ? 1 : 0);
        // Six days are shorter than the 28-day frequency, so a single date comes back.
        const QList<PlacedDate> dates = placeDates(input, start, start.addDays(5), rules);
        QCOMPARE(dates.size(), 1);
        QCOMPARE(dates.first().date, start);
        QCOMPARE(dates.first().reason.daysOverdue().value_or(-1), overdueDays);
        QCOMPARE(dates.first().reason.due.has_value(), due);
        if (due)
            QCOMPARE(*dates.first().reason.due, day(latest).addDays(28));
    }

    // The 30-hour rule goes first, and the calendar after it: a date moved off a busy day onto a holiday moves on.
    void theWorkloadRuleAndTheCalendarTogether()
    {
        const WorkingCalendar working = calendarOf({"2027/03/02 off 和平紀念日"});
        const PlacementRules rules{.calendar = &working, .today = day("2027/03/01")};
        // 32 hours on Monday trip the 30-hour rule, which moves the date to Tuesday, a holiday,
        // and from there to Wednesday the 3rd. Each move keeps what caused it, the hours or the
        // holiday's name, as checked below.
        const PlacementInput input{.frequencyDays = 30, .overbooked = {{day("2027/03/01"), 32}}};
        const QList<PlacedDate> dates = placeDates(input, day("2027/03/01"), day("2027/03/05"), rules);
        QCOMPARE(placedTexts(dates), QStringList{"2027/03/03 OW"});
        QCOMPARE(dates.first().reason.moves.first().hours, 32.0);
        QCOMPARE(dates.first().reason.moves.at(1).name, QString("和平紀念日"));
    }

    // The trail kept with a row reads back as it was written, whatever the names hold.
    void aReasonTrailReadsBackAsWritten()
    {
        // Holds one move of each cause, each with the fields that cause uses. The holiday's name
        // contains a semicolon, a percent sign, a colon, a slash and spaces, which must not be
        // taken for the stored form's own punctuation.
        ReasonTrail trail{.latest = day("2026/10/20"), .frequencyDays = 30, .due = day("2026/11/19")};
        trail.moves << ReasonTrail::Move{.cause = ReasonTrail::Cause::Overdue, .from = day("2026/11/19"), .days = 26}
                    << ReasonTrail::Move{.cause = ReasonTrail::Cause::NonWorkingDay,
                                         .from = day("2027/01/01"),
                                         .name = "開國紀念日; 50% off: 1/2"}
                    << ReasonTrail::Move{.cause = ReasonTrail::Cause::Capacity,
                                         .from = day("2027/01/04"),
                                         .booked = 7500,
                                         .capacity = 8000}
                    << ReasonTrail::Move{.cause = ReasonTrail::Cause::Workload,
                                         .from = day("2027/01/05"),
                                         .hours = 32.5}
                    << ReasonTrail::Move{.cause = ReasonTrail::Cause::Horizon, .from = day("2027/03/15")};
        trail.alreadyPlanned = true;
        QCOMPARE(ReasonTrail::decode(trail.encode()), std::optional(trail));
        // Without a latest and a due date, both must read back as absent, not as some default day.
        const ReasonTrail neverDone{.frequencyDays = 7};
        QCOMPARE(ReasonTrail::decode(neverDone.encode()), std::optional(neverDone));
        // Text that is no trail gives no value at all, so a caller can tell it from a trail
        // without moves.
        QCOMPARE(ReasonTrail::decode(""), std::nullopt);
        QCOMPARE(ReasonTrail::decode("written by another tool"), std::nullopt);
    }

    void aReasonTrailSaysEachStepInWords()
    {
        ReasonTrail trail{.latest = day("2026/10/20"), .frequencyDays = 30, .due = day("2026/11/19")};
        trail.moves << ReasonTrail::Move{.cause = ReasonTrail::Cause::Overdue, .from = day("2026/11/19"), .days = 26}
                    << ReasonTrail::Move{.cause = ReasonTrail::Cause::Capacity,
                                         .from = day("2026/12/22"),
                                         .booked = 7500,
                                         .capacity = 8000};
        // The inspector's name and the day placed are passed in, because the trail holds neither.
        // The sentences follow the trail: last done, due, one for each move in order, then the day
        // placed; 7500 and 8000 are written as hours.
        const QStringList said = trail.describe("陳建宏", day("2026/12/23"));
        QCOMPARE(said, (QStringList{"Last done 2026/10/20; every 30 days.", "Due 2026/11/19.",
                                    "Overdue 26 days: placed on the range start.",
                                    "陳建宏: 7.5 of 8 h booked on 2026/12/22.", "Placed on 2026/12/23."}));
    }
};

REGISTER_TEST(TestPlacementRules)

#include "TestPlacementRules.moc"
