#include "DateText.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "PreScheduler.h"
#include "SchedulingTests.h"
#include "TestDatabases.h"

#include <QTest>

namespace {
using Rows = QList<QStringList>;

// Responsibilities as {member, equipment, kind, frequency}; results as {member, equipment, kind, ISO date, hours}.
void load(TestDatabases& db, const Rows& responsibilities, const Rows& results)
{
    for (const auto& r : responsibilities)
        db.addResponsibility(r.at(0), r.at(1), r.at(2), r.at(3).isEmpty() ? QVariant() : QVariant(r.at(3)));
    for (const auto& r : results)
        db.addResult(r.at(0), r.at(1), r.at(2), r.at(3), r.value(4, "1").toDouble());
}

QStringList entries(const QString& member, const QString& equipment, const QString& kind, const QStringList& dates)
{
    QStringList rows;
    for (const auto& date : dates)
        rows << entry(member, equipment, kind, date);
    return rows;
}
} // namespace

class TestPreScheduler : public QObject
{
    Q_OBJECT

private slots:
    void schedulesTheDueDates_data()
    {
        QTest::addColumn<Rows>("responsibilities");
        QTest::addColumn<Rows>("results");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("expected");

        const Rows weekly{{"m1", "E1", "W", "7"}};
        const QStringList none{"", "", ""};
        QTest::newRow("from the latest result, every 7 days")
            << weekly << Rows{{"m1", "E1", "W", "2011-04-28"}} << none << "2011/05/01"
            << "2011/05/31" << entries("m1", "E1", "W", {"2011/05/05", "2011/05/12", "2011/05/19", "2011/05/26"});
        QTest::newRow("no result: from the start")
            << weekly << Rows{} << none << "2011/05/01"
            << "2011/05/31"
            << entries("m1", "E1", "W", {"2011/05/01", "2011/05/08", "2011/05/15", "2011/05/22", "2011/05/29"});
        QTest::newRow("latest plus frequency on the start")
            << weekly << Rows{{"m1", "E1", "W", "2011-04-24"}} << none << "2011/05/01"
            << "2011/05/31"
            << entries("m1", "E1", "W", {"2011/05/01", "2011/05/08", "2011/05/15", "2011/05/22", "2011/05/29"});
        QTest::newRow("latest long before the start")
            << weekly << Rows{{"m1", "E1", "W", "2010-01-01"}} << none << "2011/05/01"
            << "2011/05/10" << entries("m1", "E1", "W", {"2011/05/01", "2011/05/08"});
        QTest::newRow("latest plus frequency after the end")
            << weekly << Rows{{"m1", "E1", "W", "2011-05-30"}} << none << "2011/05/01"
            << "2011/05/31" << QStringList{};
        QTest::newRow("the newest of several results counts")
            << weekly
            << Rows{{"m1", "E1", "W", "2011-03-01"}, {"m1", "E1", "W", "2011-04-28"}, {"m1", "E1", "W", "2011-04-01"}}
            << none << "2011/05/01"
            << "2011/05/13" << entries("m1", "E1", "W", {"2011/05/05", "2011/05/12"});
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
        QTest::newRow("onto a leap day") << weekly << Rows{{"m1", "E1", "W", "2012-02-22"}} << none << "2012/02/01"
                                         << "2012/03/01" << entries("m1", "E1", "W", {"2012/02/29"});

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

        QTest::newRow("quote and Chinese in the selection")
            << Rows{{"O'Brien", "鍋爐01", "週檢", "7"}} << Rows{{"O'Brien", "鍋爐01", "週檢", "2011-04-30"}}
            << QStringList{"O'Brien", "鍋爐01", "週檢"} << start << end
            << entries("O'Brien", "鍋爐01", "週檢", {"2011/05/07"});

        // Without a positive frequency the dates never advance: such a kind schedules nothing.
        QTest::newRow("frequency 0, negative or empty")
            << Rows{{"m1", "E1", "Z", "0"}, {"m1", "E2", "N", "-7"}, {"m1", "E3", "E", ""}, {"m2", "E4", "W", "7"}}
            << Rows{} << none << start << end << entries("m2", "E4", "W", {"2011/05/01", "2011/05/08"});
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
        TestDatabases db;
        load(db, responsibilities, results);
        db.addSchedule("old", "run", "k", "2011/01/01");

        preSchedule(db.data(), {selection.at(0), selection.at(1), selection.at(2)}, start, end);

        QCOMPARE(sorted(db.scheduleRows()), sorted(expected));
        // The view is open again and shows the new pre-schedule.
        QVERIFY(db.data().Table5.isOpen());
        QCOMPARE(fetchAll(db.data().DataSource5), int(expected.size()));
    }

    // The same responsibility reached through two join rows must not be written twice.
    void aResponsibilityReachedTwiceIsWrittenOnce()
    {
        TestDatabases db;
        db.addResponsibility("m1", "E1", "W", 7);
        db.data().standard1.execute("INSERT INTO Check_Item (Item_ID, Item_check) VALUES ('E1', 'W')");
        const auto outcome = preSchedule(db.data(), {}, "2011/05/01", "2011/05/14");
        QCOMPARE(outcome.responsibilities, 2);
        QCOMPARE(outcome.rowsWritten, 2);
        QCOMPARE(db.scheduleRows(), entries("m1", "E1", "W", {"2011/05/01", "2011/05/08"}));
    }

