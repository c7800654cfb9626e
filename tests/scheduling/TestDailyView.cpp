/*
 * Tests the daily table as a view: which rows a filter lets through, what becomes of an edit
 * pending when the filter is applied, and which colour a row gets from the recorded results. The
 * filter tests store rows through TestDatabases, set up DataSource6 with dailyView, call
 * applyDailyFilter and compare the model's rows with entry() texts. The colour tests ask
 * RecordedResults through an expression added to the view's query and by single lookups, and both
 * ways must agree.
 */
#include "DailyFilter.h"
#include "DateText.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "RecordedResults.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QSet>
#include <QTest>

namespace {
using Rows = QList<QStringList>; // {member, equipment, kind, date text}

// Each row must hold four texts in the order given for Rows, since at() requires a valid index.
void addDailyRows(TestDatabases& db, const Rows& rows)
{
    for (const auto& r : rows)
        db.rows().addDaily(r.at(0), r.at(1), r.at(2), r.at(3));
}

// The daily view as the window sets it up.
DataSource& dailyView(DataModule& data)
{
    DataSource& view = data.DataSource6;
    // The edit tests address cells by their position in kDailyColumns: 0 to 3 are member,
    // equipment, kind and date.
    view.setColumns(kDailyColumns);
    view.setEditable(true);
    return view;
}

// The daily view opened as the window opens it, and the colour of each of its rows as the grid asks for it.
QList<DailyRowState> viewColours(DataModule& data, RecordedResults& done)
{
    DataSource& view = dailyView(data);
    // Set before Table6 is opened, so that the query brings the answer along with each row. The
    // lambda holds done and data by reference and may be called only while both exist.
    view.setExtraExpressions([&] { return QStringList{done.doneExpression(data.Table6)}; });
    data.Table3.open();
    data.Table6.open();
    QList<DailyRowState> states;
    for (int row = 0; row < view.rowCount(); ++row)
        states << done.stateOfRow(view, row);
    return states;
}

} // namespace

class TestDailyView : public QObject
{
    Q_OBJECT

private slots:
    void showsTheRowsTheFilterLetThrough_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("expected");

        // Both ends belong to the range: onStart and onEnd lie exactly on them, while the stored
        // rows of 2011/04/30 and 2011/06/01 fall one day outside and appear only with the wider
        // dates.
        const QString start = "2011/05/01";
        const QString end = "2011/05/31";
        const QStringList none{"", "", ""};
        const QString onStart = entry("m1", "E1", "W", "2011/05/01");
        const QString m1e2 = entry("m1", "E2", "M", "2011/05/10");
        const QString m2e1 = entry("m2", "E1", "M", "2011/05/15");
        const QString chinese = entry("O'Brien", "鍋爐01", "週檢", "2011/05/20");
        const QString orText = entry("x' OR '1'='1", "E9", "W", "2011/05/21");
        const QString comment = entry("' OR 1=1 --", "E8", "W", "2011/05/22");
        const QString onEnd = entry("m2", "E3", "W", "2011/05/31");
        const QStringList may{onStart, m1e2, m2e1, chinese, orText, comment, onEnd};

