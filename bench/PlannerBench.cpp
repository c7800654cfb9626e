// Prints the planner's commands beside plain programs on the SQLite C API doing the same work, on a generated
// plant, as one table of ratios: each pair timed alternately in the same run, the median of several runs.
//
//   planner-bench                      the plant (2,000 members ... 1,000,000 daily rows)
//   planner-bench --small              a small plant, as a smoke test
//   planner-bench --runs N             runs per pair (default 5)
//   planner-bench --folder DIR         keeps the generated plant in DIR and uses it again next time
//   planner-bench --plants N           plants on the server (default 10; each 1,000,000 daily rows)
//   planner-bench --desktops N         desktops in the load test (default 20), --seconds N its length (60)
//   planner-bench --only NAME[,NAME]   only some lines: prescheduling, saving, screen, scrolling, memory, startup,
//                                      bigsave, import, server, load, pooler, board, overdue; and of the server's
//                                      figures only some: server-screen, server-year, server-save, server-board
//
// With the PLANNER_TEST_PG_* variables of scripts/test-postgresql set, ten plants are loaded onto that server, each
// in a schema of its own, and the first again alone onto the server of PLANNER_BENCH_ALONE_PG_* (ServerBench):
// the commands beside plain libpq programs and beside the plant alone, and twenty desktops saving at once.

#include "BenchTiming.h"
#include "BoardScreen.h"
#include "CsvImport.h"
#include "DailyFilter.h"
#include "DataGrid.h"
#include "DataModule.h"
#include "DateText.h"
#include "LimitBoard.h"
#include "LimitImport.h"
#include "LimitPlanner.h"
#include "OverdueLines.h"
#include "OverdueModel.h"
#include "PlannerApplication.h"
#include "PlantGenerator.h"
#include "PreScheduler.h"
#include "RecordedResults.h"
#include "ScheduleSaving.h"
#include "ServerBench.h"
#include "SqliteHandles.h"
#include "Transaction.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <cstdio>

using BenchTiming::alternate;
using BenchTiming::alternateTimed;
using BenchTiming::milliseconds;
using BenchTiming::Pair;

namespace {

// The paths of one plant's files, worked out by makePlant from a single folder. They are only
// names: nothing here holds a file open, so the raw helpers and the DataModule each open their own
// connections from them.
struct Plant
{
    QString folder;
    QString shared;
    QString local;
    QString ini;
};

// What the command line chose. Zero in plants, desktops or seconds means "not given", and main
// then picks a number by the size of the plant.
struct Options
{
    PlantScale scale = PlantScale::plant();
    int runs = 5;
    QString folder;
    QStringList only;
    int plants = 0; // on the server; 0: ten, or three for a small plant
    // Zero leaves it to main: 4 for a small plant, otherwise 20.
    int desktops = 0;
    // Zero leaves it to main: 3 for a small plant, otherwise 60.
    int seconds = 0;

    // An empty list selects every line. Names must match whole, so "--only server-screen" does not
    // make wants("server") true; main therefore looks at serverFigures as well.
    bool wants(const char* name) const { return only.isEmpty() || only.contains(QLatin1String(name)); }
    // The server's figures named "server-NAME": their names.
    QStringList serverFigures() const
    {
        // The prefix has seven characters, so "server-screen" becomes "screen". The plain name
        // "server" has no dash and adds nothing, which leaves the list empty.
        QStringList figures;
        for (const QString& name : only) {
            if (name.startsWith(QLatin1String("server-")))
                figures << name.mid(7);
        }
        return figures;
    }
};

// The rows of the final table in the order they were measured, five cells each. addLine is the one
// place that appends, also for the server's figures.
QList<QStringList> g_table;
// Set by the first mismatch and not reset, so one wrong result makes the exit code 1 even when
// every later comparison agrees.
bool g_failed = false;

// Records a row for the final table and also prints it at once, so a long run shows its figures as
// they come and keeps them on screen if a later measurement throws.
void addLine(const QString& what, const QString& ours, const QString& limit, const QString& ratio, const QString& goal)
{
    g_table << QStringList{what, ours, limit, ratio, goal};
    std::printf("  %s: %s vs %s (%s; goal %s)\n", qPrintable(what), qPrintable(ours), qPrintable(limit),
                qPrintable(ratio), qPrintable(goal));
    // Standard output is usually block-buffered when it goes to a file or a pipe; without the
    // flush the progress lines would appear only much later.
    std::fflush(stdout);
}

// Chooses unit and decimals by size: 7.256 gives "7.26 ms", 42.4 gives "42 ms" and 1234.5 gives
// "1.23 s".
QString ms(double milliseconds)
{
    return milliseconds >= 1000 ? QStringLiteral("%1 s").arg(milliseconds / 1000, 0, 'f', 2)
                                : QStringLiteral("%1 ms").arg(milliseconds, 0, 'f', milliseconds < 10 ? 2 : 0);
}

void addPair(const QString& what, const Pair& pair, const QString& goal)
{
    addLine(what, ms(pair.ours), ms(pair.limit), QStringLiteral("%1x").arg(pair.ratio(), 0, 'f', 2), goal);
}

// Reports a difference and lets the run go on, so the remaining lines are still measured. The
// failure reaches the caller through main's exit code, not through an exception.
void check(bool condition, const QString& what)
{
    if (!condition) {
        std::printf("MISMATCH: %s\n", qPrintable(what));
        g_failed = true;
    }
}

// Generates the plant only when its shared file is not there yet. A folder kept with --folder is
// thus used as it is, with the scale it was first generated at, whatever the scale option says
// now. The configuration is written anew each time.
Plant makePlant(const Options& options, const QString& folder)
{
    Plant plant{folder, folder + "/standard1.db", folder + "/Local_DB.db", folder + "/databases.ini"};
    if (!QFile::exists(plant.shared)) {
        const double took = milliseconds([&] { generatePlant(plant.shared, plant.local, options.scale); });
        std::printf("generated the plant in %s\n", qPrintable(ms(took)));
    }
    QFile ini(plant.ini);
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ini.write("[standard1]\ndriver = sqlite\npath = standard1.db\n\n[Local_DB]\ndriver = sqlite\n"
                  "path = Local_DB.db\n");
    }
    return plant;
}