    void aDateTextThatIsNoDateStopsBeforeAnythingIsTouched_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("quoted");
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
        db.addResponsibility("m1", "E1", "W", 7);
        db.addSchedule("kept", "E", "K", "2011/01/01");
        const QString message = errorMessageOf([&] { preSchedule(db.data(), {}, start, end); });
        QVERIFY2(message.contains(quoted), qPrintable(message));
        QCOMPARE(db.scheduleRows(), QStringList{entry("kept", "E", "K", "2011/01/01")});
    }

    void aLatestResultThatIsNoDateStopsAfterTheEarlierRows()
    {
        TestDatabases db;
        db.addResponsibility("m1", "E1", "W", 7);
        db.addResponsibility("m2", "E2", "W", 7);
        db.addResult("m2", "E2", "W", "soon");
        db.addSchedule("old", "E", "K", "2011/01/01");
        const QString message = errorMessageOf([&] { preSchedule(db.data(), {}, "2011/05/01", "2011/05/10"); });
        QVERIFY2(message.contains("m2 / E2 / W") && message.contains("\"soon\""), qPrintable(message));
        // Emptied, and the rows written before the failure are kept (and committed).
        QCOMPARE(db.scheduleRows(), entries("m1", "E1", "W", {"2011/05/01", "2011/05/08"}));
        QVERIFY(!db.data().Table5.isOpen());
    }

    void aRunStoppedByItsCallerKeepsWhatItWroteAndShowsIt()
    {
        TestDatabases db;
        db.addResponsibility("m1", "E1", "W", 7);
        db.addResponsibility("m2", "E2", "W", 7);
        db.addResponsibility("m3", "E3", "W", 7);
        QList<std::pair<int, int>> calls;
        const auto outcome = preSchedule(db.data(), {}, "2011/05/01", "2011/05/07", [&](int done, int total) {
            calls << std::pair{done, total};
            return done < 2;
        });
        QVERIFY(outcome.stopped);
        QCOMPARE(calls, (QList<std::pair<int, int>>{{1, 3}, {2, 3}}));
        QCOMPARE(db.scheduleRows(),
                 (QStringList{entry("m1", "E1", "W", "2011/05/01"), entry("m2", "E2", "W", "2011/05/01")}));
        QVERIFY(db.data().Table5.isOpen());
    }

    // The workload check looks at the day being checked; on a consistent database the latest result lies before
    // every candidate, so these cases give the responsibility no latest result while hours are booked ahead.
    void movesADateOnWhileTooManyHoursAreBooked_data()
    {
        QTest::addColumn<Rows>("hours"); // {ISO date, hours}
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("31 hours move it a day")
            << Rows{{"2011-05-01", "31"}} << "2011/05/10" << QStringList{"2011/05/02", "2011/05/09"};
        QTest::newRow("exactly 30 hours keep it")
            << Rows{{"2011-05-01", "30"}} << "2011/05/10" << QStringList{"2011/05/01", "2011/05/08"};
        QTest::newRow("30.5 rounds to 30 and keeps it")
            << Rows{{"2011-05-01", "30.5"}} << "2011/05/07" << QStringList{"2011/05/01"};
        QTest::newRow("30.6 rounds to 31 and moves it")
            << Rows{{"2011-05-01", "30.6"}} << "2011/05/07" << QStringList{"2011/05/02"};
        QTest::newRow("several results on the day add up")
            << Rows{{"2011-05-01", "20"}, {"2011-05-01", "15"}} << "2011/05/07" << QStringList{"2011/05/02"};
        QTest::newRow("several busy days in a row")
            << Rows{{"2011-05-01", "31"}, {"2011-05-02", "45"}, {"2011-05-04", "50"}} << "2011/05/07"
            << QStringList{"2011/05/03"};
        QTest::newRow("a moved date past the end is still written")
            << Rows{{"2011-05-01", "31"}} << "2011/05/01" << QStringList{"2011/05/02"};
        QTest::newRow("the next step starts from the moved date")
            << Rows{{"2011-05-08", "31"}} << "2011/05/20" << QStringList{"2011/05/01", "2011/05/09", "2011/05/16"};
    }
    void movesADateOnWhileTooManyHoursAreBooked()
    {
        QFETCH(Rows, hours);
        QFETCH(QString, end);
        QFETCH(QStringList, dates);
        TestDatabases db;
        db.addResponsibility("m1", "E1", "W", 7);
        for (const auto& booking : hours)
            db.addResult("m1", "E1", "W", booking.at(0), booking.at(1).toDouble());
        db.addResult("m1", "E1", "OTHER", "2011-05-01", 99); // another kind's hours do not count
        db.data().Table5.open();
        const int written =
            scheduleResponsibility(db.data(), {"m1", "E1", "W", 7}, {}, QDate(2011, 5, 1), DateText::parse(end));
        QCOMPARE(written, int(dates.size()));
        QCOMPARE(db.scheduleRows(), entries("m1", "E1", "W", dates));
    }

    // A responsibility scheduled twice over (two join rows) lands its moved dates on dates already written.
    void aMovedDateAlreadyWrittenIsNotWrittenAgain()
    {
        TestDatabases db;
        db.addResponsibility("m1", "E1", "W", 7);
        db.addResult("m1", "E1", "W", "2011-05-01", 31);
        const Responsibility responsibility{"m1", "E1", "W", 7};
        QCOMPARE(scheduleResponsibility(db.data(), responsibility, {}, QDate(2011, 5, 1), QDate(2011, 5, 7)), 1);
        QCOMPARE(scheduleResponsibility(db.data(), responsibility, {}, QDate(2011, 5, 1), QDate(2011, 5, 7)), 0);
        QCOMPARE(db.scheduleRows(), entries("m1", "E1", "W", {"2011/05/02"}));
    }
};

std::unique_ptr<QObject> createPreSchedulerTests()
{
    return std::make_unique<TestPreScheduler>();
}

#include "TestPreScheduler.moc"
