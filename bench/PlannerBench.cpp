// Prints how long the planners' main operations take on a large data set: pre-scheduling many
// responsibilities, paging the daily view over a million rows, colouring a page of it, and saving.
// Usage: planner-bench [daily rows, default 1000000]

#include "DailyFilter.h"
#include "DataModule.h"
#include "DataSource.h"
#include "DateText.h"
#include "PreScheduler.h"
#include "RecordedResults.h"
#include "ScheduleSaving.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

template <typename Work> double milliseconds(Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void fill(DataModule& data, int members, int equipmentPerMember, int dailyRows)
{
    Database& shared = data.standard1;
    Transaction fixture(shared, Database::Access::Write, Transaction::Unfinished::RollBack);
    shared.execute(QStringLiteral("INSERT INTO Check_Kind (Kind_ID, Kind_Freq) VALUES ('W', 7), ('M', 30)"));
    const QDate origin(2011, 1, 1);
    for (int m = 0; m < members; ++m) {
        const QString member = QStringLiteral("member%1").arg(m, 3, 10, QChar(u'0'));
        shared.execute(QStringLiteral("INSERT INTO Check_Member (Member_ID) VALUES (?)"), {member});
        for (int e = 0; e < equipmentPerMember; ++e) {
            const QString equipment = QStringLiteral("EQ-%1-%2").arg(m).arg(e);
            shared.execute(QStringLiteral("INSERT INTO Check_Equipment (Equipment_ID) VALUES (?)"), {equipment});
            shared.execute(QStringLiteral("INSERT INTO Check_Response VALUES (?, ?)"), {member, equipment});
            for (const auto* kind : {"W", "M"}) {
                shared.execute(QStringLiteral("INSERT INTO Check_Item VALUES (?, ?)"), {equipment, kind});
                // A year of weekly history, so the latest-result query has rows to pass over.
                for (int week = 0; week < 52; ++week) {
                    shared.execute(QStringLiteral("INSERT INTO Check_Results VALUES (?, ?, ?, ?, ?)"),
                                   {member, equipment, kind, shared.storedDate(origin.addDays(7 * week)), 3.5});
                }
            }
        }
    }
    for (int i = 0; i < dailyRows; ++i) {
        shared.execute(QStringLiteral("INSERT INTO Check_Daily VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("member%1").arg(i % members, 3, 10, QChar(u'0')),
                        QStringLiteral("EQ-%1-%2").arg(i % members).arg(i % equipmentPerMember),
                        i % 2 ? QStringLiteral("W") : QStringLiteral("M"), DateText::format(origin.addDays(i % 3650))});
    }
    fixture.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int dailyRows = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    QTemporaryDir folder;
    DataModule data(AliasResolver::embeddedDefault(folder.path()));

    const double fillMs = milliseconds([&] { fill(data, 100, 5, dailyRows); });
    std::printf("fixture: 100 members, 500 equipment, 1000 responsibilities, 52000 results, %d daily rows "
                "(%.0f ms to build)\n",
                dailyRows, fillMs);

    PreScheduleOutcome outcome;
    const double preScheduleMs = milliseconds(
        [&] { outcome = preSchedule(data, {}, QStringLiteral("2012/01/01"), QStringLiteral("2012/03/31")); });
    std::printf("pre-scheduling 90 days: %d responsibilities, %d rows in %.0f ms (%.2f ms per responsibility)\n",
                outcome.responsibilities, outcome.rowsWritten, preScheduleMs, preScheduleMs / outcome.responsibilities);

    data.Table3.open();
    DataSource& daily = data.DataSource6;
    daily.setColumns({{QStringLiteral("Daily_MEMBER"), {}}, {QStringLiteral("Daily_DATE"), {}}});
    const long rssBefore = residentKilobytes();
    const double openMs = milliseconds([&] {
        applyDailyFilter(data, {}, QStringLiteral("2012/01/01"), QStringLiteral("2012/01/31"));
        daily.data(daily.index(0, 0));
    });
    std::printf("daily view, 31 days of %d rows: open and first page in %.1f ms\n", dailyRows, openMs);
    int pages = 1;
    const double pagingMs = milliseconds([&] {
        for (int row = 0; row < daily.rowCount() && pages < 50; row += 200, ++pages)
            daily.data(daily.index(row, 0));
    });
    std::printf("daily view: %d more pages (%d rows shown) in %.1f ms (%.2f ms per page), resident memory +%ld KiB\n",
                pages - 1, daily.rowCount(), pagingMs, pagingMs / std::max(pages - 1, 1),
                residentKilobytes() - rssBefore);

    RecordedResults done(data.Table3);
    const int painted = std::min(daily.rowCount(), 200);
    const auto colourPage = [&] {
        for (int row = 0; row < painted; ++row) {
            done.stateOf(daily.fieldText(row, QStringLiteral("Daily_MEMBER")),
                         daily.fieldText(row, QStringLiteral("Daily_EQMT")),
                         daily.fieldText(row, QStringLiteral("Daily_ITEM")),
                         daily.fieldText(row, QStringLiteral("Daily_DATE")));
        }
    };
    const double firstPaintMs = milliseconds(colourPage);
    const double repaintMs = milliseconds([&] {
        for (int cell = 0; cell < 4; ++cell)
            colourPage();
    });
    std::printf("colouring %d rows: %.1f ms on first paint, %.2f ms for four cells a row on repaint\n", painted,
                firstPaintMs, repaintMs);

    int appended = 0;
    const double saveMs = milliseconds([&] { appended = savePreSchedule(data); });
    std::printf("saving %d pre-schedule rows into %d daily rows: %.0f ms\n", appended, dailyRows, saveMs);
    return 0;
}