// Reads the first column of the first row on a connection of its own. The query has to be one that
// returns a row, as an aggregate does, because the outcome of the step is not looked at.
std::int64_t scalar(const QString& path, const char* sql)
{
    RawSqlite db(path.toStdString(), SQLITE_OPEN_READWRITE);
    RawStatement statement(db, sql);
    statement.step();
    return statement.integer(0);
}

// Runs the statements on a connection that lives for this call only, so putting data back between
// runs does not go through the connections of the DataModule being measured.
void execute(const QString& path, const std::string& sql)
{
    RawSqlite db(path.toStdString(), SQLITE_OPEN_READWRITE);
    db.execute(sql.c_str());
}

// Times the product's pre-scheduling against the plain program over the same days, then compares
// what they wrote. Both empty and refill the same Check_Schedule in the local file, so the table
// holds one side's rows at a time and has to be read before the other side runs again.
void preScheduling(DataModule& data, const Plant& plant, const Options& options, int days, const QString& what,
                   const QString& goal)
{
    const QDate start = plantToday();
    // Both ends are inclusive for the plain program, so 365 days from today cover 366 dates.
    const QDate end = start.addDays(days);
    int ours = 0;
    int limit = 0;
    const Pair pair = alternate(
        options.runs, [&] { ours = preSchedule(data, {}, DateText::format(start), DateText::format(end)).rowsWritten; },
        [&] {
            limit = limitPreSchedule(plant.shared.toStdString(), plant.local.toStdString(), "", "", "", start, end);
        });
    // Equal counts do not prove equal rows; the comparison of the sorted rows below does that.
    check(ours == limit, QStringLiteral("%1: %2 rows against %3").arg(what).arg(ours).arg(limit));
    // Copied out before the next preSchedule replaces the table's contents. These are the rows the
    // product's own are held against.
    const QStringList limitRows = scheduleRows(plant.local);
    // One more run outside the timing, so that the table surely holds the product's rows when it
    // is read.
    preSchedule(data, {}, DateText::format(start), DateText::format(end));
    check(scheduleRows(plant.local) == limitRows, what + ": other rows than the limit's");
    addPair(QStringLiteral("%1 (%2 rows)").arg(what).arg(ours), pair, goal);
}

// Times moving a filled Check_Schedule into Check_Daily. A save changes both files, so the pair
// comes with a step that puts them back, and the daily schedule is left as it was found for the
// measurements after this one.
void saving(DataModule& data, const Plant& plant, const Options& options, int rows)
{
    // Marks where the existing rows end. SQLite gives a new row a rowid above the highest one in
    // the table, so with 1,000,000 here the appended rows start at 1,000,001 and can be deleted by
    // that bound alone.
    const std::int64_t dailyBefore = scalar(plant.shared, "SELECT max(rowid) FROM Check_Daily");
    int ours = 0;
    int limit = 0;
    const Pair pair = alternate(
        options.runs, [&] { ours = savePreSchedule(data); },
        [&] { limit = limitSave(plant.shared.toStdString(), plant.local.toStdString()); },
        [&] {
            // A save appends only rows Check_Daily does not hold and then empties Check_Schedule.
            // Without this delete and refill, a second save would have nothing to append and its
            // time would mean nothing. The refill takes the same arguments each time, so both
            // sides are given the same task.
            execute(plant.shared, "DELETE FROM Check_Daily WHERE rowid > " + std::to_string(dailyBefore));
            fillPreSchedule(plant.local, plant.shared, rows, 7);
        });
    check(ours == limit, QStringLiteral("saving: %1 rows appended against %2").arg(ours).arg(limit));
    // Takes away what the last timed save appended; otherwise the views measured later would have
    // more rows than the generated plant.
    execute(plant.shared, "DELETE FROM Check_Daily WHERE rowid > " + std::to_string(dailyBefore));
    addPair(QStringLiteral("Saving %1 pre-schedule rows into the daily schedule (%2 appended)").arg(rows).arg(ours),
            pair, QStringLiteral("<= 1.5x"));
}

// One member's first screen of the daily view, with the colours of its rows.
void dailyFirstScreen(DataModule& data, RecordedResults& results, const Plant& plant, const Options& options)
{
    // The number of rows read on both sides. A member with fewer daily rows in the period gives
    // fewer, and the comparison still holds because both lists are then equally short.
    constexpr int kScreenRows = 20;
    const QString member = QStringLiteral("M0007");
    const QString start = DateText::format(plantToday().addDays(-30));
    const QString end = DateText::format(plantToday());
    // A reference, so the filter applied below and the cells read afterwards belong to the same
    // data source.
    DataSource& view = data.DataSource6;
    QStringList ours;
    std::vector<ScreenRow> limit;
    const Pair pair = alternate(
        options.runs * 4,
        [&] {
            // The list outlives the runs, so each run starts it afresh; otherwise the rows of
            // earlier runs would pile up and the comparison would fail.
            ours.clear();
            // Done inside the timed part, so each run has the reading of the row states to pay
            // for, as a user's first look at a screen has.
            results.forget();
            applyDailyFilter(data, {member, {}, {}}, start, end);
            for (int row = 0; row < std::min(view.rowCount(), kScreenRows); ++row) {
                QStringList cells;
                for (int column = 0; column < 4; ++column)
                    cells << view.data(view.index(row, column)).toString();
                // Any state other than Done is written as "planned", which matches the plain
                // program's single yes or no.
                cells << (results.stateOfRow(view, row) == DailyRowState::Done ? "done" : "planned");
                ours << cells.join(u'|');
            }
        },
        [&] {
            limit = limitDailyFirstScreen(plant.shared.toStdString(), member.toStdString(), "", "", start.toStdString(),
                                          end.toStdString(), kScreenRows);
        });
    QStringList limitRows;
    // Brings the plain program's rows into the same text as the product's,
    // member|equipment|kind|date|state, so both lists compare as strings, their order included.
    for (const ScreenRow& row : limit) {
        limitRows << QString::fromStdString(row.entry.member + '|' + row.entry.equipment + '|' + row.entry.kind + '|' +
                                            row.entry.date + '|' + (row.done ? "done" : "planned"));
    }
    check(ours == limitRows, QStringLiteral("first screen: %1 against %2").arg(ours.join(", "), limitRows.join(", ")));
    addPair(QStringLiteral("Daily filter (one member, 30 days), first screen with colours (%1 rows)").arg(ours.size()),
            pair, QStringLiteral("<= 1.5x"));
}

