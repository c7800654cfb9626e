/*
 * Checks how preSchedule turns responsibilities, their frequencies and earlier results into
 * planned dates, and what it leaves behind when it fails, runs out of disk or is stopped by its
 * caller. Tests that need data build their own TestDatabases, fill it with rows, make the call,
 * then compare the schedule rows, the counts in the outcome or the error text, so no rows pass
 * from one test to the next. Two table-driven tests go a level lower: one calls dueDates with
 * plain dates and no database, the other asks ResultsHistory which days are overbooked. Several
 * tests also look at Table5 or DataSource5, because the open view has to agree with the stored
 * rows after success and failure alike.
 */
#include "DateText.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "PreScheduler.h"
#include "Query.h"
#include "ResultsHistory.h"
#include "SmallDisk.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QTest>

namespace {
using Rows = QList<QStringList>;

// Responsibilities as {member, equipment, kind, frequency}; results as {member, equipment, kind, stored date, hours}.
void load(TestDatabases& db, const Rows& responsibilities, const Rows& results)
{
    // An empty frequency text is stored as a null, not as an empty string, which is how the rows
    // below describe a kind that has no frequency.
    for (const auto& r : responsibilities)
        db.rows().addResponsibility(r.at(0), r.at(1), r.at(2), r.at(3).isEmpty() ? QVariant() : QVariant(r.at(3)));
    // The fifth element is optional: a result listed without hours is booked with 1 hour, far
    // below the workload limit, so the date tests are not disturbed by overbooked days.
    for (const auto& r : results)
        db.rows().addResult(r.at(0), r.at(1), r.at(2), r.at(3), r.value(4, "1").toDouble());
}

QStringList entries(const QString& member, const QString& equipment, const QString& kind, const QStringList& dates)
{
    // The list keeps the order of the dates given. Tests that compare it without sorting therefore
    // also check the order in which the run wrote its rows.
    QStringList rows;
    for (const auto& date : dates)
        rows << entry(member, equipment, kind, date);
    return rows;
}

QList<QDate> days(const QStringList& texts)
{
    // Both the expected dates and the overbooked days of the tables go through here, so those
    // tables can be written as text while the comparison is made on real dates.
    QList<QDate> dates;
    for (const auto& text : texts)
        dates << DateText::parse(text);
    return dates;
}

// Whether the engine can hold a value in a whole-number or date column at all.
bool serverRefuses(const Rows& responsibilities, const Rows& results)
{
    // Returns a bool and leaves the skipping to the caller, because QSKIP works by returning from
    // the function it stands in and would not end the test from inside a helper. On the other
    // engine nothing is refused, so every row of the table runs there.
    if (!onPostgresql())
        return false;
    for (const auto& r : responsibilities) {
        // A frequency such as "7.5" fails toInt and makes the server refuse the row, while "0" and
        // "-7" pass. An empty one is exempt since load stores it as a null.
        bool whole = false;
        r.at(3).toInt(&whole);
        if (!r.at(3).isEmpty() && !whole)
            return true;
    }
    for (const auto& r : results) {
        // Only texts that storedDay can read as a day count as storable; one unreadable date among
        // the results is enough to skip the whole data row.
        if (!DateText::storedDay(r.at(3)))
            return true;
    }
    return false;
}
} // namespace

