/*
 * Checks the planning board's figures, day details, moves, inspector sheets and overdue list
 * against fresh test databases. Some tests load one small fixed week whose expected values are
 * written out by hand; the others load a generated plant and compare with plain SQL or with a
 * second read. Figures and overdue lines travel the whole way: from the tables into the read
 * structures, out through the CSV export and back in as lines joined by "|". The hand-written
 * expectations all rest on the same fixture week and the same fixed today, so changing a row or a
 * date there shifts the expected values of several tests at once.
 */
#include "AliasConfig.h"
#include "BoardDayDetail.h"
#include "BoardExport.h"
#include "BoardFigures.h"
#include "BoardMoves.h"
#include "Csv.h"
#include "DateText.h"
#include "ErrorMessage.h"
#include "InspectorSheets.h"
#include "OverdueLines.h"
#include "PlantCopy.h"
#include "PlantGenerator.h"
#include "ReasonTrail.h"
#include "ScheduleSaving.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QBuffer>
#include <QTest>
#include <limits>

namespace {

// The fixture week starts on Monday 2026/12/14, so this day leaves two days behind it, where a row
// is done or late, and puts the holiday on the 18th and the weekend still ahead.
const QDate kToday(2026, 12, 16); // a Wednesday

QDate dayOf(const char* text)
{
    return DateText::parse(QString::fromLatin1(text));
}

// A week of two inspectors with a capacity and without, a holiday, results with hours, done, planned and late rows.
void loadWeek(TestDatabases& db)
{
    // Rows go in through the fixture helper, except the members, which are inserted directly. Both
    // write to the shared database that the board reads.
    FixtureRows& rows = db.rows();
    Database& shared = db.shared();
    rows.inOneTransaction([&] {
        // The member zz, who gets a daily row below, is left out here on purpose: the board must
        // still show an inspector who stands only in the daily schedule. m3 is the opposite case,
        // a member without any rows, who gets a line on the board but no inspector sheet.
        for (const char* member : {"m1", "m2", "m3"})
            shared.execute("INSERT INTO Check_Member (Member_ID) VALUES (?)", {QString::fromLatin1(member)});
        rows.addKind("W", 7);
        rows.addKind("M", 30);
        // Only M has hours of its own, so each open M row counts 2 hours. W has none: E1 falls
        // back on the median of its results, and E3, which has no result, counts 1 hour in the
        // expected figures.
        rows.setKindHours("M", 2);
        // m2, m3 and zz stay without a capacity, which the board shows as an empty field, unlike
        // the 0 of a day off.
        rows.setCapacity("m1", 8);
        rows.addCalendarDay("2026/12/18", false, "測試假日");
        // Result dates pass through storedDate because the results table does not keep them in the
        // daily schedule's slashed text, and its form differs between the two backends. The
        // results of 5 and 3 hours give E1 its median of 4 hours for W.
        rows.addResult("m1", "E1", "W", shared.storedDate(dayOf("2026/12/07")), 5);
        rows.addResult("m1", "E1", "W", shared.storedDate(dayOf("2026/12/14")), 3);
        // A result without a daily row: its 1.5 hours count as booked on the 15th, but it adds
        // nothing to that day's planned or done rows.
        rows.addResult("m1", "E9", "M", shared.storedDate(dayOf("2026/12/15")), 1.5);
        rows.addDaily("m1", "E1", "W", "2026/12/14");
        rows.addDaily("m1", "E2", "M", "2026/12/15");
        rows.addDaily("m1", "E3", "W", "2026/12/16");
        // A daily row without equipment is not an inspection. The 16th therefore shows one planned
        // row for m1, not two, and the inspector sheet leaves this row out as well.
        rows.addDaily("m1", "", "W", "2026/12/16");
        // The three rows of the 17th add up to m1's capacity exactly: 4 hours for E1 by its
        // median, plus 2 and 2 for the M rows, make 8.
        rows.addDaily("m1", "E1", "W", "2026/12/17");
        rows.addDaily("m1", "E2", "M", "2026/12/17");
        rows.addDaily("m1", "E3", "M", "2026/12/17");
        rows.addDaily("m2", "E5", "M", "2026/12/16");
        // This lands on the same day as m2's row but has no member record behind it.
        rows.addDaily("zz", "E1", "M", "2026/12/16");
    });
}

// The board's CSV, read back: the title line, then "member|date|planned|done|late|booked|capacity" for every line.
QStringList csvLines(const std::function<void(QIODevice&)>& write)
{
    // Writer and reader share this one buffer. Writing leaves the position at the end, so it has
    // to go back to the start before the reader can see anything.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    write(buffer);
    const QByteArray bytes = buffer.data();
    // Without the byte-order mark this text is the only line returned, so a comparison with the
    // title line shows what is wrong.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {"no byte-order mark"};
    buffer.seek(0);
    Csv::Reader reader(buffer, Csv::Encoding::Utf8);
    QStringList lines;
    // Joining the parsed fields, not the raw text, keeps the CSV's own separators and quoting out
    // of the expected lines.
    while (const std::optional<Csv::Row> row = reader.next())
        lines << row->fields.join(u'|');
    return lines;
}

// A generated plant in the shared database.
void loadGeneratedPlant(TestDatabases& db)
{
    // The plant is generated into files of its own and then copied, so the tests read it through
    // the same shared database, on either backend, as the hand-made week.
    const QString generated = db.folder() + "/generated.db";
    generatePlant(generated, db.folder() + "/generated-local.db", PlantScale::small());
    copyPlant(generated, db.shared());
}

// A condition of plain SQL: the result r was recorded on the day of the daily row d.
QString plainSameDay()
{
    // Meant to be placed inside a query that names the results r and the daily rows d. PostgreSQL
    // compares real dates, so the daily text is converted; otherwise both sides are text and only
    // the separators differ, as in 2026/12/14 against 2026-12-14.
    return onPostgresql() ? "r.Results_DATE = to_date(d.Daily_DATE, 'YYYY/MM/DD')"
                          : "r.Results_DATE = replace(d.Daily_DATE, '/', '-')";
}

// The lines of days on which something stands.
QStringList busyLines(const QStringList& lines)
{
    QStringList busy;
    // The title line is skipped. Field 2 is the planned count and field 5 the booked hours, so a
    // day with hours but no planned row is kept: m1's 15th stays with 0 planned and 3.5 booked
    // when only E1 is selected.
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.split(u'|');
        if (fields.at(2) != "0" || fields.at(5) != "0")
            busy << line;
    }
    return busy;
}