// The planning board's month for every inspector, read and shown in a real grid offscreen, beside a plain program
// computing the same figures; the sums must agree.
void boardMonth(DataModule& data, const Plant& plant, const Options& options)
{
    const QDate today = plantToday();
    // The month is worked out once and its two ends go to both sides, so they cannot disagree
    // about which days belong to it.
    const BoardMonth month = BoardMonth::of(today);
    // One screen serves all the runs; the number of inspectors in the table's line is read from it
    // after the last of them.
    BoardScreen screen;
    BoardTotals ours;
    BoardTotals limit;
    const Pair pair = alternate(
        options.runs, [&] { ours = screen.show(data, month.from, month.to, today); },
        [&] { limit = limitBoard(plant.shared.toStdString(), month.from, month.to, today); });
    // Only the totals are compared here, not single cells. The text form of both goes into the
    // message so that a mismatch shows which figure differs.
    check(ours == limit, QStringLiteral("board month: %1 against %2").arg(totalsText(ours), totalsText(limit)));
    addPair(QStringLiteral("Planning board, a month for all %1 inspectors (%2 rows)")
                .arg(screen.rowCount())
                .arg(ours.planned),
            pair, QStringLiteral("<= 2x"));
}

// The board's overdue list, read and shown, beside a plain program computing the same list.
void overdueList(DataModule& data, const Plant& plant, const Options& options)
{
    const QDate today = plantToday();
    OverdueModel model;
    // A real view is attached and shown, so that the product's time includes handing the lines to
    // a table and painting it, not just computing them.
    QTableView view;
    view.setModel(&model);
    view.resize(1200, 800);
    view.show();
    OverdueTotals ours;
    OverdueTotals limit;
    const Pair pair = alternate(
        options.runs,
        [&] {
            // The whole way is timed: reading the work, turning it into lines and giving them to
            // the model. The repaint after it draws at once instead of waiting for the event loop.
            model.setLines(OverdueLines(OverdueWork::read(data, {}, today)));
            view.repaint();
            // Cleared on every run because the loop below adds up; the totals of two runs would
            // otherwise come out doubled.
            ours = {};
            // Sums the lines into the plain program's four figures. A line is either a missed
            // daily row or a responsibility, and planned counts only among the latter. A line
            // without a number of days adds 0. A planned responsibility 5 days late, an unplanned
            // one without days and a row missed by 2 days give 2/1/1/7.
            for (qsizetype index = 0; index < model.lines().size(); ++index) {
                const OverdueLine line = model.lines().at(index);
                ours.responsibilities += line.missedRow ? 0 : 1;
                ours.planned += !line.missedRow && line.planned ? 1 : 0;
                ours.missed += line.missedRow ? 1 : 0;
                ours.daysOverdue += line.days.value_or(0);
            }
        },
        [&] { limit = limitOverdue(plant.shared.toStdString(), today); });
    check(ours == limit, QStringLiteral("overdue list: %1/%2/%3/%4 against %5/%6/%7/%8")
                             .arg(ours.responsibilities)
                             .arg(ours.planned)
                             .arg(ours.missed)
                             .arg(ours.daysOverdue)
                             .arg(limit.responsibilities)
                             .arg(limit.planned)
                             .arg(limit.missed)
                             .arg(limit.daysOverdue));
    addPair(QStringLiteral("Overdue list, all inspectors (%1 lines)").arg(model.rowCount()), pair,
            QStringLiteral("<= 2x"));
}

// The real daily grid, offscreen: Ctrl+End over the whole daily schedule, and the thumb dragged to its end.
void scrollingToTheEnd(DataModule& data, const Plant& plant)
{
    // The bounds are compared as text, and these two enclose every date written as year/month/day,
    // so the filter leaves the whole daily schedule in the view.
    const QString start = QStringLiteral("0000/00/00");
    const QString end = QStringLiteral("9999/99/99");
    DataGrid grid;
    grid.resize(305, 353);
    grid.bind(data.DataSource6, true);
    grid.show();
    // Lets the events of showing the grid run now, so that they do not fall into the timed part.
    QCoreApplication::processEvents();
    int rows = 0;
    QString lastShown;
    // Timed once, not alternated over several runs, so the line has no ratio. The filter is inside
    // the timing: it is part of the wait before the end of the view can be seen.
    const double ours = milliseconds([&] {
        applyDailyFilter(data, {}, start, end);
        grid.setFocus();
        // Starts from the first row, so that Ctrl+End has the whole view to cross.
        grid.setCurrentIndex(data.DataSource6.index(0, 0));
        QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        // sendEvent delivers the key directly and returns when the grid has handled it, so the
        // jump is finished before the repaint that follows.
        QCoreApplication::sendEvent(&grid, &ctrlEnd);
        grid.viewport()->repaint();
        // Asked for after the jump, so this is the row count the grid had when it stood at the
        // end.
        rows = data.DataSource6.rowCount();
        lastShown = data.DataSource6.data(grid.currentIndex()).toString();
    });
    // Guards the timing: a jump that stopped early would look fast without having shown the end.
    check(grid.currentIndex().row() == rows - 1, QStringLiteral("Ctrl+End did not reach the last row"));
    const double thumb = milliseconds([&] {
        // Back to the first row, so that dragging the thumb covers the whole distance again.
        grid.setCurrentIndex(data.DataSource6.index(0, 0));
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        grid.viewport()->repaint();
    });
    WholeView whole;
    const double limit = milliseconds(
        [&] { whole = limitReadWholeView(plant.shared.toStdString(), start.toStdString(), end.toStdString()); });
    check(whole.rows == rows, QStringLiteral("the view has %1 rows against %2").arg(rows).arg(whole.rows));
    addLine(QStringLiteral("Scrolling to the end of a %1-row view: Ctrl+End (thumb to the end: %2)")
                .arg(rows)
                .arg(ms(thumb)),
            ms(ours), ms(limit) + QStringLiteral(" reading every row"), QStringLiteral("-"), QStringLiteral("<= 2 s"));
    grid.hide();
}

