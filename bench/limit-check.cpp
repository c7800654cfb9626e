// Generates small plants (with and without odd data), runs every limit on them and prints what they did,
// failing when a generated plant or a limit's output breaks the planner's rules.
// With --plant: generates the full plant and prints how long generating and each limit take.

#include "CalendarText.h"
#include "LimitPlanner.h"
#include "PlantGenerator.h"
#include "SqliteHandles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Failed expectations so far; main() turns a nonzero count into a failing exit status.
int failures = 0;

// Counts a failure and carries on, so one run can report several broken rules. Code after a failed
// check still runs and must not rely on the condition having held.
void expect(bool condition, const std::string& what)
{
    if (!condition) {
        std::printf("FAILED: %s\n", what.c_str());
        ++failures;
    }
}

template <typename Work> double milliseconds(Work&& work)
{
    // The steady clock never jumps when the system time is adjusted, which would spoil a
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string text(QDate date)
{
    return CalendarText::slashed(int(date.toJulianDay()));
}

// Opens a connection of its own for each query, so it reads what the generator or a limit has left
// in the file. The query must yield a row, as count(*) does even over an empty table, because the
// result of step() is not looked at.
std::int64_t count(const std::string& path, const std::string& sql)
{
    RawSqlite db(path, SQLITE_OPEN_READONLY);
    RawStatement statement(db, sql);
    statement.step();
    return statement.integer(0);
}

// Every row of the shared file's tables, for comparing two generated plants.
std::string contents(const std::string& path)
{
    RawSqlite db(path, SQLITE_OPEN_READONLY);
    std::string all;
    for (const char* table : {"Check_Member", "Check_Equipment", "Check_Kind", "Check_Response", "Check_Item",
                              "Check_Results", "Check_Daily"}) {
        // Without the fixed order, two equal files could still give different strings.
        RawStatement rows(db, std::string("SELECT * FROM ") + table + " ORDER BY rowid");
        while (rows.step()) {
            for (int c = 0; c < rows.columnCount(); ++c) {
                // The type code goes in front of the value, so an integer 7 ("17|") differs from a
                // text 7 ("37|"), and NULL from an empty text. It is read before text(), which may
                // convert the value in place.
                all += std::to_string(rows.type(c));
                all += rows.text(c);
                all += '|';
            }
            all += '\n';
        }
    }
    return all;
}

// The schedule's dates of one responsibility, in the order written (the first is "none" when there are none).
std::vector<std::string> scheduled(const std::string& local, const std::string& member, const std::string& equipment,
                                   const std::string& kind)
{
    RawSqlite db(local, SQLITE_OPEN_READONLY);
    RawStatement rows(db, "SELECT Temp_DATE FROM Check_Schedule WHERE Temp_MEMBER = ? AND Temp_EQMT = ? "
                          "AND Temp_ITEM = ? ORDER BY rowid");
    rows.bindText(1, member);
    rows.bindText(2, equipment);
    rows.bindText(3, kind);
    std::vector<std::string> dates;
    while (rows.step())
        dates.emplace_back(rows.text(0));
    // The placeholder keeps front() valid for callers and lets them compare against "none" when
    // nothing was scheduled.
    if (dates.empty())
        dates.emplace_back("none");
    return dates;
}

// The two databases of one generated plant: the shared one has the results and the daily schedule,
// the local one the pre-schedule.
struct Files
{
    std::string shared;
    std::string local;
};

// The name becomes part of both file names, so several plants can stand side by side in one
// folder.
Files makePlant(const QTemporaryDir& folder, const char* name, const PlantScale& scale)
{
    const QString shared = folder.filePath(QStringLiteral("%1-standard1.db").arg(QLatin1String(name)));
    const QString local = folder.filePath(QStringLiteral("%1-local.db").arg(QLatin1String(name)));
    generatePlant(shared, local, scale);
    return {shared.toStdString(), local.toStdString()};
}

// Must run on a freshly generated plant: pre-scheduling fills the table expected to be empty here,
// and saving adds daily rows to those counted.
void checkGenerated(const Files& files, const PlantScale& scale)
{
    expect(count(files.shared, "SELECT count(*) FROM Check_Response, Check_Item, Check_Kind "
                               "WHERE Response_EQMT = Item_ID AND Item_check = Kind_ID") == scale.responsibilities,
           "the join has the scale's responsibilities");
    expect(count(files.shared, "SELECT count(*) FROM Check_Results") == scale.results, "results as scaled");
    expect(count(files.shared, "SELECT count(*) FROM Check_Daily") == scale.dailyRows, "daily rows as scaled");
    expect(count(files.local, "SELECT count(*) FROM Check_Schedule") == 0, "the pre-schedule starts empty");
    expect(count(files.shared, "SELECT count(*) FROM Check_Results WHERE Results_DATE > '2026-12-01' "
                               "AND Results_Workh > 30") > 0,
           "some results are booked ahead with more than 30 hours");
}

// Runs the limit over the whole plant, then for one member, then over the whole plant again for
// the odd dates. Each run is expected to replace the rows of the one before.
void checkPreSchedule(const Files& files, const PlantScale& scale)
{
    const QDate today = plantToday();
    const int written = limitPreSchedule(files.shared, files.local, {}, {}, {}, today, today.addDays(364));
    std::printf("  pre-schedule of a year: %d rows\n", written);
    expect(written > 0 && count(files.local, "SELECT count(*) FROM Check_Schedule") == written,
           "the pre-schedule holds the rows reported");
    // DISTINCT folds rows equal in all columns, so the two counts agree only when no row is
    // repeated.
    expect(count(files.local, "SELECT count(*) FROM (SELECT DISTINCT * FROM Check_Schedule)") == written,
           "no pre-schedule row twice, even for duplicated join rows");
    // This compares texts, which follows the calendar as long as the dates are year first and
    // padded with zeros.
    expect(count(files.local, "SELECT count(*) FROM Check_Schedule WHERE Temp_DATE < '" + text(today) + "'") == 0,
           "no date before the start");

    const int oneMember = limitPreSchedule(files.shared, files.local, "M0002", {}, {}, today, today.addDays(364));
    std::printf("  pre-schedule of M0002: %d rows\n", oneMember);
    expect(count(files.local, "SELECT count(*) FROM Check_Schedule WHERE Temp_MEMBER <> 'M0002'") == 0,
           "a member's pre-schedule holds only that member");
    if (!scale.oddData)
        return;

    // The run for M0002 left only that member's rows, so the whole plant is scheduled again before
    // other members are looked up.
    limitPreSchedule(files.shared, files.local, {}, {}, {}, today, today.addDays(364));
    // Latest result 2026-11-28 (written with a time) plus 7 days, though other forms sort later as text.
    expect(scheduled(files.local, "m0001", "eq-00001", "K01").front() == "2026/12/05",
           "the latest result is the latest calendar day over every date form");
    // Together with the next case this pins down rounding halves to the even number: 7.5 becomes 8
    // (1 to 9 December) and 6.5 becomes 6 (1 to 7 December). Rounding halves up would give 8 and
    // 7, cutting off 7 and 6. The size is tested first so that the second date exists.
    const auto eightDays = scheduled(files.local, "m0001", "eq-00001", "K7.5");
    expect(eightDays.size() > 1 && eightDays[0] == "2026/12/01" && eightDays[1] == "2026/12/09",
           "a 7.5-day frequency steps 8 days");
    // The apostrophes in member and equipment also show that such texts pass through the limit's
    // queries unharmed.
    const auto sixDays = scheduled(files.local, "O'Brien", "EQ-'7", "K6.5");
    expect(sixDays.size() > 1 && sixDays[0] == "2026/12/01" && sixDays[1] == "2026/12/07",
           "a 6.5-day frequency steps 6 days, and results without a date are no latest result");
    expect(scheduled(files.local, "O'Brien", "EQ-'7", "K02").front() == "2027/02/23",
           "the latest result's day is read across forms with times and offsets");
    for (const char* kind : {"KNULL", "KBLANK"}) {
        expect(scheduled(files.local, "O'Brien", "EQ-'7", kind).front() == "none",
               "an empty frequency schedules nothing");
    }
    // Stepping by zero or fewer days would never reach the end of the range, so these kinds must
    // yield no rows at all.
    for (const char* kind : {"KZERO", "KNEG"})
        expect(scheduled(files.local, "檢查員甲", "設備-甲一", kind).front() == "none",
               "no positive frequency, no rows");

    {
        // The block closes the writing connection before the limit opens the same file.
        RawSqlite db(files.shared, SQLITE_OPEN_READWRITE);
        // The text has the shape of a date, but February has no 30th day, so a check of the
        // pattern alone would let it through.
        db.execute("INSERT INTO Check_Results VALUES ('m0001', 'eq-00001', 'K01', '2026-02-30', 1)");
    }
    // Only a std::runtime_error counts as the expected refusal; another exception type goes on to
    // main() and ends the run.
    bool failed = false;
    try {
        limitPreSchedule(files.shared, files.local, {}, {}, {}, today, today.addDays(364));
    } catch (const std::runtime_error&) {
        failed = true;
    }
    expect(failed, "a result dated 2026-02-30 stops pre-scheduling its responsibility");
    // The bad row is still in the file here. It belongs to m0001, so scheduling another member
    // must succeed and write rows.
    expect(limitPreSchedule(files.shared, files.local, "O'Brien", {}, {}, today, today.addDays(364)) > 0,
           "a result that is not a date stops no other responsibility");
    // Takes the bad row out again, because the save and daily view checks that follow use the same
    // shared file.
    RawSqlite db(files.shared, SQLITE_OPEN_READWRITE);
    db.execute("DELETE FROM Check_Results WHERE Results_DATE = '2026-02-30'");
}

// Saves a filled pre-schedule twice. The first save must append only new rows and empty the
// pre-schedule; the second must find every row already standing in the daily schedule.
void checkSave(const Files& files)
{
    const QString local = QString::fromStdString(files.local);
    const QString shared = QString::fromStdString(files.shared);
    fillPreSchedule(local, shared, 500, 7);
    // Taken before saving, since the growth of the table is compared with the number the limit
    // reports.
    const std::int64_t before = count(files.shared, "SELECT count(*) FROM Check_Daily");
    const int appended = limitSave(files.shared, files.local);
    std::printf("  saving 500 pre-schedule rows: %d appended\n", appended);
    // A fifth copy daily rows and one in a hundred repeats an earlier row: at most 500 - 100 - 5 are new.
    expect(appended > 300 && appended <= 395, "rows standing in the daily schedule or repeated are skipped");
    expect(count(files.shared, "SELECT count(*) FROM Check_Daily") == before + appended,
           "the daily schedule grows by the rows reported");
    expect(count(files.local, "SELECT count(*) FROM Check_Schedule") == 0, "saving empties the pre-schedule");
    // The first save emptied the pre-schedule, so it is filled again with the same arguments to
    // get the same rows.
    fillPreSchedule(local, shared, 500, 7);
    expect(limitSave(files.shared, files.local) == 0, "saving the same rows again appends nothing");
}

// Compares the first screen with the whole view over one past year, then, on a plant with odd
// data, looks up single rows whose done mark depends on how dates and texts are matched.
void checkDailyView(const Files& files, const PlantScale& scale)
{
    const std::vector<ScreenRow> screen =
        limitDailyFirstScreen(files.shared, {}, {}, {}, "2025/12/01", "2026/11/30", 40);
    int done = 0;
    for (const ScreenRow& row : screen)
        done += row.done ? 1 : 0;
    std::printf("  first screen of a past year: %zu rows, %d done\n", screen.size(), done);
    expect(screen.size() == 40, "a full first screen");
    // Rows of the same day may come in any order; only a step back in date fails.
    expect(std::is_sorted(screen.begin(), screen.end(),
                          [](const ScreenRow& a, const ScreenRow& b) { return a.entry.date < b.entry.date; }),
           "the screen is in date order");

    const WholeView view = limitReadWholeView(files.shared, "2025/12/01", "2026/11/30");
    std::printf("  whole view of that year: %d rows, last %s\n", view.rows, view.last.date.c_str());
    // The screen is cut off at 40 rows while the whole view reads the full range, so it can never
    // have fewer rows.
    expect(view.rows >= int(screen.size()) && view.last.date <= "2026/11/30", "the whole view ends in range");
    if (!scale.oddData)
        return;

    // Keys are equipment, a space and kind, paired with the date. They are compared exactly, so
    // eq-00001 and EQ-00001 stay two different entries.
    std::set<std::pair<std::string, std::string>> doneRows;
    std::set<std::pair<std::string, std::string>> plannedRows;
    for (const ScreenRow& row : limitDailyFirstScreen(files.shared, "m0001", {}, {}, "2026/01/01", "2026/12/31", 50))
        (row.done ? doneRows : plannedRows).insert({row.entry.equipment + " " + row.entry.kind, row.entry.date});
    expect(doneRows.count({"eq-00001 K01", "2026/11/28"}) == 1, "done against a result with a time");
    expect(doneRows.count({"EQ-00001 K01", "2026/11/30"}) == 1, "a letter-case twin matches its own result");
    // An empty equipment leaves the key starting with the space, hence " K01".
    expect(plannedRows.count({" K01", "2026/11/28"}) == 1, "a row without equipment is never done");
    // Unpadded text sorts by its characters: "2026/8/7" lies between "2026/8" and "2026/8/9".
    const auto unpadded = limitDailyFirstScreen(files.shared, "m0001", "eq-00001", "K01", "2026/8", "2026/8/9", 5);
    expect(unpadded.size() == 1 && unpadded.front().done, "an unpadded daily date is done");
    const auto kinds = limitDailyFirstScreen(files.shared, "檢查員甲", {}, "K01", "2026/01/01", "2026/12/31", 50);
    expect(!kinds.empty() && kinds.front().done, "done across Chinese texts and two date forms");
}

// Takes one small plant through all the checks. The order matters, as pre-scheduling and saving
// change the files that the earlier checks expect untouched.
void checkSmall(const QTemporaryDir& folder, bool oddData)
{
    PlantScale scale = PlantScale::small();
    scale.oddData = oddData;
    std::printf("small plant%s:\n", oddData ? " with odd data" : "");
    const Files files = makePlant(folder, oddData ? "odd" : "plain", scale);
    checkGenerated(files, scale);
    const Files again = makePlant(folder, oddData ? "odd-again" : "plain-again", scale);
    // Compared before checkSave() appends daily rows to the first plant, which would make the two
    // differ.
    expect(contents(files.shared) == contents(again.shared), "the same seed generates the same plant");
    checkPreSchedule(files, scale);
    checkSave(files);
    checkDailyView(files, scale);
}

// Only measures and prints; no result is checked here, so a slow limit does not fail the run,
// though an exception still does.
void timePlant(const QTemporaryDir& folder)
{
    const PlantScale scale = PlantScale::plant();
    Files files;
    std::printf("generating the plant: %.0f ms\n", milliseconds([&] { files = makePlant(folder, "plant", scale); }));
    const QDate today = plantToday();
    // Filled from inside the timed lambdas, as milliseconds() drops what the work returns. After
    // each report it holds the count of the last of the three runs.
    int rows = 0;
    // Keeps the fastest of three runs, the one least disturbed by cold caches and other load: 12,
    // 9 and 10 ms are reported as 9. The first run sets the value, since starting from 0 would
    // always win. Work passed in must be repeatable.
    const auto report = [](const char* what, const std::function<void()>& work) {
        double best = 0;
        for (int run = 0; run < 3; ++run) {
            const double ms = milliseconds(work);
            best = run == 0 ? ms : std::min(best, ms);
        }
        std::printf("%-58s best of 3: %8.1f ms\n", what, best);
    };
    report("pre-schedule, everything, a year ahead",
           [&] { rows = limitPreSchedule(files.shared, files.local, {}, {}, {}, today, today.addDays(364)); });
    std::printf("  (%d rows)\n", rows);
    report("pre-schedule, one member, a year ahead",
           [&] { rows = limitPreSchedule(files.shared, files.local, "M0002", {}, {}, today, today.addDays(364)); });
    std::printf("  (%d rows)\n", rows);
    report("pre-schedule, one kind, a year ahead",
           [&] { rows = limitPreSchedule(files.shared, files.local, {}, {}, "K05", today, today.addDays(364)); });
    std::printf("  (%d rows)\n", rows);
    report("daily first screen, 40 rows of a month",
           [&] { limitDailyFirstScreen(files.shared, {}, {}, {}, text(today), text(today.addDays(30)), 40); });
    report("daily first screen, one member, 40 rows of a year",
           [&] { limitDailyFirstScreen(files.shared, "M0002", {}, {}, text(today.addDays(-365)), text(today), 40); });
    WholeView view;
    report("whole view of a month",
           [&] { view = limitReadWholeView(files.shared, text(today), text(today.addDays(30))); });
    std::printf("  (%d rows)\n", view.rows);
    report("whole view of a year",
           [&] { view = limitReadWholeView(files.shared, text(today.addDays(-365)), text(today)); });
    std::printf("  (%d rows)\n", view.rows);

    const QString local = QString::fromStdString(files.local);
    const QString shared = QString::fromStdString(files.shared);
    // Saves are timed once each instead of through report(): a save empties the pre-schedule and
    // leaves its rows in the daily schedule, so a second run would have other work to do. Filling
    // stays outside the measured time.
    for (const int fill : {1000, 100000}) {
        fillPreSchedule(local, shared, fill, 11);
        int appended = 0;
        const double ms = milliseconds([&] { appended = limitSave(files.shared, files.local); });
        // The width of 20 with an empty text prints just blanks, which moves the time towards the
        // column of the lines above.
        std::printf("save of %6d pre-schedule rows (%d appended):%*s%8.1f ms\n", fill, appended, 20, "", ms);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Declared outside the try block, so the folder lasts through all checks; it is removed with
    // the generated files when main() returns.
    QTemporaryDir folder;
    try {
        if (argc > 1 && std::string(argv[1]) == "--plant") {
            timePlant(folder);
        } else {
            checkSmall(folder, false);
            checkSmall(folder, true);
        }
    } catch (const std::exception& error) {
        // Unlike a failed expectation, an exception ends the run at once and the remaining checks
        // are skipped.
        std::printf("FAILED: %s\n", error.what());
        return 1;
    }
    if (failures)
        std::printf("%d checks failed\n", failures);
    // Returns 1 and not the count, because many systems keep only the low eight bits of an exit
    // status and 256 failures would read as success.
    return failures ? 1 : 0;
}