QStringList membersOf(const BoardFigures& figures)
{
    QStringList members;
    for (const BoardRow& row : figures.rows)
        members << row.member;
    return members;
}

} // namespace

// Each test function, and each data row of one, makes its own TestDatabases, so a test may add or
// move rows without disturbing the next.
class TestPlanningBoard : public QObject
{
    Q_OBJECT

private slots:
    // Each inspector's days: counts follow the selection, hours belong to the inspector whatever is selected.
    void figuresOfAWeek_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("busy");
        // Booked hours are the recorded hours plus the expected hours of rows without a result. On
        // the 14th the E1 row is done, so its recorded 3 hours count and its estimate does not. On
        // the 15th the 1.5 recorded hours and 2 for the late E2 row make 3.5.
        const QStringList all{
            "m1|2026/12/14|1|1|0|3|8", "m1|2026/12/15|1|0|1|3.5|8", "m1|2026/12/16|1|0|0|1|8",
            "m1|2026/12/17|3|0|0|8|8", "m2|2026/12/16|1|0|0|2|",    "zz|2026/12/16|1|0|0|2|",
        };
        QTest::newRow("everything") << QStringList{"", "", ""} << QStringList{"m1", "m2", "m3", "zz"} << all;
        QTest::newRow("one inspector") << QStringList{"m2", "", ""} << QStringList{"m2"}
                                       << QStringList{"m2|2026/12/16|1|0|0|2|"};
        // On the 17th the selection leaves one of m1's three rows in the count, yet all 8 hours
        // stay. m2 has no E1 row at all and still shows 2 hours, because filtering the hours too
        // would make a full inspector look free.
        QTest::newRow("one equipment: counts only its rows, hours stay the inspector's")
            << QStringList{"", "E1", ""} << QStringList{"m1", "m2", "m3", "zz"}
            << QStringList{"m1|2026/12/14|1|1|0|3|8", "m1|2026/12/15|0|0|0|3.5|8", "m1|2026/12/16|0|0|0|1|8",
                           "m1|2026/12/17|1|0|0|8|8", "m2|2026/12/16|0|0|0|2|",    "zz|2026/12/16|1|0|0|2|"};
        QTest::newRow("one kind") << QStringList{"", "", "M"} << QStringList{"m1", "m2", "m3", "zz"}
                                  << QStringList{"m1|2026/12/14|0|0|0|3|8", "m1|2026/12/15|1|0|1|3.5|8",
                                                 "m1|2026/12/16|0|0|0|1|8", "m1|2026/12/17|2|0|0|8|8",
                                                 "m2|2026/12/16|1|0|0|2|",  "zz|2026/12/16|1|0|0|2|"};
    }
    void figuresOfAWeek()
    {
        QFETCH(QStringList, selection);
        QFETCH(QStringList, members);
        QFETCH(QStringList, busy);
        TestDatabases db;
        loadWeek(db);
        const BoardFigures figures = BoardFigures::read(db.data(), {selection.at(0), selection.at(1), selection.at(2)},
                                                        dayOf("2026/12/14"), dayOf("2026/12/20"), kToday);
        QCOMPARE(membersOf(figures), members);
        const QStringList lines = csvLines([&](QIODevice& out) { BoardExport::writeFigures(figures, out); });
        QCOMPARE(lines.first(), BoardExport::figuresTitles().join(u'|'));
        // The export writes a line for each listed inspector on each of the seven days, busy or
        // not: four inspectors give 1 + 4 * 7 = 29 lines.
        QCOMPARE(lines.size(), 1 + members.size() * 7);
        QCOMPARE(busyLines(lines), busy);
        // The holiday and the weekend give no hours; the weekday rule applies once a calendar exists.
        if (members.contains("m1")) {
            QVERIFY(lines.contains("m1|2026/12/18|0|0|0|0|0"));
            QVERIFY(lines.contains("m1|2026/12/19|0|0|0|0|0"));
        }
    }

    void loadAgainstCapacity()
    {
        TestDatabases db;
        loadWeek(db);
        const BoardFigures figures =
            BoardFigures::read(db.data(), {"m1", "", ""}, dayOf("2026/12/14"), dayOf("2026/12/20"), kToday);
        const BoardRow& m1 = figures.rows.first();
        // The second argument counts days from the start of the range, so 2 is the 16th with 1 of
        // 8 hours, 3 is the 17th with 8 of 8, and 4 is the holiday.
        QCOMPARE(figures.loadOn(m1, 2), DayLoad::Under);
        QCOMPARE(figures.loadOn(m1, 3), DayLoad::Full);
        QCOMPARE(figures.loadOn(m1, 4), DayLoad::None); // a holiday with nothing booked
        // Two hours on a day whose capacity is 0 are over it. The figures have to be read again,
        // since the earlier ones are a snapshot that does not see the new row.
        db.rows().addDaily("m1", "E4", "M", "2026/12/18");
        const BoardFigures after =
            BoardFigures::read(db.data(), {"m1", "", ""}, dayOf("2026/12/14"), dayOf("2026/12/20"), kToday);
        QCOMPARE(after.loadOn(after.rows.first(), 4), DayLoad::Over);
        QCOMPARE(figures.calendar.nameOf(dayOf("2026/12/18")), QString("測試假日"));
    }

    // A day's detail: status, hours, due date, and why a planned row stands there.
    void aDayInDetail()
    {
        TestDatabases db;
        loadWeek(db);
        // The reason sits in the desktop's local pre-schedule, not in the shared daily schedule.
        // It is found by the same member, equipment, kind and date, so only E1's row on the 17th
        // gets one.
        db.local().execute("INSERT INTO Check_Schedule (Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE, Temp_REASON) "
                           "VALUES ('m1', 'E1', 'W', '2026/12/17', ?)",
                           {ReasonTrail{dayOf("2026/12/14"), 7, dayOf("2026/12/21"), {}, false}.encode()});
        const QList<BoardInspection> day = readBoardDay(db.data(), {}, "m1", dayOf("2026/12/17"), kToday);
        QCOMPARE(day.size(), 3);
        QCOMPARE(day.at(0).key.equipment, QString("E1"));
        QCOMPARE(day.at(0).hours, MilliHours(4000)); // the median of 3 and 5
        // The last result on the 14th plus the 7 days of kind W. The later row on the 17th is only
        // planned and does not push the due date back.
        QCOMPARE(day.at(0).due, std::optional(dayOf("2026/12/21")));
        QVERIFY(!day.at(0).reason.isEmpty());
        QCOMPARE(day.at(1).hours, MilliHours(2000));
        QCOMPARE(day.at(1).due, std::optional<QDate>()); // never done
        QVERIFY(day.at(1).reason.isEmpty());
        const QList<BoardInspection> past = readBoardDay(db.data(), {}, "m1", dayOf("2026/12/15"), kToday);
        // Only daily rows are listed: the E9 result recorded on the same day does not appear.
        QCOMPARE(past.size(), 1);
        QCOMPARE(past.first().status, BoardInspection::Status::Late);
        const QList<BoardInspection> done = readBoardDay(db.data(), {}, "m1", dayOf("2026/12/14"), kToday);
        QCOMPARE(done.first().status, BoardInspection::Status::Done);
    }

    // A move changes one row, or nothing and says why.
    void movingAPlannedRow_data()
    {
        QTest::addColumn<QStringList>("row"); // member, equipment, kind, stored date
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("problem"); // empty: moved
        QTest::newRow("planned") << QStringList{"m1", "E1", "W", "2026/12/17"} << "2026/12/21"
                                 << "";
        QTest::newRow("late, into the future") << QStringList{"m1", "E2", "M", "2026/12/15"} << "2026/12/16"
                                               << "";
        QTest::newRow("done") << QStringList{"m1", "E1", "W", "2026/12/14"} << "2026/12/16"
                              << "is done";
        QTest::newRow("the same inspection already on that day")
            << QStringList{"m1", "E2", "M", "2026/12/15"} << "2026/12/17"
            << "already planned on 2026/12/17";
        QTest::newRow("gone meanwhile") << QStringList{"m1", "E7", "W", "2026/12/17"} << "2026/12/21"
                                        << "no longer in the daily schedule";
    }
    void movingAPlannedRow()
    {
        QFETCH(QStringList, row);
        QFETCH(QString, to);
        QFETCH(QString, problem);
        TestDatabases db;
        loadWeek(db);
        // Taken before the move, so that a refused move can be shown to have left the whole
        // schedule alone, not just the one row.
        const QStringList before = db.rows().inDaily();
        const PlannedMove move{{row.at(0), row.at(1), row.at(2)}, row.at(3), DateText::parse(to)};
        const QString message = errorMessageOf([&] { BoardMoves::move(db.data(), move); });
        QStringList after = db.rows().inDaily();
        if (!problem.isEmpty()) {
            QVERIFY2(message.contains(problem), qPrintable(message));
            QCOMPARE(after, before);
            return;
        }
        QVERIFY2(message.isEmpty(), qPrintable(message));
        // The expected list swaps the date in place, so the comparison also catches a move that
        // deletes, duplicates or reorders other rows.
        QStringList expected = before;
        expected.replace(before.indexOf(entry(row.at(0), row.at(1), row.at(2), row.at(3))),
                         entry(row.at(0), row.at(1), row.at(2), to));
        QCOMPARE(after, expected);
    }

    // Another desktop saving holds the lock past this desktop's wait: nothing moves, and it moves once let go.
    void aMoveWaitsForSaving()
    {
        TestDatabases db;
        loadWeek(db);
        // A second desktop with its own configuration and connection. It must not share the one
        // that takes the lock below, or there would be nothing to wait for.
        DataModule desktop(AliasResolver::fromFile(db.configurationFileFor("Local_DB.db", 200)));
        Database other(db.aliases().standard1);
        // The lock is taken inside a write transaction and lasts until that transaction ends,
        // which is why the COMMIT further down is what lets the move through.
        other.begin(Database::Access::Write);
        other.lockFor(QLatin1String(kDailyScheduleLock));
        const QStringList before = db.rows().inDaily();
        const PlannedMove move{{"m1", "E1", "W"}, "2026/12/17", dayOf("2026/12/21")};
        // Both desktops run on this one thread, so the lock cannot be let go while the move waits.
        // The move has to give up with an error by itself, or the test would hang.
        const QString message = errorMessageOf([&] { BoardMoves::move(desktop, move); });
        QVERIFY(!message.isEmpty());
        other.execute("COMMIT");
        QCOMPARE(db.rows().inDaily(), before);
        // The same desktop object is used again, so the failed attempt must not have left its
        // connection in a state that blocks the next one.
        QCOMPARE(BoardMoves::move(desktop, move), QString("2026/12/21"));
        QVERIFY(db.rows().inDaily().contains(entry("m1", "E1", "W", "2026/12/21")));
    }

    void whatAMoveAsksFirst_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("hours");
        QTest::addColumn<bool>("nonWorking");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("over");
        // The 16th already has 1 of m1's 8 hours booked: 7 more reach 8 exactly and raise no
        // concern, while 7.5 make 8.5 and do. On the 17th 8 hours are booked, so a single hour is
        // over.
        QTest::newRow("a working day with room") << "2026/12/16" << 1.0 << false << "" << false;
        QTest::newRow("filling the day exactly") << "2026/12/16" << 7.0 << false << "" << false;
        QTest::newRow("over by half an hour") << "2026/12/16" << 7.5 << false << "" << true;
        QTest::newRow("a full day") << "2026/12/17" << 1.0 << false << "" << true;
        // Days off have a capacity of 0, so any hours moved there are over it too. Only the
        // holiday has a name in the calendar; the Saturday is off by the weekday rule and comes
        // without one.
        QTest::newRow("a holiday") << "2026/12/18" << 1.0 << true << "測試假日" << true;
        QTest::newRow("a Saturday") << "2026/12/19" << 1.0 << true << "" << true;
    }
    void whatAMoveAsksFirst()
    {
        QFETCH(QString, to);
        QFETCH(double, hours);
        QFETCH(bool, nonWorking);
        QFETCH(QString, name);
        QFETCH(bool, over);
        TestDatabases db;
        loadWeek(db);
        const MoveConcerns concerns = BoardMoves::concernsOf(
            db.data(), {{"m1", "E1", "W"}, "2026/12/17", DateText::parse(to)}, milliHours(hours), kToday);
        QCOMPARE(concerns.nonWorkingDay, nonWorking);
        QCOMPARE(concerns.dayName, name);
        QCOMPARE(concerns.overCapacity(), over);
    }

    // A sheet per inspector: what is still to do, by day, with empty columns to fill in; dates in either year.
    void inspectorSheets_data()
    {
        QTest::addColumn<int>("years");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("western") << int(PrintedYears::Western) << "2026/12/15 (二)|E2|M|2|—|||";
        // The Republic of China year is the western year less 1911, so 2026 becomes 115. Month,
        // day and weekday stay the same.
        QTest::newRow("Republic of China") << int(PrintedYears::RepublicOfChina) << "民國 115/12/15 (二)|E2|M|2|—|||";
    }
    void inspectorSheets()
    {
        QFETCH(int, years);
        QFETCH(QString, firstLine);
        TestDatabases db;
        loadWeek(db);
        const QList<InspectorSheet> sheets =
            InspectorSheets::read(db.data(), {}, dayOf("2026/12/14"), dayOf("2026/12/20"));
        QStringList members;
        for (const InspectorSheet& sheet : sheets)
            members << sheet.member;
        // m3 is missing because nothing is planned for that member, while zz gets a sheet from the
        // daily row alone.
        QCOMPARE(members, (QStringList{"m1", "m2", "zz"}));
        QStringList lines;
        for (const InspectorSheet::Line& line : sheets.first().lines)
            lines << InspectorSheets::texts(line, PrintedYears(years)).join(u'|');
        // m1 has seven daily rows in the week. The one done on the 14th and the one without
        // equipment drop out, while the late one on the 15th stays, as it is still to do.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.first(), firstLine);
        QVERIFY2(lines.at(2).contains("|E1|W|4|"), qPrintable(lines.at(2)));
        // The last three columns are the ones filled in by hand, which is why the first line above
        // ends in three empty fields.
        QCOMPARE(InspectorSheets::titles().mid(5), (QStringList{"實際工時", "簽名", "備註"}));
    }

    // The overdue list: never done first, then most overdue, missed daily rows among them.
    void overdueLinesInOrder()
    {
        TestDatabases db;
        loadWeek(db);
        db.rows().addResponsibility("m2", "E5", "M", 30);
        db.rows().addResponsibility("m3", "E8", "W", 7);
        db.rows().addResult("m3", "E8", "W", db.shared().storedDate(dayOf("2026/11/20")), 1);
        // Another tool's date text, unpadded: it sorts after today's text, yet its day is a week before.
        db.rows().addDaily("m2", "E6", "W", "2026/12/9");
        const QStringList lines = csvLines([&](QIODevice& out) {
            BoardExport::writeOverdue(OverdueLines(OverdueWork::read(db.data(), {}, kToday)), out);
        });
        // The fields are member, equipment, kind, last done, due, days overdue and planned date.
        // E8 was done on 2026/11/20 and is due 7 days later, on the 27th, which is 19 days before
        // today. A missed row without a result takes its planned day as due day, and the unpadded
        // date comes out padded.
        QCOMPARE(lines, (QStringList{BoardExport::overdueTitles().join(u'|'), "m2|E5|M||||2026/12/16",
                                     "m3|E8|W|2026/11/20|2026/11/27|19|", "m2|E6|W||2026/12/09|7|2026/12/09",
                                     "m1|E2|M||2026/12/15|1|2026/12/15"}));
    }

    // The overdue list of a generated plant: its missed rows are the daily rows before today that plain SQL finds
    // without a result on their day, placed by days overdue among the rest.
    void aGeneratedOverdueListEqualsPlainSql()
    {
        TestDatabases db;
        loadGeneratedPlant(db);
        const QDate today = plantToday();
        const QStringList lines = csvLines([&](QIODevice& out) {
            BoardExport::writeOverdue(OverdueLines(OverdueWork::read(db.data(), {}, today)), out);
        });
        // The text comparison of dates works here because the dates are padded as year/month/day,
        // so their text order is also their day order.
        const ResultSet missedRows = db.shared().select(
            QString("SELECT d.Daily_MEMBER, d.Daily_EQMT, d.Daily_ITEM, d.Daily_DATE FROM Check_Daily d WHERE "
                    "d.Daily_DATE < ? AND COALESCE(d.Daily_EQMT, '') <> '' AND NOT EXISTS (SELECT 1 FROM "
                    "Check_Results r WHERE r.Results_MEMBER = d.Daily_MEMBER AND r.Results_EQMT = d.Daily_EQMT AND "
                    "r.Results_ITEM = d.Daily_ITEM AND %1)")
                .arg(plainSameDay()),
            {DateText::format(today)});
        QStringList fromSql;
        for (const QVariantList& row : missedRows.rows) {
            const QString date = row.at(3).toString();
            fromSql << QStringList{row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), date,
                                   QString::number(dayOf(qPrintable(date)).daysTo(today))}
                           .join(u'|');
        }
        QStringList fromList;
        int neverDone = 0;
        // Stays at the maximum until the first line with a due date, which is how the loop notices
        // a never-done line that comes too late.
        int previousDays = std::numeric_limits<int>::max();
        for (const QString& line : lines.mid(1)) {
            const QStringList fields = line.split(u'|');
            if (fields.at(4).isEmpty()) {
                QCOMPARE(previousDays, std::numeric_limits<int>::max()); // never done: before all others
                ++neverDone;
                continue;
            }
            const int days = fields.at(5).toInt();
            QVERIFY2(days <= previousDays, qPrintable(line));
            previousDays = days;
            // A due date without a last-done date marks a missed daily row. Lines that do have a
            // last-done date are checked for their order only, since the SQL above does not look
            // for them.
            if (fields.at(3).isEmpty()) {
                QCOMPARE(fields.at(6), fields.at(4));
                fromList << QStringList{fields.mid(0, 3).join(u'|'), fields.at(4), fields.at(5)}.join(u'|');
            }
        }
        // Guards against an empty comparison: the plant must yield plenty of missed rows, and at
        // least one line must be neither missed nor never done, or the mixed order would not be
        // tested.
        QVERIFY(fromSql.size() > 100);
        QVERIFY(neverDone + fromList.size() < lines.size() - 1);
        fromSql.sort();
        fromList.sort();
        QCOMPARE(fromList, fromSql);
    }

    // A long read tells its progress within its statements, not only between them, so that the window repaints
    // meanwhile; stopped there, it answers nothing and leaves the database as it was, ready for the next read.
    void aLongReadTellsProgressWithinItsStatements_data()
    {
        QTest::addColumn<QString>("read");
        QTest::newRow("board over a year") << "board";
        QTest::newRow("overdue list") << "overdue";
    }
    void aLongReadTellsProgressWithinItsStatements()
    {
        QFETCH(QString, read);
        TestDatabases db;
        loadGeneratedPlant(db);
        const QDate today = plantToday();
        // The figures as a CSV text, or nothing when the read was stopped.
        const auto readWith = [&](const ReadProgress& progress) -> std::optional<QStringList> {
            if (read == "board") {
                const auto figures = BoardFigures::read(db.data(), {}, today.addYears(-1), today, today, progress);
                if (!figures)
                    return std::nullopt;
                return csvLines([&](QIODevice& out) { BoardExport::writeFigures(*figures, out); });
            }
            auto overdue = OverdueWork::read(db.data(), {}, today, progress);
            if (!overdue)
                return std::nullopt;
            return csvLines([&](QIODevice& out) { BoardExport::writeOverdue(OverdueLines(std::move(*overdue)), out); });
        };
        int tells = 0;
        int tellsWithinAStep = 0;
        int lastDone = -1;
        const std::optional<QStringList> told = readWith([&](int done, int total) {
            ++tells;
            // A call that repeats the previous count of finished steps was made while a statement
            // was still running. Starting from -1 keeps the first call from counting as a repeat.
            tellsWithinAStep += done == lastDone ? 1 : 0;
            lastDone = done;
            return done < total;
        });
        QVERIFY(told);
        QVERIFY2(tellsWithinAStep > 2, qPrintable(QString("%1 of %2 tells").arg(tellsWithinAStep).arg(tells)));
        // Reading with progress must not change the answer, so the same read is made again without
        // a callback.
        QCOMPARE(*told, *readWith({}));

        // Stopped at the first tell within a statement: nothing more is read.
        int tellsUntilStopped = 0;
        lastDone = -1;
        // The callback asks to stop at its first repeated count, hence in the middle of a
        // statement and not between two.
        QVERIFY(!readWith([&](int done, int) {
            ++tellsUntilStopped;
            const bool within = done == lastDone;
            lastDone = done;
            return !within;
        }));
        QVERIFY(tellsUntilStopped < tells);
        // The write must go through after the stopped read. The new equipment has no planned rows
        // or results, so the next read must still equal the first one.
        db.shared().execute("INSERT INTO Check_Equipment (Equipment_ID) VALUES ('after the stop')");
        QCOMPARE(*readWith({}), *told);
    }

    // The CSV of a generated plant's month equals what plain SQL computes from the tables.
    void aGeneratedMonthEqualsPlainSql()
    {
        TestDatabases db;
        loadGeneratedPlant(db);
        Database& shared = db.shared();
        const ResultSet kinds = shared.select("SELECT Kind_ID FROM Check_Kind", {});
        // With 1.5 hours set for each kind, a row without a result books 1500 milli-hours whatever
        // its history, so the SQL can use a constant and need not work out medians.
        db.rows().inOneTransaction([&] {
            for (const QVariantList& kind : kinds.rows)
                db.rows().setKindHours(kind.first().toString(), 1.5);
        });
        const QDate today = plantToday();
        // The whole calendar month before today's. All its days are past, so a row without a
        // result on its day is late.
        const QDate from(today.addMonths(-1).year(), today.addMonths(-1).month(), 1);
        const QDate to = from.addDays(from.daysInMonth() - 1);
        const BoardFigures figures = BoardFigures::read(db.data(), {}, from, to, today);
        const QStringList lines = csvLines([&](QIODevice& out) { BoardExport::writeFigures(figures, out); });

        const QString sameDay = plainSameDay();
        const QString done = QString("EXISTS (SELECT 1 FROM Check_Results r WHERE r.Results_MEMBER = d.Daily_MEMBER "
                                     "AND r.Results_EQMT = d.Daily_EQMT AND r.Results_ITEM = d.Daily_ITEM AND %1)")
                                 .arg(sameDay);
        QMap<QString, QStringList> expected; // "member|date" -> planned, done, late, booked milli-hours
        // Both queries below add into the same entry: the first gives the counts and the hours
        // still open, the second adds recorded hours at index 3. An entry starts as four zeros, so
        // a day with results but no daily rows works as well.
        const auto add = [&](const QString& key, int index, qint64 value) {
            QStringList& line = expected[key];
            if (line.isEmpty())
                line = {"0", "0", "0", "0"};
            line[index] = QString::number(line.at(index).toLongLong() + value);
        };
        const ResultSet counts = shared.select(
            QString("SELECT d.Daily_MEMBER, d.Daily_DATE, COUNT(*), SUM(CASE WHEN %1 THEN 1 ELSE 0 END), "
                    "SUM(CASE WHEN NOT %1 AND d.Daily_DATE < ? THEN 1 ELSE 0 END), "
                    "SUM(CASE WHEN %1 THEN 0 ELSE 1500 END) FROM Check_Daily d WHERE d.Daily_DATE >= ? AND "
                    "d.Daily_DATE <= ? AND COALESCE(d.Daily_EQMT, '') <> '' GROUP BY d.Daily_MEMBER, d.Daily_DATE")
                .arg(done),
            {DateText::format(today), DateText::format(from), DateText::format(to)});
        for (const QVariantList& row : counts.rows) {
            const QString key = row.at(0).toString() + '|' + row.at(1).toString();
            for (int i = 0; i < 4; ++i)
                add(key, i, row.at(2 + i).toLongLong());
        }
        const QString resultDay =
            onPostgresql() ? "to_char(Results_DATE, 'YYYY/MM/DD')" : "replace(Results_DATE, '-', '/')";
        // Recorded hours are summed without looking at the daily schedule, because work that was
        // never planned takes up the inspector's day too. Each value is rounded to whole
        // milli-hours before the sum.
        const ResultSet hours = shared.select(
            QString("SELECT Results_MEMBER, %1, SUM(ROUND(Results_Workh * 1000)) FROM Check_Results WHERE "
                    "%1 >= ? AND %1 <= ? GROUP BY Results_MEMBER, %1")
                .arg(resultDay),
            {DateText::format(from), DateText::format(to)});
        for (const QVariantList& row : hours.rows)
            add(row.at(0).toString() + '|' + row.at(1).toString(), 3, qint64(row.at(2).toDouble()));

        QStringList fromSql;
        for (auto line = expected.cbegin(); line != expected.cend(); ++line) {
            const QStringList& f = line.value();
            // The same rule as busyLines, so that days dropped on one side are dropped on the
            // other, such as a day whose only result has 0 hours.
            if (f.at(0) == "0" && f.at(3) == "0")
                continue;
            fromSql << QString("%1|%2|%3|%4|%5")
                           .arg(line.key(), f.at(0), f.at(1), f.at(2), BoardExport::hoursText(f.at(3).toLongLong()));
        }
        QStringList fromBoard;
        for (const QString& line : busyLines(lines))
            fromBoard << line.section(u'|', 0, 5);
        QVERIFY(fromSql.size() > 20);
        fromSql.sort();
        fromBoard.sort();
        QCOMPARE(fromBoard, fromSql);
    }
};

REGISTER_TEST(TestPlanningBoard)

#include "TestPlanningBoard.moc"