// The grid's memory over the whole daily schedule, in a process of its own; beside the same on an empty table.
// The memory a probe process reads at its highest and at its end, in kilobytes, and the lines it showed.
struct ProbeMemory
{
    // The most the process had resident at any time, start-up included.
    long peak = 0;
    long held = 0;
    // Divides the memory held into bytes a line for the overdue list.
    long lines = 0;
};

// Starts this same program again as a probe and reads the three numbers memoryProbe prints. A
// process's peak memory does not fall again, so measured in this process it would include
// everything run earlier. A missing or unreadable number comes back as 0.
ProbeMemory probeMemory(const QString& what, const QString& ini)
{
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-probe"), what, ini});
    // Waits without a time limit, since a probe over the whole schedule may take longer than the
    // default 30 seconds.
    probe.waitForFinished(-1);
    const QList<QByteArray> figures = probe.readAllStandardOutput().trimmed().split(' ');
    return {figures.value(0).toLong(), figures.value(1).toLong(), figures.value(2).toLong()};
}

// The daily grid over the whole schedule, the end and the thumb dragged through it; the board's month of all
// inspectors; or its overdue list of all inspectors, shown to its end.
int memoryProbe(const QString& what, const QString& ini)
{
    // A probe sets up a DataModule of its own from the configuration it was given; main returns
    // before it makes the one for the measurements.
    DataModule data(AliasResolver::fromFile(ini));
    qsizetype lines = 0;
    // Only "board" and "overdue" are told apart; any other word gives the daily grid.
    if (what == QLatin1String("board")) {
        const BoardMonth month = BoardMonth::of(plantToday());
        BoardScreen screen;
        screen.show(data, month.from, month.to, plantToday());
        lines = screen.rowCount();
    } else if (what == QLatin1String("overdue")) {
        OverdueModel model;
        QTableView view;
        view.setModel(&model);
        view.resize(1200, 800);
        view.show();
        model.setLines(OverdueLines(OverdueWork::read(data, {}, plantToday())));
        // Goes to the last line and paints it, so that the far end of the list has been asked for
        // as well as its first screen.
        view.scrollToBottom();
        view.viewport()->repaint();
        lines = model.rowCount();
    } else {
        // Main's own column setup is not reached in a probe, so the daily view's columns are named
        // here before the grid is bound to it.
        data.DataSource6.setColumns({{QStringLiteral("Daily_MEMBER"), {}},
                                     {QStringLiteral("Daily_EQMT"), {}},
                                     {QStringLiteral("Daily_ITEM"), {}},
                                     {QStringLiteral("Daily_DATE"), {}}});
        DataGrid grid;
        grid.resize(305, 353);
        grid.bind(data.DataSource6, true);
        grid.show();
        applyDailyFilter(data, {}, QStringLiteral("0000/00/00"), QStringLiteral("9999/99/99"));
        QScrollBar* bar = grid.verticalScrollBar();
        // On an empty table the row count less one would be -1; the lower bound turns it into 0.
        // The probe on empty tables goes this way.
        grid.setCurrentIndex(data.DataSource6.index(std::max(data.DataSource6.rowCount() - 1, 0), 0));
        for (int step = 0; step <= 200; ++step) {
            // The maximum is read again at each of the 201 stops, in case the view has changed it.
            // Dividing first keeps the product within the maximum: 1,000 gives steps of 5 and ends
            // at 1,000, while 1,050 also gives steps of 5 and ends at 1,000.
            bar->setValue(bar->maximum() / 200 * step);
            // Without a repaint at each stop, Qt would merge the paint requests and most positions
            // would never be drawn or read.
            grid.viewport()->repaint();
        }
        lines = data.DataSource6.rowCount();
    }
    // The order and the single spaces are what probeMemory splits on: peak, held, lines. Nothing
    // else may be printed to standard output in this mode.
    std::printf("%ld %ld %lld\n", BenchTiming::peakResidentKilobytes(), BenchTiming::residentKilobytes(),
                qlonglong(lines));
    return 0;
}

// A configuration of its own for a probe: the plant's shared file, a local file of its own (this process holds
// the plant's).
QString probeConfiguration(const QString& folder, const QString& shared)
{
    const QString ini = folder + "/probe.ini";
    QFile file(ini);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QStringLiteral("[standard1]\ndriver = sqlite\npath = %1\n\n[Local_DB]\ndriver = sqlite\n"
                                  "path = probe-local.db\n")
                       .arg(shared)
                       .toUtf8());
    }
    // Opened only for its create flag: a missing local file is made, and one left from an earlier
    // probe is kept with its contents.
    RawSqlite local((folder + "/probe-local.db").toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return ini;
}

// A shared file with the tables and no rows, made once beside the plant.
QString emptySharedFile(const Plant& plant)
{
    // A folder of its own, because the file has the same name as the plant's shared file and a
    // probe's configuration and local file are put beside it.
    const QString emptyFolder = plant.folder + "/empty";
    const QString path = emptyFolder + "/standard1.db";
    QDir().mkpath(emptyFolder);
    if (!QFile::exists(path)) {
        AliasConfig shared;
        shared.alias = QLatin1String(SchemaCatalog::kStandard1);
        shared.path = path;
        // The flag lets opening the missing file create it. The Database then goes out of scope at
        // the end of the block, so the file is closed before anyone copies or opens it.
        shared.createIfMissing = true;
        Database created(shared);
    }
    return path;
}