// Qt Test calls a slot ending in _data first to fill the table for the slot of the same name, then
// runs that slot once per row. The pairs must keep matching names, or the test finds no data to
// fetch.
class TestPreScheduler : public QObject
{
    Q_OBJECT

private slots:
    void schedulesTheDueDates_data()
    {
        // QFETCH looks these columns up by name and type, and each row must stream its values in
        // this same order: responsibilities, results, selection, start, end, expected.
        QTest::addColumn<Rows>("responsibilities");
        QTest::addColumn<Rows>("results");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("expected");

        const Rows weekly{{"m1", "E1", "W", "7"}};
        // A selection has three positions, member, equipment and kind, and an empty text leaves
        // that position unrestricted. All three must be present because the test reads them with
        // at().
        const QStringList none{"", "", ""};
        // 04/28 plus 7 days gives 05/05, and each later date adds 7 more up to 05/26; the next,
        // 06/02, lies past the end.
        QTest::newRow("from the latest result, every 7 days")
            << weekly << Rows{{"m1", "E1", "W", "2011-04-28"}} << none << "2011/05/01"
            << "2011/05/31" << entries("m1", "E1", "W", {"2011/05/05", "2011/05/12", "2011/05/19", "2011/05/26"});
        QTest::newRow("no result: from the start")
            << weekly << Rows{} << none << "2011/05/01"
            << "2011/05/31"
            << entries("m1", "E1", "W", {"2011/05/01", "2011/05/08", "2011/05/15", "2011/05/22", "2011/05/29"});
        // 04/24 plus 7 is exactly 05/01, so a due date that falls on the start belongs to the
        // range.
        QTest::newRow("latest plus frequency on the start")
            << weekly << Rows{{"m1", "E1", "W", "2011-04-24"}} << none << "2011/05/01"
            << "2011/05/31"
            << entries("m1", "E1", "W", {"2011/05/01", "2011/05/08", "2011/05/15", "2011/05/22", "2011/05/29"});
        // 2010/01/08 would be the first due date, long past. The run then begins on the start
        // itself and does not keep to the weekday of the old result: 05/01 and 05/08, with 05/15
        // after the end.
        QTest::newRow("latest long before the start")
            << weekly << Rows{{"m1", "E1", "W", "2010-01-01"}} << none << "2011/05/01"
            << "2011/05/10" << entries("m1", "E1", "W", {"2011/05/01", "2011/05/08"});
        // 05/30 plus 7 is 06/06, after the end, so the responsibility is valid but gets no row at
        // all.
        QTest::newRow("latest plus frequency after the end")
            << weekly << Rows{{"m1", "E1", "W", "2011-05-30"}} << none << "2011/05/01"
            << "2011/05/31" << QStringList{};
        QTest::newRow("the newest of several results counts")
            << weekly
            << Rows{{"m1", "E1", "W", "2011-03-01"}, {"m1", "E1", "W", "2011-04-28"}, {"m1", "E1", "W", "2011-04-01"}}
            << none << "2011/05/01"
            << "2011/05/13" << entries("m1", "E1", "W", {"2011/05/05", "2011/05/12"});
        // Text order would put '2011/03/01' last of all: the calendar decides.
        QTest::newRow("the newest by the calendar, whatever the form")
            << weekly
            << Rows{{"m1", "E1", "W", "2011/03/01"}, {"m1", "E1", "W", "2011-04-28"}, {"m1", "E1", "W", "2011-05-05"}}
            << none << "2011/05/01"
            << "2011/05/31" << entries("m1", "E1", "W", {"2011/05/12", "2011/05/19", "2011/05/26"});
        // If the form with a time were passed over, 04/28 would be the newest and the dates would
        // be 05/05 and 05/12. Reading it as 04/30 gives 05/07 and 05/14, the latter on the end
        // date, which is included.
        QTest::newRow("a newest result with a time of day")
            << weekly << Rows{{"m1", "E1", "W", "2011-04-28"}, {"m1", "E1", "W", "2011-04-30 00:00:00"}} << none
            << "2011/05/01"
            << "2011/05/14" << entries("m1", "E1", "W", {"2011/05/07", "2011/05/14"});
        QTest::newRow("a newest result unpadded")
            << weekly << Rows{{"m1", "E1", "W", "2011-04-28"}, {"m1", "E1", "W", "2011/4/30"}} << none << "2011/05/01"
            << "2011/05/14" << entries("m1", "E1", "W", {"2011/05/07", "2011/05/14"});
        // The row exists but its empty date gives no day to count from, so the dates begin at the
        // start just as they do with no results.
        QTest::newRow("a result without a date is no result")
            << weekly << Rows{{"m1", "E1", "W", ""}} << none << "2011/05/01"
            << "2011/05/08" << entries("m1", "E1", "W", {"2011/05/01", "2011/05/08"});
        QTest::newRow("another kind's result does not count")
            << weekly << Rows{{"m1", "E1", "M", "2011-04-28"}} << none << "2011/05/01"
            << "2011/05/08" << entries("m1", "E1", "W", {"2011/05/01", "2011/05/08"});
        QTest::newRow("start after end") << weekly << Rows{} << none << "2011/05/31"
                                         << "2011/05/01" << QStringList{};
        QTest::newRow("one-day range on a due date")
            << weekly << Rows{{"m1", "E1", "W", "2011-04-28"}} << none << "2011/05/05"
            << "2011/05/05" << entries("m1", "E1", "W", {"2011/05/05"});
        QTest::newRow("across the year end")
            << weekly << Rows{} << none << "2011/12/20"
            << "2012/01/15" << entries("m1", "E1", "W", {"2011/12/20", "2011/12/27", "2012/01/03", "2012/01/10"});
        // 02/22 plus 7 is 02/29 in 2012; the next date, 03/07, is past the end.
        QTest::newRow("onto a leap day") << weekly << Rows{{"m1", "E1", "W", "2012-02-22"}} << none << "2012/02/01"
                                         << "2012/03/01" << entries("m1", "E1", "W", {"2012/02/29"});

        // Three responsibilities that differ in member, equipment and kind, so that each kind of
        // selection picks out a different subset. The 30-day one has a single date in the ten-day
        // range because its next would be 05/31.
        const Rows team{{"m1", "E1", "W", "7"}, {"m1", "E2", "M", "30"}, {"m2", "E3", "W", "7"}};
        const QString start = "2011/05/01";
        const QString end = "2011/05/10";
        const QStringList m1e1 = entries("m1", "E1", "W", {"2011/05/01", "2011/05/08"});
        const QStringList m1e2 = entries("m1", "E2", "M", {"2011/05/01"});
        const QStringList m2e3 = entries("m2", "E3", "W", {"2011/05/01", "2011/05/08"});
        QTest::newRow("no selection: every responsibility")
            << team << Rows{} << none << start << end << m1e1 + m1e2 + m2e3;
        QTest::newRow("a member") << team << Rows{} << QStringList{"m1", "", ""} << start << end << m1e1 + m1e2;
        QTest::newRow("an equipment") << team << Rows{} << QStringList{"", "E3", ""} << start << end << m2e3;
        QTest::newRow("a kind") << team << Rows{} << QStringList{"", "", "W"} << start << end << m1e1 + m2e3;
        QTest::newRow("all three") << team << Rows{} << QStringList{"m1", "E1", "W"} << start << end << m1e1;
        QTest::newRow("no responsibility matches")
            << team << Rows{} << QStringList{"m2", "E1", ""} << start << end << QStringList{};
        QTest::newRow("letter case of the selection counts")
            << team << Rows{} << QStringList{"M1", "", ""} << start << end << QStringList{};
        // Only m2 is planned, from its own result: 04/30 plus 7 is 05/07, and 05/14 is past the
        // end. m1's result must neither add rows nor shift these.
        QTest::newRow("a selection restricts the results read too")
            << team << Rows{{"m1", "E1", "W", "2011-04-28"}, {"m2", "E3", "W", "2011-04-30"}}
            << QStringList{"m2", "", ""} << start << end << entries("m2", "E3", "W", {"2011/05/07"});

        QTest::newRow("quote and Chinese in the selection")
            << Rows{{"O'Brien", "鍋爐01", "週檢", "7"}} << Rows{{"O'Brien", "鍋爐01", "週檢", "2011-04-30"}}
            << QStringList{"O'Brien", "鍋爐01", "週檢"} << start << end
            << entries("O'Brien", "鍋爐01", "週檢", {"2011/05/07"});

        // Without a positive frequency the dates would never advance: such a kind schedules nothing.
        QTest::newRow("frequency 0, negative or empty")
            << Rows{{"m1", "E1", "Z", "0"}, {"m1", "E2", "N", "-7"}, {"m1", "E3", "E", ""}, {"m2", "E4", "W", "7"}}
            << Rows{} << none << start << end << entries("m2", "E4", "W", {"2011/05/01", "2011/05/08"});
        // 7.5 becomes 8, giving 05/01 and 05/09, while 6.5 becomes 6, giving 05/01, 05/07 and
        // 05/13. Rounding half up would turn 6.5 into 7 and lose the third date.
        QTest::newRow("fractional frequency rounds half to even")
            << Rows{{"m1", "E1", "H", "7.5"}, {"m1", "E2", "L", "6.5"}} << Rows{} << none << start << "2011/05/14"
            << entries("m1", "E1", "H", {"2011/05/01", "2011/05/09"}) +
                   entries("m1", "E2", "L", {"2011/05/01", "2011/05/07", "2011/05/13"});
    }
    void schedulesTheDueDates()
    {
        QFETCH(Rows, responsibilities);
        QFETCH(Rows, results);
        QFETCH(QStringList, selection);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, expected);
        if (serverRefuses(responsibilities, results))
            QSKIP("the server's columns cannot hold these values");
        TestDatabases db;
        load(db, responsibilities, results);
        // A row from an earlier run, expected in none of the results: a run replaces the schedule
        // instead of adding to it, even when it plans nothing.
        db.rows().addSchedule("old", "run", "k", "2011/01/01");