        QTest::newRow("no selection: the dates alone, both ends shown") << none << start << end << may;
        QTest::newRow("wider dates") << none << "2011/01/01"
                                     << "2011/12/31"
                                     << QStringList{entry("m1", "E1", "W", "2011/04/30")} + may +
                                            QStringList{entry("m1", "E1", "W", "2011/06/01")};
        QTest::newRow("one day, the end") << none << end << end << QStringList{onEnd};
        // A range turned round gives an empty view, not an error: no date is both at least
        // 2011/05/31 and at most 2011/05/01.
        QTest::newRow("start later than end") << none << end << start << QStringList{};
        QTest::newRow("a member") << QStringList{"m1", "", ""} << start << end << QStringList{onStart, m1e2};
        QTest::newRow("an equipment") << QStringList{"", "E1", ""} << start << end << QStringList{onStart, m2e1};
        QTest::newRow("a kind") << QStringList{"", "", "M"} << start << end << QStringList{m1e2, m2e1};
        QTest::newRow("all three") << QStringList{"m1", "E1", "W"} << start << end << QStringList{onStart};
        QTest::newRow("letter case counts") << QStringList{"M1", "", ""} << start << end << QStringList{};
        QTest::newRow("quote and Chinese values")
            << QStringList{"O'Brien", "鍋爐01", "週檢"} << start << end << QStringList{chinese};
        // Values are compared whole: text that reads like a condition matches only a row holding it.
        QTest::newRow("x' OR '1'='1") << QStringList{"x' OR '1'='1", "", ""} << start << end << QStringList{orText};
        QTest::newRow("' OR 1=1 -- held by a row")
            << QStringList{"' OR 1=1 --", "", ""} << start << end << QStringList{comment};
        // No row holds this text, so the empty view shows that it was compared as a value; as part
        // of the SQL text it would have made a condition that is true for every row.
        QTest::newRow("' OR ''=' held by no row") << QStringList{"", "' OR ''='", ""} << start << end << QStringList{};
    }
    void showsTheRowsTheFilterLetThrough()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, expected);
        TestDatabases db;
        // Stored out of date order: the view orders them.
        addDailyRows(db, {{"m2", "E3", "W", "2011/05/31"},
                          {"m1", "E1", "W", "2011/06/01"},
                          {"m1", "E1", "W", "2011/05/01"},
                          {"m1", "E2", "M", "2011/05/10"},
                          {"O'Brien", "鍋爐01", "週檢", "2011/05/20"},
                          {"m1", "E1", "W", "2011/04/30"},
                          {"m2", "E1", "M", "2011/05/15"},
                          {"x' OR '1'='1", "E9", "W", "2011/05/21"},
                          {"' OR 1=1 --", "E8", "W", "2011/05/22"}});
        DataModule& data = db.data();
        DataSource& view = dailyView(data);

        applyDailyFilter(data, {selection.at(0), selection.at(1), selection.at(2)}, start, end);

        // Nothing in the test opens Table6; applyDailyFilter has to do so along with setting the
        // filter.
        QVERIFY(data.Table6.isOpen());
        QCOMPARE(modelRows(view), expected);
    }

    // A printout's title tells the query from the view's filter, whatever the planner typed since.
    void theQueryIsToldFromItsFilter_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::newRow("no selection") << QStringList{"", "", ""};
        QTest::newRow("a member") << QStringList{"m1", "", ""};
        QTest::newRow("an equipment") << QStringList{"", "鍋爐01", ""};
        QTest::newRow("a kind") << QStringList{"", "", "週檢"};
        QTest::newRow("all three, one with a quote") << QStringList{"O'Brien", "E1", "W"};
    }
    void theQueryIsToldFromItsFilter()
    {
        QFETCH(QStringList, selection);
        const Selection chosen{selection.at(0), selection.at(1), selection.at(2)};
        // A round trip: dailyFilter turns the selection and dates into conditions, and
        // dailyQueryOf has to read the same selection and dates back out of them.
        const auto query = dailyQueryOf(dailyFilter(chosen, "2011/05/01", "2011/05/31"));
        QVERIFY(query);
        // The outer parentheses keep the commas of the braced list from being taken as separators
        // of the macro's arguments.
        QCOMPARE((QStringList{query->selection.member, query->selection.equipment, query->selection.kind}), selection);
        QCOMPARE(query->startText, QString("2011/05/01"));
        QCOMPARE(query->endText, QString("2011/05/31"));
    }

    void anotherFilterTellsNoQuery_data()
    {
        using Comparison = FilterCondition::Comparison;
        QTest::addColumn<TableFilter>("filter");
        // Each case departs from a range with its start first: bounds missing, bounds swapped, a
        // field of another table, or one field compared twice. A filter that fits only in part
        // must give no query at all, since a title built from it would tell of other rows than
        // those shown.
        const FilterCondition from{"Daily_DATE", Comparison::AtLeast, "2011/05/01"};
        const FilterCondition to{"Daily_DATE", Comparison::AtMost, "2011/05/31"};
        QTest::newRow("none") << TableFilter{};
        QTest::newRow("a start alone") << TableFilter{from};
        QTest::newRow("the range turned round") << TableFilter{to, from};
        QTest::newRow("another field") << TableFilter{from, to, {"Results_MEMBER", Comparison::Equal, "m1"}};
        QTest::newRow("a member twice") << TableFilter{
            from, to, {"Daily_MEMBER", Comparison::Equal, "m1"}, {"Daily_MEMBER", Comparison::Equal, "m2"}};
    }
    void anotherFilterTellsNoQuery()
    {
        QFETCH(TableFilter, filter);
        QVERIFY(!dailyQueryOf(filter));
    }

    // The view shows m1's rows of May; the edit is left pending on its first row or on a new row (row -1).
    void aPendingEditIsSettledBeforeTheRefresh_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("edits"); // one value per column, empty for none
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("expectedShown");

        const QString first = entry("m1", "E1", "W", "2011/05/01");
        const QString second = entry("m1", "E2", "W", "2011/05/02");
        const QString other = entry("m2", "E3", "W", "2011/05/03");
        QTest::newRow("edited, still matching")
            << 0 << QStringList{"", "E9", "", ""} << QStringList{entry("m1", "E9", "W", "2011/05/01"), second, other}
            << QStringList{entry("m1", "E9", "W", "2011/05/01"), second};
        QTest::newRow("edited, no longer matching: stored, not shown")
            << 0 << QStringList{"m2", "", "", ""} << QStringList{entry("m2", "E1", "W", "2011/05/01"), second, other}
            << QStringList{second};
        QTest::newRow("edited date: shown in date order")
            << 0 << QStringList{"", "", "", "2011/05/20"}
            << QStringList{entry("m1", "E1", "W", "2011/05/20"), second, other}
            << QStringList{second, entry("m1", "E1", "W", "2011/05/20")};
        // Has the same date as first and is shown after it, so the expected order also covers rows
        // that share a date; here the order of storing and the order of equipment both put E5
        // after E1.
        const QString added = entry("m1", "E5", "M", "2011/05/01");
        QTest::newRow("new row filled in")
            << -1 << QStringList{"m1", "E5", "M", "2011/05/01"} << QStringList{first, second, other, added}
            << QStringList{first, added, second};
        // With every edit empty no cell is set, so the appended row is still untouched when the
        // filter is applied; it must vanish without reaching the table.
        QTest::newRow("new row left unchanged: dropped")
            << -1 << QStringList{"", "", "", ""} << QStringList{first, second, other} << QStringList{first, second};
    }
    void aPendingEditIsSettledBeforeTheRefresh()
    {
        QFETCH(int, row);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expectedShown);
        TestDatabases db;
        addDailyRows(
            db, {{"m1", "E1", "W", "2011/05/01"}, {"m1", "E2", "W", "2011/05/02"}, {"m2", "E3", "W", "2011/05/03"}});
        DataModule& data = db.data();
        DataSource& view = dailyView(data);
        const Selection m1{"m1", "", ""};
        applyDailyFilter(data, m1, "2011/05/01", "2011/05/31");
        QCOMPARE(modelRows(view).size(), 2);
        // Row 0 is the first by date, E1 of 2011/05/01; for a negative row the edits go to the
        // index that appendNewRow returns.
        const int edited = row < 0 ? view.appendNewRow() : row;
        for (int column = 0; column < edits.size(); ++column) {
            if (!edits.at(column).isEmpty())
                QVERIFY(view.setData(view.index(edited, column), edits.at(column)));
        }
        // Holds even for the appended row in which no cell was set. Without a pending edit the
        // next applyDailyFilter would have nothing to settle and the test would prove nothing.
        QVERIFY(view.isEditing());

        // The same filter is applied again, so any change in what is shown comes from the settled
        // edit, which has to be stored before the rows are read anew.
        applyDailyFilter(data, m1, "2011/05/01", "2011/05/31");

        QVERIFY(!view.isEditing());
        // The stored rows are sorted on both sides because their order in the table does not
        // matter here; the shown rows are compared as they come, since their order is part of the
        // check.
        QCOMPARE(sorted(db.rows().inDaily()), sorted(stored));
        QCOMPARE(modelRows(view), expectedShown);
    }

    // When the pending edit cannot be stored, applyDailyFilter has to throw before it changes
    // anything: the old filter, the shown rows and the edit itself all stay. The planner can then
    // cancel the edit and apply the new filter, which the last lines do.
    void anEditThatCannotBeStoredKeepsThePreviousFilter()
    {
        TestDatabases db;
        addDailyRows(
            db, {{"m1", "E1", "W", "2011/05/01"}, {"m1", "E2", "W", "2011/05/02"}, {"m2", "E3", "W", "2011/05/03"}});
        DataModule& data = db.data();
        DataSource& view = dailyView(data);
        applyDailyFilter(data, {"m1", "", ""}, "2011/05/01", "2011/05/31");
        const TableFilter before = data.Table6.filter();
        const QStringList shownBefore = modelRows(view);
        // Row 0 is E1 of 2011/05/01. The change to E9 is still only in the view, so the DELETE
        // below finds the stored row under E1.
        QVERIFY(view.setData(view.index(0, 1), "E9"));
        // Another desktop deletes the row meanwhile.
        db.shared().execute("DELETE FROM Check_Daily WHERE Daily_EQMT = 'E1'");

        const QString message = errorMessageOf([&] {
            applyDailyFilter(data, {"m2", "", ""}, "2011/01/01", "2011/12/31");
        });
        QVERIFY2(message.contains("no longer exists"), qPrintable(message));
        QVERIFY(data.Table6.filter() == before);
        QVERIFY(view.isEditing());
        // Still two rows, although one of them is gone from the table: the view was not read
        // again.
        QCOMPARE(view.rowCount(), int(shownBefore.size()));

        // Once the edit is given up the new filter applies.
        view.cancel();
        applyDailyFilter(data, {"m2", "", ""}, "2011/01/01", "2011/12/31");
        QCOMPARE(modelRows(view), QStringList{entry("m2", "E3", "W", "2011/05/03")});
    }

    void coloursARowByItsResult_data()
    {
        QTest::addColumn<Rows>("results"); // {member, equipment, kind, stored date}
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<DailyRowState>("expected");

        // Results carry dates with dashes and daily rows dates with slashes, so even the plain
        // match of "2011-05-02" and "2011/05/02" needs both to be read as days.
        const Rows result{{"m1", "E1", "W", "2011-05-02"}};
        QTest::newRow("result on the same date")
            << result << QStringList{"m1", "E1", "W", "2011/05/02"} << DailyRowState::Done;
        QTest::newRow("result on another date")
            << result << QStringList{"m1", "E1", "W", "2011/05/03"} << DailyRowState::Planned;
        QTest::newRow("another kind's result")
            << result << QStringList{"m1", "E1", "M", "2011/05/02"} << DailyRowState::Planned;
        QTest::newRow("letter case differs")
            << result << QStringList{"m1", "e1", "W", "2011/05/02"} << DailyRowState::Planned;
        // The missing equipment decides before any result does: the stored result matches the row
        // in full, and yet the row is Ordinary and not Done.
        QTest::newRow("no equipment, even with a matching result")
            << Rows{{"m1", "", "W", "2011-05-02"}} << QStringList{"m1", "", "W", "2011/05/02"}
            << DailyRowState::Ordinary;
        QTest::newRow("unpadded date text")
            << result << QStringList{"m1", "E1", "W", "2011/5/2"} << DailyRowState::Done;
        // This case and the next have dates that name no day: "soon", and 2011/02/30, which
        // counted on past the 28 days of that February would land on 2011/03/02, the very date of
        // its result. Both rows stay Planned.
        QTest::newRow("date text that is no date")
            << result << QStringList{"m1", "E1", "W", "soon"} << DailyRowState::Planned;
        // No day rolls over into the next month.
        QTest::newRow("day that does not exist")
            << Rows{{"m1", "E1", "W", "2011-03-02"}} << QStringList{"m1", "E1", "W", "2011/02/30"}
            << DailyRowState::Planned;
        QTest::newRow("quote and Chinese values")
            << Rows{{"O'Brien", "鍋爐01", "週檢", "2011-05-02"}}
            << QStringList{"O'Brien", "鍋爐01", "週檢", "2011/05/02"} << DailyRowState::Done;
        // Other tools write the result's date in other forms; the calendar day decides.
        QTest::newRow("result as date text") << Rows{{"m1", "E1", "W", "2011/05/02"}}
                                             << QStringList{"m1", "E1", "W", "2011/05/02"} << DailyRowState::Done;
        QTest::newRow("result with a time of day") << Rows{{"m1", "E1", "W", "2011-04-30 00:00:00"}}
                                                   << QStringList{"m1", "E1", "W", "2011/04/30"} << DailyRowState::Done;
        QTest::newRow("result with T and minutes") << Rows{{"m1", "E1", "W", "2011-04-30T08:00"}}
                                                   << QStringList{"m1", "E1", "W", "2011/04/30"} << DailyRowState::Done;
        QTest::newRow("result unpadded") << Rows{{"m1", "E1", "W", "2011/4/30"}}
                                         << QStringList{"m1", "E1", "W", "2011/04/30"} << DailyRowState::Done;
        // The results lie one day before and one day after 2011/04/30, the first of them unpadded;
        // only a result on the day itself may count.
        QTest::newRow("odd result on another day")
            << Rows{{"m1", "E1", "W", "2011/4/29"}, {"m1", "E1", "W", "2011-05-01"}}
            << QStringList{"m1", "E1", "W", "2011/04/30"} << DailyRowState::Planned;
    }
    // Both ways to the answer: the engine's, with the rows of the view, and the lookup one by one.
    void coloursARowByItsResult()
    {
        QFETCH(Rows, results);
        QFETCH(QStringList, row);
        QFETCH(DailyRowState, expected);
        TestDatabases db;
        for (const auto& r : results)
            db.rows().addResult(r.at(0), r.at(1), r.at(2), r.at(3));
        db.rows().addDaily(row.at(0), row.at(1), row.at(2), row.at(3));
        RecordedResults done(db.data().Table3);
        // No filter is set here, so the view shows just the one row added above and the list holds
        // one colour.
        QCOMPARE(viewColours(db.data(), done), QList<DailyRowState>{expected});
        QCOMPARE(done.stateOf(row.at(0), row.at(1), row.at(2), row.at(3)), expected);
    }

    // A table of another tool in the shared file, whatever dates it holds, changes no colour.
    void anUnrelatedTableChangesNoColour()
    {
        SKIP_ON_POSTGRESQL("about a SQLite file holding other tables");
        TestDatabases db;
        // A DATE column with a slashed text now sits in the same file as the results, whose date
        // has dashes. How the results' dates are read must not depend on it.
        db.shared().execute("CREATE TABLE Audit (At DATE)");
        db.shared().execute("INSERT INTO Audit VALUES ('2011/01/01')");
        db.rows().addResult("m", "E", "K", "2011-05-05");
        db.rows().addDaily("m", "E", "K", "2011/05/05");
        RecordedResults done(db.data().Table3);
        QCOMPARE(viewColours(db.data(), done), QList<DailyRowState>{DailyRowState::Done});
    }

    // Painting must not fail while the results cannot be read.
    void aFailedLookupLeavesTheRowPlanned()
    {
        TestDatabases db;
        db.rows().addResult("m1", "E1", "W", "2011-05-02");
        // A matching result was stored first, so a lookup that worked would say Done; Planned can
        // only come from the failed query, whose error stateOf must not pass on.
        db.shared().execute("DROP TABLE Check_Results");
        RecordedResults done(db.data().Table3);
        QCOMPARE(done.stateOf("m1", "E1", "W", "2011/05/02"), DailyRowState::Planned);
    }

    // RecordedResults remembers an answer once given, Planned as well as Done, so a result
    // recorded afterwards shows only once forget() has been called.
    void anAnswerIsKeptUntilForgotten()
    {
        TestDatabases db;
        db.data().Table3.open();
        RecordedResults done(db.data().Table3);
        QCOMPARE(done.stateOf("m1", "E1", "W", "2011/05/02"), DailyRowState::Planned);
        db.rows().addResult("m1", "E1", "W", "2011-05-02");
        db.rows().addResult("m1", "E2", "W", "2011-05-02");

        QCOMPARE(done.stateOf("m1", "E1", "W", "2011/05/02"), DailyRowState::Planned);
        // Another row is looked up afresh.
        QCOMPARE(done.stateOf("m1", "E2", "W", "2011/05/02"), DailyRowState::Done);
        done.forget();
        QCOMPARE(done.stateOf("m1", "E1", "W", "2011/05/02"), DailyRowState::Done);
    }

    // Many rows share each date, and rows are read a page at a time: every matching row comes once, in date order.
    void showsALargeFilteredTableInDateOrder()
    {
        TestDatabases db;
        QSet<QString> expected; // equipment, unique per row
        // One transaction for all 20000 inserts, as a commit for each row would make the setup
        // slow.
        db.rows().inOneTransaction([&] {
            for (int i = 0; i < 20000; ++i) {
                // Since 50 is a multiple of 5, the member depends on the day alone: days divisible
                // by 5 are all m2's, the others all m1's, each with 400 rows. Of days 10 to 29,
                // four (10, 15, 20, 25) are m2's, which leaves 16 days and 6400 expected rows.
                const int day = i % 50; // rows stored out of date order
                const QString member = i % 5 == 0 ? "m2" : "m1";
                const QString equipment = QStringLiteral("E%1").arg(i);
                db.rows().addDaily(member, equipment, "W", dateOfDay(day));
                if (member == "m1" && day >= 10 && day < 30)
                    expected.insert(equipment);
            }
        });
        DataModule& data = db.data();
        DataSource& view = dailyView(data);

        applyDailyFilter(data, {"m1", "", ""}, dateOfDay(10), dateOfDay(29));

        QCOMPARE(view.rowCount(), int(expected.size()));
        // Starts empty, and an empty text sorts before any date, so the first row passes the order
        // check.
        QString previousDate;
        QSet<QString> seen;
        for (int r = 0; r < view.rowCount(); ++r) {
            const QString equipment = view.fieldText(r, "Daily_EQMT");
            const QString date = view.fieldText(r, "Daily_DATE");
            // Together with the equal count above, no unexpected and no repeated equipment also
            // means that no expected row is missing.
            QVERIFY2(expected.contains(equipment) && !seen.contains(equipment), qPrintable(equipment));
            seen.insert(equipment);
            QCOMPARE(view.fieldText(r, "Daily_MEMBER"), QString("m1"));
            // Dates are compared as text, which follows the calendar only while year, month and
            // day stand in that order and are padded.
            QVERIFY2(date >= previousDate && date <= dateOfDay(29), qPrintable(date));
            previousDate = date;
        }
    }
};

REGISTER_TEST(TestDailyView)

#include "TestDailyView.moc"