// The plant's shared file with every planning rule in force, in a folder of its own with a local file of its
// own: a year's holidays and one make-up Saturday, 8 h a day for every inspector, planned hours for every other
// kind, levelling on.
QString configuredPlant(const Plant& plant)
{
    const QString folder = plant.folder + "/configured";
    QDir().mkpath(folder);
    const QString shared = folder + "/standard1.db";
    // QFile::copy does not overwrite, so the old copy has to go first. Starting from a fresh copy
    // also keeps the rows inserted below from meeting those of an earlier run.
    QFile::remove(shared);
    QFile::copy(plant.shared, shared);
    const int year = plantToday().year();
    std::string calendar = "INSERT INTO Check_Calendar (Calendar_DATE, Calendar_WORKING, Calendar_NAME) VALUES ";
    // Eight days of the plant's current year, each marked 0 for not working. Every entry ends with
    // a comma, and the make-up day added after the loop closes the list without one.
    for (const auto& [month, day] : {std::pair{1, 1}, {2, 28}, {4, 4}, {4, 5}, {5, 1}, {6, 19}, {9, 28}, {10, 10}})
        calendar += "('" + DateText::format(QDate(year, month, day)).toStdString() + "', 0, 'holiday'), ";
    // Qt counts Monday as 1 and Saturday as 6, so adding 6 less the weekday lands on the Saturday
    // of that week. If 1 February is a Monday, 5 days are added and it is the 6th; if it is a
    // Sunday, one is taken off and it is 31 January.
    calendar += "('" + DateText::format(QDate(year, 2, 1).addDays(6 - QDate(year, 2, 1).dayOfWeek())).toStdString() +
                "', 1, 'make-up')";
    execute(shared, calendar);
    execute(shared, "INSERT INTO Check_Capacity (Member_ID, Hours_Per_Day) SELECT Member_ID, 8 FROM Check_Member");
    // Only kinds with an even rowid get hours; the others have no row at all, so the run meets
    // kinds with and without planned hours.
    execute(shared, "INSERT INTO Check_KindHours (Kind_ID, Hours) SELECT Kind_ID, 1.5 FROM Check_Kind "
                    "WHERE rowid % 2 = 0");
    execute(shared, "INSERT INTO Check_Settings (Setting_NAME, Setting_VALUE) VALUES ('levelling', 'on')");
    return probeConfiguration(folder, shared);
}

// A year's 預排 with every rule in force, against the same run with none.
void preSchedulingByTheRules(DataModule& data, const Plant& plant, const Options& options)
{
    // A second DataModule with its own shared and local files, so the two sides of the pair do not
    // overwrite each other's Check_Schedule. It is opened here, outside the timing.
    DataModule configured(AliasResolver::fromFile(configuredPlant(plant)));
    const QString start = DateText::format(plantToday());
    const QString end = DateText::format(plantToday().addDays(365));
    int moved = 0;
    int plain = 0;
    // Both sides are the product: the ratio tells what the rules cost, not how far it is from a
    // plain program. The row counts are shown but not compared, as the rules may change them.
    const Pair pair = alternate(
        options.runs, [&] { moved = preSchedule(configured, {}, start, end).rowsWritten; },
        [&] { plain = preSchedule(data, {}, start, end).rowsWritten; });
    addPair(QStringLiteral("Pre-scheduling a year by a calendar, capacities and levelling (%1 rows), against "
                           "nothing configured (%2 rows)")
                .arg(moved)
                .arg(plain),
            pair, QStringLiteral("<= 2x"));
}

void memory(const Plant& plant)
{
    const QString emptyShared = emptySharedFile(plant);
    // Goes into the empty file's folder, so this configuration and the plant's, which have the
    // same file name, can exist side by side.
    const QString emptyIni = probeConfiguration(QFileInfo(emptyShared).path(), emptyShared);
    const QString ini = probeConfiguration(plant.folder, plant.shared);
    const auto megabytes = [](long kilobytes) {
        return QStringLiteral("%1 MB").arg(kilobytes / 1024.0, 0, 'f', 1);
    };
    const ProbeMemory grid = probeMemory(QStringLiteral("grid"), ini);
    // The same probe on empty tables costs what Qt, the window and the connections cost. The
    // difference is what the rows add: 90,112 kB against 81,920 kB is reported as +8.0 MB.
    const ProbeMemory gridEmpty = probeMemory(QStringLiteral("grid"), emptyIni);
    addLine(QStringLiteral("Grid memory over the whole daily schedule, after Ctrl+End and the thumb through it"),
            megabytes(grid.peak), megabytes(gridEmpty.peak) + QStringLiteral(" on an empty table"),
            QStringLiteral("+") + megabytes(grid.peak - gridEmpty.peak), QStringLiteral("<= +50 MB"));
    // Resident memory, so freed memory the allocator keeps counts too.
    const ProbeMemory board = probeMemory(QStringLiteral("board"), ini);
    const ProbeMemory boardEmpty = probeMemory(QStringLiteral("board"), emptyIni);
    addLine(QStringLiteral("Planning board memory, a month for all %1 inspectors: once shown, and at its highest while "
                           "read")
                .arg(board.lines),
            QStringLiteral("+%1, +%2")
                .arg(megabytes(board.held - boardEmpty.held), megabytes(board.peak - boardEmpty.peak)),
            megabytes(boardEmpty.held) + QStringLiteral(" on empty tables"), QStringLiteral("-"), QStringLiteral("-"));
    const ProbeMemory overdue = probeMemory(QStringLiteral("overdue"), ini);
    const ProbeMemory overdueEmpty = probeMemory(QStringLiteral("overdue"), emptyIni);
    // The bytes a line are the held memory above the empty probe's, divided by the lines: 3,072 kB
    // over 60,000 lines is 52. With no lines the figure is 0, which avoids dividing by zero.
    addLine(QStringLiteral("Overdue list memory, all inspectors (%1 lines): once shown, and at its highest while read")
                .arg(overdue.lines),
            QStringLiteral("+%1, +%2")
                .arg(megabytes(overdue.held - overdueEmpty.held), megabytes(overdue.peak - overdueEmpty.peak)),
            megabytes(overdueEmpty.held) + QStringLiteral(" on empty tables"),
            QStringLiteral("%1 bytes a line")
                .arg(overdue.lines ? (overdue.held - overdueEmpty.held) * 1024 / overdue.lines : 0),
            QStringLiteral("-"));
}