        const PreScheduleOutcome outcome =
            preSchedule(db.data(), {selection.at(0), selection.at(1), selection.at(2)}, start, end);

        // Both sides are sorted because this test is about which rows are written, not their
        // order.
        QCOMPARE(sorted(db.rows().inSchedule()), sorted(expected));
        QCOMPARE(outcome.rowsWritten, int(expected.size()));
        // The view is open again and shows the new pre-schedule.
        QVERIFY(db.data().Table5.isOpen());
        QCOMPARE(db.data().DataSource5.rowCount(), int(expected.size()));
    }

    // A kind without a positive frequency schedules nothing, and the outcome names it once, with its frequency,
    // so that the planner can be told which kinds were skipped and why.
    void kindsWithoutAPositiveFrequencyAreNamed()
    {
        // Z belongs to two responsibilities yet may appear once in the list. The names are
        // compared in order, so kinds must be reported as first met, and the null frequency shows
        // as an empty text after the equals sign. The two rows written come from W alone, on 05/01
        // and 05/08.
        TestDatabases db;
        db.rows().addResponsibility("m1", "E1", "Z", 0);
        db.rows().addResponsibility("m2", "E2", "Z", 0);
        db.rows().addResponsibility("m1", "E3", "N", -7);
        db.rows().addResponsibility("m1", "E4", "E", QVariant());
        db.rows().addResponsibility("m2", "E5", "W", 7);
        const auto outcome = preSchedule(db.data(), {}, "2011/05/01", "2011/05/08");
        QCOMPARE(outcome.rowsWritten, 2);
        QStringList skipped;
        for (const SkippedKind& kind : outcome.skippedKinds)
            skipped << kind.kind + '=' + kind.frequency;
        QCOMPARE(skipped, (QStringList{"Z=0", "N=-7", "E="}));
    }

    // The same responsibility reached through two join rows must not be written twice.
    void aResponsibilityReachedTwiceIsWrittenOnce()
    {
        TestDatabases db;
        db.rows().addResponsibility("m1", "E1", "W", 7);
        db.rows().addResponsibility("m1", "E1", "M", 30);
        // A second item row for E1 and W makes the join return that responsibility twice.
        db.shared().execute("INSERT INTO Check_Item (Item_ID, Item_check) VALUES ('E1', 'W')");
        const auto outcome = preSchedule(db.data(), {}, "2011/05/01", "2011/05/14");
        // This count is of join rows: W twice and M once. The rows written are also 3, but for
        // another reason: W on 05/01 and 05/08 and M on 05/01. Writing the repeated W again would
        // make them 5.
        QCOMPARE(outcome.responsibilities, 3);
        QCOMPARE(outcome.rowsWritten, 3);
        QCOMPARE(sorted(db.rows().inSchedule()), sorted(entries("m1", "E1", "W", {"2011/05/01", "2011/05/08"}) +
                                                        entries("m1", "E1", "M", {"2011/05/01"})));
    }

    // The date stepping, on its own: the workload check moves a date one day on while the day is overbooked.
    void movesADateOnWhileItsDayIsOverbooked_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QStringList>("overbooked");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("dates");
        // 05/01 is full, so the date becomes 05/02 and the following one is 05/09; 05/16 is past
        // the end.
        QTest::newRow("an overbooked day moves it a day")
            << 7 << "" << QStringList{"2011/05/01"} << "2011/05/10" << QStringList{"2011/05/02", "2011/05/09"};
        // The date passes 05/01 and 05/02 and settles on 05/03. The full 05/04 is never reached,
        // since the next step goes to 05/10, beyond the end.
        QTest::newRow("several overbooked days in a row")
            << 7 << "" << QStringList{"2011/05/01", "2011/05/02", "2011/05/04"} << "2011/05/07"
            << QStringList{"2011/05/03"};
        // The end is compared with the date before it is moved: 05/01 is within the range, so its
        // replacement 05/02 stays although the range is over.
        QTest::newRow("a moved date past the end is still written")
            << 7 << "" << QStringList{"2011/05/01"} << "2011/05/01" << QStringList{"2011/05/02"};
        // 05/08 moves to 05/09, and 7 days from there is 05/16. Stepping from the unmoved date
        // would give 05/15.
        QTest::newRow("the next step starts from the moved date")
            << 7 << "" << QStringList{"2011/05/08"} << "2011/05/20"
            << QStringList{"2011/05/01", "2011/05/09", "2011/05/16"};
        QTest::newRow("overbooked days before the first date do not count")
            << 7 << "2011/04/28" << QStringList{"2011/05/01", "2011/05/04"} << "2011/05/12"
            << QStringList{"2011/05/05", "2011/05/12"};
        // A zero step would never get past the end, so dueDates itself must return an empty list,
        // whatever its callers check.
        QTest::newRow("no positive frequency, no dates") << 0 << "" << QStringList{} << "2011/05/31" << QStringList{};
    }
    void movesADateOnWhileItsDayIsOverbooked()
    {
        QFETCH(int, frequency);
        QFETCH(QString, latest);
        QFETCH(QStringList, overbooked);
        QFETCH(QString, end);
        QFETCH(QStringList, dates);
        // An empty text stands for a responsibility with no result, passed on as nullopt so that
        // the stepping begins at the start date.
        const std::optional<QDate> latestDay =
            latest.isEmpty() ? std::nullopt : std::optional<QDate>(DateText::parse(latest));
        QCOMPARE(dueDates(frequency, latestDay, QDate(2011, 5, 1), DateText::parse(end), days(overbooked)),
                 days(dates));
    }

    // Hours booked on a day add up over every form its date is written in, rounded half to even before the limit.
    void findsTheOverbookedDaysWhateverTheDateForm_data()
    {
        // The limit must be exceeded, not just reached, and the hours are rounded first: 30.5
        // becomes the even 30 and stays within it, 30.6 becomes 31 and does not. Forms of one day
        // are summed before that, as 20 + 15 = 35 or 16 + 16 = 32, where neither booking alone
        // would be over.
        QTest::addColumn<Rows>("bookings"); // {stored date, hours}
        QTest::addColumn<QStringList>("overbooked");
        QTest::newRow("31 hours") << Rows{{"2011-05-01", "31"}} << QStringList{"2011/05/01"};
        QTest::newRow("exactly 30") << Rows{{"2011-05-01", "30"}} << QStringList{};
        QTest::newRow("30.5 rounds to 30") << Rows{{"2011-05-01", "30.5"}} << QStringList{};
        QTest::newRow("30.6 rounds to 31") << Rows{{"2011-05-01", "30.6"}} << QStringList{"2011/05/01"};
        // 40 hours are well over the limit, but the history is asked from 05/01 onwards, so the
        // day before is not reported.
        QTest::newRow("before the start") << Rows{{"2011-04-30", "40"}} << QStringList{};
        QTest::newRow("added over two forms")
            << Rows{{"2011-05-02", "20"}, {"2011/05/02", "15"}} << QStringList{"2011/05/02"};
        QTest::newRow("added over odd forms")
            << Rows{{"2011-05-03 08:00:00", "16"}, {"2011/5/3", "16"}, {"2011-05-04", "31"}}
            << QStringList{"2011/05/03", "2011/05/04"};
    }
    void findsTheOverbookedDaysWhateverTheDateForm()
    {
        QFETCH(Rows, bookings);
        QFETCH(QStringList, overbooked);
        TestDatabases db;
        for (const auto& booking : bookings)
            db.rows().addResult("m1", "E1", "W", booking.at(0), booking.at(1).toDouble());
        // Booked on the very day that most rows use, so mixing up the kinds would make 05/01
        // overbooked even where the expected list is empty.
        db.rows().addResult("m1", "E1", "OTHER", "2011-05-01", 99); // another kind's hours do not count
        ResultsHistory history(db.data().Query2, db.data().Query4, {}, QDate(2011, 5, 1));
        // The days are collected in the order the history holds them and compared unsorted, so
        // they have to come out in calendar order.
        QList<QDate> found;
        for (const auto& [day, hours] : history.of({"m1", "E1", "W"}).overbooked) {
            found << day;
            QVERIFY(hours > ResultsHistory::kWorkloadLimitHours);
        }
        QCOMPARE(found, days(overbooked));
    }

    void aDateTextThatIsNoDateStopsBeforeAnythingIsTouched_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("quoted");
        // One row for each end of the range, since both texts must be read before the run starts.
        // The second looks like a date but names a day February does not have.
        QTest::newRow("start") << "abc"
                               << "2011/05/31"
                               << "\"abc\"";
        QTest::newRow("end") << "2011/05/01"
                             << "2011/02/30"
                             << "\"2011/02/30\"";
    }
    void aDateTextThatIsNoDateStopsBeforeAnythingIsTouched()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, quoted);
        TestDatabases db;
        db.rows().addResponsibility("m1", "E1", "W", 7);
        db.rows().addSchedule("kept", "E", "K", "2011/01/01");
        const QString message = errorMessageOf([&] { preSchedule(db.data(), {}, start, end); });
        QVERIFY2(message.contains(quoted), qPrintable(message));
        // The earlier row must survive untouched: the old schedule may be cleared only after both
        // dates have been read.
        QCOMPARE(db.rows().inSchedule(), QStringList{entry("kept", "E", "K", "2011/01/01")});
    }

    // A failure part-way keeps the rows written before it, and the report and the view both show them.
    void aFailurePartWaySaysWhatThePreScheduleHolds()
    {
        SKIP_ON_POSTGRESQL("a date column on the server holds only dates");
        TestDatabases db;
        db.rows().addResponsibility("m1", "E1", "W", 7);
        db.rows().addResponsibility("m2", "E2", "W", 7);
        // The unreadable date belongs to the second responsibility, so m1's two rows are already
        // written when the run comes to it.
        db.rows().addResult("m2", "E2", "W", "soon");
        db.rows().addSchedule("old", "E", "K", "2011/01/01");
        const QString message = errorMessageOf([&] { preSchedule(db.data(), {}, "2011/05/01", "2011/05/10"); });
        QVERIFY2(message.contains("m2 / E2 / W") && message.contains("\"soon\"") &&
                     message.contains("now holds the 2 rows written before the failure"),
                 qPrintable(message));
        // The row of the previous run is gone and m1's rows stand in writing order. A failure of
        // this sort does not bring the old schedule back, unlike the full disk further down.
        QCOMPARE(db.rows().inSchedule(), entries("m1", "E1", "W", {"2011/05/01", "2011/05/08"}));
        QVERIFY(db.data().Table5.isOpen());
        QCOMPARE(modelRows(db.data().DataSource5).size(), 2);
    }

    void aFrequencyThatIsNoNumberNamesTheKindAndTheResponsibility()
    {
        SKIP_ON_POSTGRESQL("a whole-number column on the server holds only whole numbers");
        TestDatabases db;
        // The text is stored as it is and is met only when the run reads the frequency; the
        // message must then lead the planner to the kind as well as to the member and equipment.
        db.rows().addResponsibility("m1", "E1", "K1", "abc");
        const QString message = errorMessageOf([&] { preSchedule(db.data(), {}, "2011/05/01", "2011/05/10"); });
        QVERIFY2(message.contains("kind \"K1\"") && message.contains("m1 / E1") && message.contains("\"abc\""),
                 qPrintable(message));
    }

    // The local disk fills up: the run's transaction rolls back, the previous pre-schedule comes back, and the
    // report and the view say so, so that "儲存" cannot publish old rows unseen.
    void aRunThatCannotBeStoredLeavesThePreviousPreScheduleInSight()
    {
        SmallDisk disk(512);
        // Without such a disk the failure cannot be provoked, so the test is skipped with the
        // reason instead of failing.
        if (!disk.available())
            QSKIP(qPrintable(disk.whyNot()));
        TestDatabases db;
        QFile ini(db.folder() + "/small.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        db.configurationFile();
        QFile base(db.folder() + "/databases.ini");
        QVERIFY(base.open(QIODevice::ReadOnly));
        // Only the local database moves to the small disk; the other settings are copied as they
        // are. The replacement depends on the exact text of the path line: if that text changes,
        // nothing is replaced and the run would not meet the full disk.
        ini.write(base.readAll().replace("path = Local_DB.db", "path = " + disk.path("local.db").toUtf8()));
        // Closing writes out what is still buffered, which has to happen before AliasResolver
        // reads the file by name.
        ini.close();
        // With no results and a frequency of 1, each of the 300 responsibilities is due on all 365
        // days of 2011. That makes 109,500 rows, so the run needs much more room than the 100 rows
        // it replaces.
        for (int i = 0; i < 300; ++i)
            db.rows().addResponsibility(QString("m%1").arg(i), QString("E%1").arg(i), "W", 1);
        // This object is a temporary, destroyed at the end of the statement, so it no longer
        // exists when DataModule is built on the same database path.
        Database(sqliteAlias("Local_DB", disk.path("local.db"), true));
        DataModule data(AliasResolver::fromFile(ini.fileName()));
        Database& local = data.localDb;
        for (int i = 0; i < 100; ++i)
            local.execute(
                "INSERT INTO Check_Schedule (Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE) VALUES ('old', 'E', 'K', ?)",
                {dateOfDay(i)});
        // Filled only once the old rows are stored, so that the setup succeeds and the run is what
        // meets the lack of space.
        disk.fill();

        const QString message = errorMessageOf([&] { preSchedule(data, {}, "2011/01/01", "2011/12/31"); });
        // Space is released before the first check, because a failing QVERIFY2 returns at once and
        // would skip this line.
        disk.free();
        QVERIFY2(message.contains("still holds the 100 rows of the previous run"), qPrintable(message));
        QVERIFY2(message.contains("disk is full"), qPrintable(message));
        QVERIFY(data.Table5.isOpen());
        // 100 is the number of old rows inserted above: the view shows the restored schedule, with
        // nothing of the failed run in it.
        QCOMPARE(data.DataSource5.rowCount(), 100);
    }

    void aRunStoppedByItsCallerKeepsWhatItWroteAndShowsIt()
    {
        TestDatabases db;
        db.rows().addResponsibility("m1", "E1", "W", 7);
        db.rows().addResponsibility("m2", "E2", "W", 7);
        db.rows().addResponsibility("m3", "E3", "W", 7);
        QList<std::pair<int, int>> calls;
        // The callback receives how many responsibilities are done and how many there are, and its
        // answer decides whether to go on. It says yes after the first and no after the second, so
        // a third call would show up in the recorded list.
        const auto outcome = preSchedule(db.data(), {}, "2011/05/01", "2011/05/07", [&](int done, int total) {
            calls << std::pair{done, total};
            return done < 2;
        });
        QVERIFY(outcome.stopped);
        QCOMPARE(outcome.done, 2);
        // The range ends on 05/07, one day before a second weekly date, so each finished
        // responsibility has exactly one row and the two counts agree.
        QCOMPARE(outcome.rowsWritten, 2);
        QCOMPARE(calls, (QList<std::pair<int, int>>{{1, 3}, {2, 3}}));
        QCOMPARE(db.rows().inSchedule(),
                 (QStringList{entry("m1", "E1", "W", "2011/05/01"), entry("m2", "E2", "W", "2011/05/01")}));
        QVERIFY(db.data().Table5.isOpen());
    }
};

// The moc include has to stay below the class: it holds the code generated for Q_OBJECT, which
// needs the full class definition, and that exists only in this source.
REGISTER_TEST(TestPreScheduler)

#include "TestPreScheduler.moc"