// From the process's start to its window on screen, measured from outside; not the time it takes to end. A start
// whose window never tells it is on screen (its first expose lost, now and then, on a virtual display) is made again.
double startUpMilliseconds(const QStringList& command, const QString& ini)
{
    constexpr int kStarts = 3;
    constexpr qint64 kShownWithinMs = 20000;
    // Describes how the latest start went; it is read only when every start has failed, for the
    // message of the exception.
    QString outcome;
    for (int start = 0; start < kStarts; ++start) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Added to a copy of this process's environment, so the started program keeps the display
        // settings and finds the probe's databases.
        environment.insert(QStringLiteral("INSPECTION_PLANNER_DATABASES"), ini);
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        // Started before the process is, so that creating it counts.
        timer.start();
        process.start(command.first(), command.mid(1));
        bool shown = false;
        // Ends when the word is seen, when the process has ended or when the time is up. Each wait
        // lasts at most 10 ms, so an end or a timeout is noticed soon.
        while (!shown && process.state() != QProcess::NotRunning && timer.elapsed() < kShownWithinMs) {
            process.waitForReadyRead(10);
            shown = process.readAllStandardOutput().contains("shown");
        }
        // A process may write its word and end between the last read and the loop's test; what is
        // left in the pipe is read once more before the start counts as failed.
        shown = shown || process.readAllStandardOutput().contains("shown");
        // Taken before the process is stopped, so neither the kill nor the pause below is in the
        // figure.
        const double took = double(timer.nsecsElapsed()) / 1e6;
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        outcome =
            process.state() == QProcess::NotRunning
                ? QStringLiteral("ended with %1%2").arg(process.exitCode()).arg(said.isEmpty() ? said : ": " + said)
                : QStringLiteral("showed nothing within %1 s").arg(kShownWithinMs / 1000);
        // Stops the process whether its window came up or not, and waits for it, so that it does
        // not run beside the next start.
        process.kill();
        process.waitForFinished();
        // The display lets the killed window go meanwhile, which would otherwise slow the next start.
        QThread::msleep(100);
        if (shown)
            return took;
    }
    // Ends the whole benchmark: main catches it and returns 1.
    throw std::runtime_error(
        QStringLiteral("start-up: %1 %2, %3 times").arg(command.join(u' '), outcome).arg(kStarts).toStdString());
}

void startUp(const Plant& plant, const Options& options)
{
    const QString bare = QCoreApplication::applicationDirPath() + "/bare-window";
    const QString planner = QCoreApplication::applicationDirPath() + "/planner-startup-probe";
    const QString ini = probeConfiguration(plant.folder, plant.shared);
    // The two starts measure themselves, so alternateTimed takes the milliseconds they return;
    // timing the calls from outside would add the kill and the pause. Twice the usual runs are
    // made, 10 each by default.
    const auto beside = [&](const QStringList& reference) {
        return alternateTimed(
            options.runs * 2, [&] { return startUpMilliseconds({planner}, ini); },
            [&] { return startUpMilliseconds(reference, ini); });
    };
    addPair(QStringLiteral("Start-up, from the process's start to the window on screen, beside a bare Qt window"),
            beside({bare}), QStringLiteral("<= 1.5x"));
    // What any window showing the planner's texts in its faces costs: the fonts' configuration, faces and glyphs.
    addPair(QStringLiteral("The same start-up beside a window of only its texts (a label, a button, a line edit and a "
                           "grid's titles in the two faces)"),
            beside({bare, QStringLiteral("--texts")}), QStringLiteral("-"));
}

// A hundred years of pre-schedule saved at once: memory stays bounded, and the window is told of progress often.
void savingAHundredYears(DataModule& data, const Plant& plant, int rows)
{
    const std::int64_t dailyBefore = scalar(plant.shared, "SELECT max(rowid) FROM Check_Daily");
    // Filled once, before the memory is first read, so the filling is not counted as growth. A
    // single save is made, so nothing has to be put back between runs.
    fillPreSchedule(plant.local, plant.shared, rows, 11);
    const long before = BenchTiming::residentKilobytes();
    // Starts at the level before the save, so the reported growth cannot be negative.
    long highest = before;
    int reports = 0;
    QElapsedTimer sinceReport;
    double longestGap = 0;
    // The first gap runs from here to the first report, so a long silence at the beginning counts
    // as much as one between reports.
    sinceReport.start();
    int appended = 0;
    const double took = milliseconds([&] {
        appended = savePreSchedule(data, [&](int, int) {
            ++reports;
            longestGap = std::max(longestGap, double(sinceReport.nsecsElapsed()) / 1e6);
            sinceReport.restart();
            // Memory is sampled at the reports only, so a peak between two of them is seen only as
            // far as it is still resident at the next.
            highest = std::max(highest, BenchTiming::residentKilobytes());
            return true;
        });
    });
    // The appended rows go again, so the measurements after this one meet the plant's own daily
    // schedule.
    execute(plant.shared, "DELETE FROM Check_Daily WHERE rowid > " + std::to_string(dailyBefore));
    addLine(QStringLiteral("Saving %1 rows at once (%2 appended): %3 progress reports, at most %4 apart")
                .arg(rows)
                .arg(appended)
                .arg(reports)
                .arg(ms(longestGap)),
            ms(took), QStringLiteral("-"),
            QStringLiteral("+%1 MB resident").arg((highest - before) / 1024.0, 0, 'f', 1),
            QStringLiteral("streamed, progress shown"));
}

// The plant's results as another tool exports them: a CSV file, dates as date texts.
QString writeResultsFile(const Plant& plant)
{
    const QString path = plant.folder + "/results.csv";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    // The header names the columns of Check_Results in the order the query below selects them; the
    // loop relies on the two agreeing.
    file.write("Results_MEMBER,Results_EQMT,Results_ITEM,Results_DATE,Results_Workh\n");
    RawSqlite db(plant.shared.toStdString(), SQLITE_OPEN_READONLY);
    RawStatement rows(db, "SELECT Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE, Results_Workh "
                          "FROM Check_Results");
    QByteArray line;
    while (rows.step()) {
        line.clear();
        for (int column = 0; column < 5; ++column) {
            QByteArray value(rows.text(column).data(), qsizetype(rows.text(column).size()));
            // Column 3 is the date. It is rewritten from its stored form to the planner's date
            // text, while an empty date stays empty.
            if (column == 3 && !value.isEmpty()) {
                const std::optional<QDate> day = DateText::storedDay(QString::fromUtf8(value));
                // A stored date that cannot be read is reported as a mismatch and the writing goes
                // on with a null date, so one bad row does not stop the run but does make it fail.
                check(day.has_value(), QStringLiteral("import: a plant result dated %1").arg(QString::fromUtf8(value)));
                value = DateText::format(day.value_or(QDate())).toUtf8();
            }
            // Values are written without quotes, so a comma, a quote or a line feed inside one
            // would shift or split fields for a reader that just cuts at commas.
            check(
                !value.contains(',') && !value.contains('"') && !value.contains('\n'),
                QStringLiteral("import: a plant value the plain reader cannot read: %1").arg(QString::fromUtf8(value)));
            line += value;
            // A comma follows the first four values and a line feed the fifth, so no line ends
            // with a comma.
            line += column < 4 ? ',' : '\n';
        }
        file.write(line);
    }
    return path;
}

// Every row of a shared file's results, in one digest.
QByteArray resultsDigest(const QString& shared)
{
    RawSqlite db(shared.toStdString(), SQLITE_OPEN_READONLY);
    // quote() writes a value as an SQL literal, so NULL, the number 1 and the text '1' give three
    // different texts and a change of type shows. Ordering by rowid makes the order of insertion
    // count too.
    RawStatement rows(db, "SELECT quote(Results_MEMBER), quote(Results_EQMT), quote(Results_ITEM), "
                          "quote(Results_DATE), quote(Results_Workh) FROM Check_Results ORDER BY rowid");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (rows.step()) {
        for (int column = 0; column < 5; ++column) {
            hash.addData(QByteArrayView(rows.text(column).data(), qsizetype(rows.text(column).size())));
            // Separates the values, so that moving a character from one column to the next changes
            // the digest.
            hash.addData("|");
        }
    }
    return hash.result();
}

// inspection-planner-admin's import of the plant's results into an empty shared file, beside a plain program; with
// the memory the import takes on top of what the process held before.
void importingResults(const Plant& plant, const Options& options)
{
    const QString csv = writeResultsFile(plant);
    const QString target = plant.folder + "/imported.db";
    // Gives each import a file with tables and no rows. The old one is removed first because
    // QFile::copy leaves an existing file alone.
    const auto emptyTarget = [&] {
        QFile::remove(target);
        QFile::copy(emptySharedFile(plant), target);
    };
    AliasConfig alias;
    alias.alias = QStringLiteral("standard1");
    alias.path = target;
    long before = 0;
    long highest = 0;
    qint64 ours = 0;
    int limit = 0;
    const Pair pair = alternate(
        options.runs,
        [&] {
            // Opening the database and the file is inside the timing, as the plain program has to
            // open both itself from their paths. Both close when the lambda ends, before the
            // target is replaced.
            Database db(alias);
            QFile file(csv);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read " + csv.toStdString());
            // Set anew in each run, so the memory figures shown are those of the last one.
            before = BenchTiming::residentKilobytes();
            highest = before;
            const CsvImport::Report report = CsvImport::run(
                db, *SchemaCatalog::find(QStringLiteral("Check_Results")), file, {}, [&](qint64, qint64 rows) {
                    // Reading the process's memory costs more than a row: now and then.
                    if (rows % 4096 == 0)
                        highest = std::max(highest, BenchTiming::residentKilobytes());
                });
            check(report.written, QStringLiteral("import: the file was not imported"));
            ours = report.rows;
        },
        [&] { limit = limitImportResults(csv.toStdString(), target.toStdString()); }, emptyTarget);
    check(ours == limit, QStringLiteral("import: %1 rows against %2").arg(ours).arg(limit));
    // Imports once more on each side, untimed and each into a fresh target, so that it is certain
    // whose rows the digest is taken from.
    emptyTarget();
    limitImportResults(csv.toStdString(), target.toStdString());
    // Taken before the target is replaced for the product's import.
    const QByteArray limitRows = resultsDigest(target);
    emptyTarget();
    {
        // Held in a block of its own so that the database is closed, and its rows are in the file,
        // before the digest reads it on another connection.
        Database db(alias);
        QFile file(csv);
        file.open(QIODevice::ReadOnly);
        CsvImport::run(db, *SchemaCatalog::find(QStringLiteral("Check_Results")), file, {});
    }
    check(resultsDigest(target) == limitRows, QStringLiteral("import: other rows than the limit's"));
    addLine(
        QStringLiteral("Importing %1 results from CSV (%2 MB) into an empty shared file")
            .arg(ours)
            .arg(QFileInfo(csv).size() / 1048576.0, 0, 'f', 1),
        ms(pair.ours), ms(pair.limit),
        QStringLiteral("%1x, +%2 MB resident").arg(pair.ratio(), 0, 'f', 2).arg((highest - before) / 1024.0, 0, 'f', 1),
        QStringLiteral("streamed"));
}

void printTable()
{
    // A Markdown table; its five titles stand in the order of addLine's cells.
    std::printf("\n| Command | Ours | Limit | Ratio | Goal |\n|---|---|---|---|---|\n");
    for (const QStringList& line : std::as_const(g_table))
        std::printf("| %s |\n", qPrintable(line.join(QStringLiteral(" | "))));
}

// Reads the options in one pass, skipping the program's name. An option that needs a value takes
// the next argument; as the very last argument, without one, it is ignored, as are unknown words.
// A later option replaces an earlier one of the same name.
Options parse(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--small"))
            options.scale = PlantScale::small();
        else if (arguments.at(i) == QLatin1String("--runs") && i + 1 < arguments.size())
            options.runs = arguments.at(++i).toInt();
        else if (arguments.at(i) == QLatin1String("--folder") && i + 1 < arguments.size())
            options.folder = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--only") && i + 1 < arguments.size())
            options.only = arguments.at(++i).split(u',');
        else if (arguments.at(i) == QLatin1String("--plants") && i + 1 < arguments.size())
            options.plants = arguments.at(++i).toInt();
        else if (arguments.at(i) == QLatin1String("--desktops") && i + 1 < arguments.size())
            options.desktops = arguments.at(++i).toInt();
        else if (arguments.at(i) == QLatin1String("--seconds") && i + 1 < arguments.size())
            options.seconds = arguments.at(++i).toInt();
    }
    return options;
}

} // namespace

// Serves two kinds of process: the benchmark itself, and the probes and load workers, which are
// told apart by the first argument. The benchmark makes or reuses the plant, opens one DataModule
// for all lines, runs the wanted measurements in a fixed order and prints the table. It returns 1
// after a mismatch or an exception.
int main(int argc, char** argv)
{
    // Qt reads the platform when QApplication is made, so this has to come first. Without a
    // display and without a choice of the user's, the windows are drawn offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Has to come before the plant is made: a child process started with this word must only
    // measure and print its figures.
    if (arguments.value(1) == QLatin1String("--memory-probe"))
        return memoryProbe(arguments.value(2), arguments.value(3));
    if (arguments.value(1) == QLatin1String("--load-worker"))
        return ServerBench::loadWorker(arguments);

    const Options options = parse(arguments);
    // Removes its folder when main returns, and with it a plant generated there; a folder given
    // with --folder is not touched.
    QTemporaryDir scratch;
    const QString folder = options.folder.isEmpty() ? scratch.path() : options.folder;
    QDir().mkpath(folder);
    try {
        const Plant plant = makePlant(options, folder);
        // Judged by the scale itself, not by the option; it also decides how many rows the saves
        // move and how large the server's run is.
        const bool small = options.scale.responsibilities < PlantScale::plant().responsibilities;
        std::printf("plant in %s; %d runs per pair\n", qPrintable(folder), options.runs);
        DataModule data(AliasResolver::fromFile(plant.ini));
        data.DataSource6.setColumns({{QStringLiteral("Daily_MEMBER"), {}},
                                     {QStringLiteral("Daily_EQMT"), {}},
                                     {QStringLiteral("Daily_ITEM"), {}},
                                     {QStringLiteral("Daily_DATE"), {}}});
        // The daily view as the window sets it up: the results open, and each row's colour read with it.
        RecordedResults results(data.Table3);
        data.DataSource6.setExtraExpressions([&] { return QStringList{results.doneExpression(data.Table6)}; });
        data.Table3.open();
        if (options.wants("prescheduling")) {
            // Run before the 30-day line; every pre-scheduling empties Check_Schedule first, so
            // the year's rows do not weigh on the later one.
            preScheduling(data, plant, options, 365, QStringLiteral("Pre-scheduling a year, all responsibilities"),
                          QStringLiteral("<= 1.5x"));
            preSchedulingByTheRules(data, plant, options);
            preScheduling(data, plant, options, 30,
                          QStringLiteral("預排 over the default 30 days, all responsibilities"),
                          QStringLiteral("<= 2x"));
        }
        if (options.wants("saving"))
            saving(data, plant, options, small ? 2000 : 50000);
        if (options.wants("screen"))
            dailyFirstScreen(data, results, plant, options);
        if (options.wants("scrolling"))
            scrollingToTheEnd(data, plant);
        if (options.wants("memory"))
            memory(plant);
        if (options.wants("startup"))
            startUp(plant, options);
        if (options.wants("bigsave"))
            savingAHundredYears(data, plant, small ? 36600 : 3660000);
        if (options.wants("import"))
            importingResults(plant, options);
        if (options.wants("board"))
            boardMonth(data, plant, options);
        if (options.wants("overdue"))
            overdueList(data, plant, options);
        const QStringList serverFigures = options.serverFigures();
        // Naming just "server-screen" leaves wants("server") false, so the list of figures is
        // asked as well.
        if (options.wants("server") || !serverFigures.isEmpty() || options.wants("load") || options.wants("pooler")) {
            if (qEnvironmentVariableIsEmpty("PLANNER_TEST_PG_HOST")) {
                // Not a failure: the local figures stand without a server, and the exit code is
                // not affected.
                std::printf("  (no PostgreSQL server: scripts/bench starts one for the server figures)\n");
            } else {
                ServerBench::Settings server;
                server.small = small;
                // A number above zero from the command line wins; otherwise the plant's size
                // decides. "--small --plants 5" gives 5, "--small" alone gives 3.
                server.plants = options.plants > 0 ? options.plants : small ? 3 : 10;
                server.desktops = options.desktops > 0 ? options.desktops : small ? 4 : 20;
                server.seconds = options.seconds > 0 ? options.seconds : small ? 3 : 60;
                server.runs = options.runs;
                server.folder = folder;
                server.scale = options.wants("server") || !serverFigures.isEmpty();
                server.figures = serverFigures;
                server.load = options.wants("load");
                server.pooler = options.wants("pooler");
                // addLine and check are handed over as functions, so the server's rows join the
                // same table and its mismatches count in the same exit code.
                ServerBench::run(server, addLine, check);
            }
        }
    } catch (const std::exception& error) {
        // The final table is not printed after an exception; the lines finished by then have
        // already been shown by addLine.
        std::printf("planner-bench: %s\n", error.what());
        return 1;
    }
    printTable();
    return g_failed ? 1 : 0;
}
