/*
 * Measures the planner against a PostgreSQL server that holds several plants, each in a schema of
 * its own, and reports figures and failed comparisons through the caller's addLine and check.
 * run() first loads the plants, since every later step reads them, then runs the parts chosen in
 * Settings: timings of plant 1, trials through PgBouncer, and a load test. The timings pair the
 * planner's code with plain libpq, and the shared server with one holding the plant alone. The
 * load test starts this same program once per desktop; loadWorker() prints one line per event and
 * parseWorker() reads those lines back, so the two must agree on the format. Parts that add daily
 * rows note the highest Daily_KEY beforehand and later delete what lies above it, so that the next
 * part finds plant 1 as it was loaded.
 */
#include "ServerBench.h"

#include "BenchTiming.h"
#include "BoardScreen.h"
#include "CalendarText.h"
#include "DailyFilter.h"
#include "DataModule.h"
#include "DateText.h"
#include "LimitBoard.h"
#include "LimitPlanner.h"
#include "PgHandles.h"
#include "PlantGenerator.h"
#include "PreScheduler.h"
#include "RecordedResults.h"
#include "ScheduleSaving.h"
#include "SqliteHandles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

using BenchTiming::alternate;
using BenchTiming::milliseconds;
using BenchTiming::Pair;

namespace ServerBench {
namespace {

QString ms(double milliseconds)
{
    return milliseconds >= 1000 ? QStringLiteral("%1 s").arg(milliseconds / 1000, 0, 'f', 2)
                                : QStringLiteral("%1 ms").arg(milliseconds, 0, 'f', milliseconds < 10 ? 2 : 0);
}

QString ratio(const Pair& pair)
{
    return QStringLiteral("%1x").arg(pair.ratio(), 0, 'f', 2);
}

// Plant 3 becomes "plant03". Loading, the desktops and the load test's bookkeeping all derive the
// schema from the number here, so a change of the pattern reaches them together.
std::string plantSchema(int plant)
{
    char name[16];
    std::snprintf(name, sizeof name, "plant%02d", plant);
    return name;
}

// Carries over everything but a password, which PgTarget is not asked for here; throughPooler()
// supplies one through the file that PGPASSFILE names.
AliasConfig aliasFor(const PgTarget& server)
{
    AliasConfig config;
    config.alias = QLatin1String(SchemaCatalog::kStandard1);
    config.driver = Driver::Postgresql;
    config.host = QString::fromStdString(server.host);
    config.port = server.port;
    config.database = QString::fromStdString(server.database);
    config.user = QString::fromStdString(server.user);
    config.schema = QString::fromStdString(server.schema);
    return config;
}

// Opening the database once with createIfMissing set makes the file; the configuration handed back
// has the flag off, so later openings expect the file to exist. loadTest() calls this for that
// effect alone and drops the result.
AliasConfig localFile(const QString& path)
{
    AliasConfig config;
    config.alias = QLatin1String(SchemaCatalog::kLocalDb);
    config.path = path;
    config.createIfMissing = true;
    const Database created(config);
    config.createIfMissing = false;
    return config;
}

// A desktop's configuration: the plant's schema on the server, a local file of its own.
QString writeConfiguration(const QString& path, const PgTarget& server, const QString& localPath)
{
    // Truncating matters because the load test writes the same check.ini again for each plant; the
    // tail of a longer earlier text would otherwise remain.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    // The host, port and schema come from the same PgTarget that the direct connections use, so
    // the process reading this file works on the very plant the bench counts in.
    file.write(QStringLiteral("[standard1]\ndriver = postgresql\nhost = %1\nport = %2\ndatabase = %3\nuser = %4\n"
                              "schema = %5\n\n[Local_DB]\ndriver = sqlite\npath = %6\n")
                   .arg(QString::fromStdString(server.host))
                   .arg(server.port)
                   .arg(QString::fromStdString(server.database), QString::fromStdString(server.user),
                        QString::fromStdString(server.schema), localPath)
                   .toUtf8());
    // Returning the path lets a caller write the file and name it in a process's argument list in
    // one expression.
    return path;
}

// Gives the first column of the first row as a number. No row and NULL both give 0, so max() over
// an empty table, which yields one row holding NULL, reads as 0. Placeholders such as $1 take
// their texts from values, in order.
std::int64_t scalar(RawPg& db, const std::string& sql, const std::vector<const char*>& values = {})
{
    const PgResult result = db.execute(sql, values);
    return result.rows() > 0 && !result.isNull(0, 0) ? std::atoll(std::string(result.text(0, 0)).c_str()) : 0;
}

// A pre-schedule for the plant on the server, dated in the year after today: about a fifth copy a daily row
// (saving must skip them) and about 1% repeat an earlier row, as fillPreSchedule() makes one from a file.
void fillFromServer(const QString& localPath, const PgTarget& server, int rows, unsigned seed)
{
    RawPg db(server);
    // The order is fixed because rows are later picked by position: without it, the same seed
    // could pick other responsibilities from one call to the next.
    const PgResult duties = db.execute("SELECT Response_MEMBER, Response_EQMT, Kind_ID FROM Check_Response, "
                                       "Check_Item, Check_Kind WHERE Response_EQMT = Item_ID AND Item_check = "
                                       "Kind_ID ORDER BY 1, 2, 3");
    // The range of the random keys below depends on this value. saveFigures() therefore deletes
    // the rows of the previous save before it calls here; with the old maximum back, seed 7 draws
    // the same keys again.
    const std::int64_t lastKey = scalar(db, "SELECT max(Daily_KEY) FROM Check_Daily");
    std::mt19937 random(seed);
    // Gives a number from 0 to count - 1. The count must be above zero, so both the daily schedule
    // and the responsibilities need at least one row. The remainder is taken by hand because
    // std::mt19937 yields the same sequence everywhere, while the standard distributions may
    // differ between libraries.
    const auto below = [&](std::int64_t count) {
        return std::int64_t(random() % std::uint64_t(count));
    };
    // The keys are collected into one array literal such as {17,4,902}, so that a single query
    // with a single parameter fetches all rows to copy instead of one query for each.
    std::string keys = "{";
    std::vector<int> copies;
    // This pass only draws keys, for positions 0, 5, 10 and so on; the rows are built in the
    // second pass, which must use the same test for positions. Of 50,000 rows, 10,000 are copies.
    for (int i = 0; i < rows; ++i) {
        if (i % 5 == 0 && i % 100 != 99) {
            keys += (keys.size() > 1 ? "," : "") + std::to_string(1 + below(lastKey));
            copies.push_back(i);
        }
    }
    keys += "}";
    // May return fewer rows than keys were drawn: a key drawn twice matches its row once, and a
    // key missing from the table matches nothing.
    const PgResult daily = db.execute("SELECT Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE FROM Check_Daily "
                                      "WHERE Daily_KEY = ANY($1::bigint[])",
                                      {keys.c_str()});
    const int today = int(plantToday().toJulianDay());
    std::vector<std::array<std::string, 4>> written;
    int copied = 0;
    // For 50,000 rows this gives 500 repeats (99, 199, ...), 10,000 copies of daily rows and
    // 39,500 fresh rows. Each turn appends exactly one row, so at turn i there are i rows to
    // repeat from.
    for (int i = 0; i < rows; ++i) {
        // The first such turn is 99, so there is always an earlier row to pick and below() never
        // gets zero.
        if (i % 100 == 99) {
            written.push_back(written[below(i)]);
        } else if (i % 5 == 0 && daily.rows() > 0) {
            // Wraps around when the query returned fewer rows than there are copies to make: with
            // 9,990 rows, the copy numbered 9,990 takes row 0 again. With no daily row at all, the
            // branch below makes a fresh row instead.
            const int row = copied++ % daily.rows();
            written.push_back({std::string(daily.text(row, 0)), std::string(daily.text(row, 1)),
                               std::string(daily.text(row, 2)), std::string(daily.text(row, 3))});
        } else {
            // The day added runs from 1 to 365, so a fresh row is never dated today itself.
            const int duty = int(below(duties.rows()));
            written.push_back({std::string(duties.text(duty, 0)), std::string(duties.text(duty, 1)),
                               std::string(duties.text(duty, 2)), CalendarText::slashed(today + 1 + int(below(365)))});
        }
    }
    // Clearing and filling form one transaction. It spares a commit per row, and a failure before
    // COMMIT leaves the old pre-schedule in place once the connection closes. IMMEDIATE takes the
    // write lock at the start rather than at the first change.
    RawSqlite local(localPath.toStdString(), SQLITE_OPEN_READWRITE);
    local.execute("BEGIN IMMEDIATE; DELETE FROM Check_Schedule");
    RawStatement insert(local, "INSERT INTO Check_Schedule (Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE) "
                               "VALUES (?, ?, ?, ?)");
    // SQLite numbers parameters from 1, hence column + 1. The statement must be reset after each
    // step before new values can be bound to it.
    for (const auto& row : written) {
        for (int column = 0; column < 4; ++column)
            insert.bindText(column + 1, row[column]);
        insert.step();
        insert.reset();
    }
    local.execute("COMMIT");
}

// Where the plants stand. Both targets name plant 1's schema; for another plant, copy tenPlants
// and replace its schema, as loadServers() and loadTest() do.
struct Servers
{
    PgTarget tenPlants; // the first plant's schema on the server holding all ten
    PgTarget alone;     // the same plant on a server holding it alone
    int plants = 0;
    // The plant's number is its seed, so generating plant 1 twice, once for each target, gives
    // equal data, which the comparisons with the plant alone rely on. distinctDaily is needed by
    // loadTest(), whose admin check would otherwise complain about rows that were there before the
    // load.
    PlantScale scale(int plant, bool small) const
    {
        PlantScale chosen = small ? PlantScale::small() : PlantScale::serverPlant(unsigned(plant));
        chosen.seed = unsigned(plant);
        chosen.distinctDaily = true;
        return chosen;
    }
};

Servers loadServers(const Settings& settings)
{
    Servers servers;
    servers.plants = settings.plants;
    // Connection settings come from environment variables that begin with the given prefix; an
    // empty host in the second set means that no separate server was named.
    servers.tenPlants = PgTarget::fromEnvironment("PLANNER_TEST_PG_", plantSchema(1));
    servers.alone = PgTarget::fromEnvironment("PLANNER_BENCH_ALONE_PG_", plantSchema(1));
    if (servers.alone.host.empty()) {
        // No second server: a database of its own on the first, which shares the server's memory with the rest.
        servers.alone = servers.tenPlants;
        servers.alone.database += "_alone";
        RawPg administrator(PgTarget{
            servers.tenPlants.host, servers.tenPlants.port, servers.tenPlants.database, servers.tenPlants.user, {}});
        // PostgreSQL has no CREATE DATABASE IF NOT EXISTS, so the catalogue is asked first; the
        // database is still there when the bench runs again. The schema inside it is made afresh
        // by generatePlantOnServer() below.
        if (scalar(administrator, "SELECT count(*) FROM pg_database WHERE datname = $1",
                   {servers.alone.database.c_str()}) == 0)
            administrator.execute("CREATE DATABASE " + servers.alone.database);
    }
    // One timing covers all loading: with 10 plants, eleven generations, since the first is made
    // again for the comparison alone.
    const double took = milliseconds([&] {
        for (int plant = 1; plant <= servers.plants; ++plant) {
            PgTarget target = servers.tenPlants;
            target.schema = plantSchema(plant);
            generatePlantOnServer(target, servers.scale(plant, settings.small));
        }
        generatePlantOnServer(servers.alone, servers.scale(1, settings.small));
    });
    // n_live_tup is the server's running estimate, not a count, which avoids scanning every
    // plant's daily schedule just for a message. The sum covers each check_daily table in this
    // database, whatever its schema.
    RawPg db(servers.tenPlants);
    std::printf("loaded %d plants onto %s through COPY, and the first again alone onto %s, in %s (%lld daily rows "
                "on the first server)\n",
                servers.plants, servers.tenPlants.describe().c_str(), servers.alone.describe().c_str(),
                qPrintable(ms(took)),
                static_cast<long long>(scalar(db, "SELECT sum(n_live_tup) FROM pg_stat_user_tables WHERE relname = "
                                                  "'check_daily'")));
    return servers;
}

// One planner's desktop on a server: the plant's schema and a local file of its own.
struct Desktop
{
    // The local SQLite file's path, kept because the raw connections of the bench open the same
    // file beside the DataModule.
    QString local;
    std::unique_ptr<DataModule> data;
    // Declared after data because it is built on data->Table3; members are destroyed in reverse
    // order, so it goes before the table does.
    std::unique_ptr<RecordedResults> results;

    // Sets up the daily view as the screens need it: the four columns first, then the extra
    // expression that lets a row's colour come with the row, then Table3 is opened. The lambda
    // captures this, so a Desktop must stay where it was built; FirstPlant and throughPooler()
    // construct theirs in place.
    Desktop(const PgTarget& server, const QString& localPath)
        : local(localPath)
    {
        data = std::make_unique<DataModule>(DatabaseAliases{aliasFor(server), localFile(localPath)});
        data->DataSource6.setColumns({{QStringLiteral("Daily_MEMBER"), {}},
                                      {QStringLiteral("Daily_EQMT"), {}},
                                      {QStringLiteral("Daily_ITEM"), {}},
                                      {QStringLiteral("Daily_DATE"), {}}});
        results = std::make_unique<RecordedResults>(data->Table3);
        data->DataSource6.setExtraExpressions([this] { return QStringList{results->doneExpression(data->Table6)}; });
        data->Table3.open();
    }

    // Filters the daily schedule by member and period and reads what a planner would see at once,
    // at most the given number of rows. Each row becomes one text such as
    // "M0007|equipment|kind|date|done", the form that screenFigures() builds from the libpq rows,
    // so the two lists can be compared directly.
    QStringList firstScreen(const QString& member, const QString& start, const QString& end, int rows)
    {
        QStringList shown;
        // Comes before the filter so that no run builds on states recorded by the one before it;
        // the repeated runs are meant to do equal work.
        results->forget();
        applyDailyFilter(*data, {member, {}, {}}, start, end);
        DataSource& view = data->DataSource6;
        // Only these rows are read from the view, with their state, so the timing is that of a
        // first screen and not of the whole result.
        for (int row = 0; row < std::min(view.rowCount(), rows); ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << view.data(view.index(row, column)).toString();
            cells << (results->stateOfRow(view, row) == DailyRowState::Done ? "done" : "planned");
            shown << cells.join(u'|');
        }
        return shown;
    }
};

// Plant 1 on both servers, a desktop on each, and a plain libpq connection to the shared one.
struct FirstPlant
{
    // Opened once and used by all figures of plant 1, so connecting is not part of their timings.
    Desktop ten;
    Desktop alone;
    // A connection apart from the one inside ten, so that the libpq side shares no session with
    // the planner's code.
    RawPg tenLimit;
    QString note;

    FirstPlant(const Settings& settings, const Servers& servers)
        : ten(servers.tenPlants, settings.folder + "/ten-local.db")
        , alone(servers.alone, settings.folder + "/alone-local.db")
        , tenLimit(servers.tenPlants)
        , note(QStringLiteral("plant 1 of %1 on the server, each plant in a schema of its own").arg(servers.plants))
    {
    }
};

// 日程查詢: one member's 30 days, the first screen with its colours.
void screenFigures(const Settings& settings, FirstPlant& plant, const AddLine& addLine, const Check& check)
{
    Desktop& ten = plant.ten;
    Desktop& alone = plant.alone;
    RawPg& tenLimit = plant.tenLimit;
    const QString& plantNote = plant.note;
    // Passed to both sides; with different limits the row comparison below would fail.
    constexpr int kScreenRows = 20;
    const QString member = QStringLiteral("M0007");
    const QString start = DateText::format(plantToday().addDays(-30));
    const QString end = DateText::format(plantToday());
    QStringList ours;
    std::vector<ScreenRow> limit;
    // A screen is short work, so it is repeated four times as often as the longer figures. Both
    // sides leave their last result behind for the comparison.
    const Pair screen = alternate(
        settings.runs * 4, [&] { ours = ten.firstScreen(member, start, end, kScreenRows); },
        [&] {
            limit = limitServerFirstScreen(tenLimit, member.toStdString(), start.toStdString(), end.toStdString(),
                                           kScreenRows);
        });
    // Rebuilds the libpq rows in the text form of Desktop::firstScreen(). The comparison is by
    // text and order, so a date written in another form or two rows swapped count as a difference.
    QStringList limitRows;
    for (const ScreenRow& row : limit) {
        limitRows << QString::fromStdString(row.entry.member + '|' + row.entry.equipment + '|' + row.entry.kind + '|' +
                                            row.entry.date + '|' + (row.done ? "done" : "planned"));
    }
    check(ours == limitRows,
          QStringLiteral("server first screen: %1 against %2").arg(ours.join(", "), limitRows.join(", ")));
    addLine(QStringLiteral("Daily filter (one member, 30 days), first screen with colours, on the shared server "
                           "(%1 rows; %2)")
                .arg(ours.size())
                .arg(plantNote),
            ms(screen.ours), ms(screen.limit) + QStringLiteral(" libpq"), ratio(screen),
            QStringLiteral("<= 1.5x, < 50 ms"));
    // Here and in the other comparisons with the plant alone, the Pair's second half, named limit,
    // holds the time of the lone plant, not that of libpq.
    const Pair screenAlone = alternate(
        settings.runs * 4, [&] { ten.firstScreen(member, start, end, kScreenRows); },
        [&] { alone.firstScreen(member, start, end, kScreenRows); });
    addLine(QStringLiteral("The same first screen: shared server beside the plant alone"), ms(screenAlone.ours),
            ms(screenAlone.limit) + QStringLiteral(" alone"), ratio(screenAlone), QStringLiteral("<= 1.2x"));
}

// 預排 of a plant's year, every responsibility.
void yearFigures(const Settings& settings, FirstPlant& plant, const AddLine& addLine, const Check& check)
{
    Desktop& ten = plant.ten;
    Desktop& alone = plant.alone;
    RawPg& tenLimit = plant.tenLimit;
    // Both ends are passed on, so the period runs from today through the day 365 days later.
    const QDate first = plantToday();
    const QDate last = first.addDays(365);
    int ourRows = 0;
    int limitWritten = 0;
    // Both sides read the shared server, but the planner writes to the first desktop's local file
    // and libpq to the other desktop's. That keeps both results for the comparison of rows below.
    const Pair year = alternate(
        settings.runs,
        [&] { ourRows = preSchedule(*ten.data, {}, DateText::format(first), DateText::format(last)).rowsWritten; },
        [&] { limitWritten = limitServerPreSchedule(tenLimit, alone.local.toStdString(), first, last); });
    check(ourRows == limitWritten, QStringLiteral("server year: %1 rows against %2").arg(ourRows).arg(limitWritten));
    // Has to come before the next timing, in which the planner's own code writes to the second
    // file too; afterwards the rows would no longer be libpq's.
    check(scheduleRows(ten.local) == scheduleRows(alone.local), QStringLiteral("server year: other rows than libpq's"));
    addLine(QStringLiteral("A plant's year of pre-scheduling on the shared server (%1 rows)").arg(ourRows),
            ms(year.ours), ms(year.limit) + QStringLiteral(" libpq"), ratio(year), QStringLiteral("<= 2x"));
    const Pair yearAlone = alternate(
        settings.runs, [&] { preSchedule(*ten.data, {}, DateText::format(first), DateText::format(last)); },
        [&] { preSchedule(*alone.data, {}, DateText::format(first), DateText::format(last)); });
    addLine(QStringLiteral("The same year: shared server beside the plant alone"), ms(yearAlone.ours),
            ms(yearAlone.limit) + QStringLiteral(" alone"), ratio(yearAlone), QStringLiteral("<= 1.2x"));
}

// 儲存 of 50,000 rows into the plant's daily schedule.
void saveFigures(const Settings& settings, const Servers& servers, FirstPlant& plant, const AddLine& addLine,
                 const Check& check)
{
    Desktop& ten = plant.ten;
    Desktop& alone = plant.alone;
    RawPg& tenLimit = plant.tenLimit;
    const int rows = settings.small ? 2000 : 50000;
    RawPg tenDb(servers.tenPlants);
    RawPg aloneDb(servers.alone);
    // The highest keys before any save mark the border between loaded rows and rows added here;
    // whatever lies above is removed by reset.
    const std::string tenBefore = std::to_string(scalar(tenDb, "SELECT max(Daily_KEY) FROM Check_Daily"));
    const std::string aloneBefore = std::to_string(scalar(aloneDb, "SELECT max(Daily_KEY) FROM Check_Daily"));
    // Gives each save the same start: the rows of the last one deleted, their dead versions
    // vacuumed away so that tables do not grow from run to run, and the pre-schedule filled again.
    // The deletion must come before the filling, which draws its keys from the highest one left.
    // VACUUM cannot run inside a transaction block, so it is a command of its own.
    const auto reset = [&](RawPg& db, const std::string& before, const QString& local, const PgTarget& server) {
        db.execute("DELETE FROM Check_Daily WHERE Daily_KEY > " + before);
        db.execute("VACUUM Check_Daily");
        fillFromServer(local, server, rows, 7);
    };
    int oursAppended = 0;
    int limitAppended = 0;
    // Both sides save the same local file into the same table, so the daily rows and the
    // pre-schedule have to be restored between them; otherwise the second would meet the first
    // one's rows and append fewer.
    const Pair save = alternate(
        settings.runs, [&] { oursAppended = savePreSchedule(*ten.data); },
        [&] { limitAppended = limitServerSave(tenLimit, ten.local.toStdString()); },
        [&] { reset(tenDb, tenBefore, ten.local, servers.tenPlants); });
    // Equal counts show that both skipped the same number of rows: those already in the daily
    // schedule and those repeated within the pre-schedule.
    check(oursAppended == limitAppended,
          QStringLiteral("server save: %1 rows appended against %2").arg(oursAppended).arg(limitAppended));
    addLine(QStringLiteral("Saving %1 pre-schedule rows into the plant's daily schedule on the shared server (%2 "
                           "appended)")
                .arg(rows)
                .arg(oursAppended),
            ms(save.ours), ms(save.limit) + QStringLiteral(" libpq"), ratio(save), QStringLiteral("<= 1.5x"));
    // The sides now use different servers and different local files, so the preparation restores
    // both.
    const Pair saveAlone = alternate(
        settings.runs, [&] { savePreSchedule(*ten.data); }, [&] { savePreSchedule(*alone.data); },
        [&] {
            reset(tenDb, tenBefore, ten.local, servers.tenPlants);
            reset(aloneDb, aloneBefore, alone.local, servers.alone);
        });
    // Leaves both servers as loaded, since the board figures and the load test that may follow
    // read the same tables.
    reset(tenDb, tenBefore, ten.local, servers.tenPlants);
    reset(aloneDb, aloneBefore, alone.local, servers.alone);
    addLine(QStringLiteral("The same save: shared server beside the plant alone"), ms(saveAlone.ours),
            ms(saveAlone.limit) + QStringLiteral(" alone"), ratio(saveAlone), QStringLiteral("<= 1.2x"));
}

// 計畫看板: the month of today for every inspector of the plant, read and shown.
void boardFigures(const Settings& settings, FirstPlant& plant, const AddLine& addLine, const Check& check)
{
    const QDate today = plantToday();
    const BoardMonth month = BoardMonth::of(today);
    BoardScreen screen;
    BoardTotals ours;
    BoardTotals limit;
    // One BoardScreen serves all runs. Its totals are kept for two comparisons: with libpq here
    // and with the plant alone further down.
    const Pair board = alternate(
        settings.runs, [&] { ours = screen.show(*plant.ten.data, month.from, month.to, today); },
        [&] { limit = limitServerBoard(plant.tenLimit, month.from, month.to, today); });
    check(ours == limit, QStringLiteral("server board month: %1 against %2").arg(totalsText(ours), totalsText(limit)));
    addLine(QStringLiteral("The planning board's month for the plant's %1 inspectors on the shared server (%2 daily "
                           "rows; %3)")
                .arg(screen.rowCount())
                .arg(ours.planned)
                .arg(plant.note),
            ms(board.ours), ms(board.limit) + QStringLiteral(" libpq"), ratio(board), QStringLiteral("<= 2x"));
    BoardScreen aloneScreen;
    BoardTotals alone;
    const Pair boardAlone = alternate(
        settings.runs, [&] { screen.show(*plant.ten.data, month.from, month.to, today); },
        [&] { alone = aloneScreen.show(*plant.alone.data, month.from, month.to, today); });
    // Compares with the totals of the first timing. They can be equal only while plant 1 holds the
    // same daily rows on both servers, which the shared seed and the resets after saving provide.
    check(alone == ours,
          QStringLiteral("server board month alone: %1 against %2").arg(totalsText(alone), totalsText(ours)));
    addLine(QStringLiteral("The same month: shared server beside the plant alone"), ms(boardAlone.ours),
            ms(boardAlone.limit) + QStringLiteral(" alone"), ratio(boardAlone), QStringLiteral("<= 1.2x"));
}

// The desktops live only as long as this call, so their connections are closed before run() goes
// on to the pooler or the load. Each figure prepares what it needs itself, so any of them can be
// left out.
void scaleFigures(const Settings& settings, const Servers& servers, const AddLine& addLine, const Check& check)
{
    FirstPlant plant(settings, servers);
    if (settings.wants("screen"))
        screenFigures(settings, plant, addLine, check);
    if (settings.wants("year"))
        yearFigures(settings, plant, addLine, check);
    if (settings.wants("save"))
        saveFigures(settings, servers, plant, addLine, check);
    if (settings.wants("board"))
        boardFigures(settings, plant, addLine, check);
}

// What one desktop's process reported.
struct WorkerReport
{
    // One duration for each successful save, including the first success after a lost connection;
    // saves that gave up or failed add nothing here.
    std::vector<double> saveMs;
    long appended = 0;
    int lockWaits = 0;
    double lockWaitMs = 0;
    int busy = 0;              // saves that gave up waiting for another desktop's save
    int lost = 0;              // saves that reported the connection lost
    int lostKept = 0;          // ... and left the pre-schedule whole
    int nextSaveSucceeded = 0; // saves right after a lost one that succeeded
    QStringList errors;
};

// Goes by the first word of each line. "save 12.50 140 1 3.25" means a save of 12.50 ms that
// appended 140 rows after one lock wait of 3.25 ms. Lines that begin with another word are passed
// over, as is the empty piece after the last line break.
WorkerReport parseWorker(const QByteArray& output)
{
    WorkerReport report;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // value() gives an empty array for a missing field, whereas at() needs the field to exist;
        // the size test makes the four at() calls below valid.
        if (fields.value(0) == "save" && fields.size() >= 5) {
            report.saveMs.push_back(fields.at(1).toDouble());
            report.appended += fields.at(2).toLong();
            report.lockWaits += fields.at(3).toInt();
            report.lockWaitMs += fields.at(4).toDouble();
        } else if (fields.value(0) == "busy") {
            ++report.busy;
        } else if (fields.value(0) == "lost") {
            ++report.lost;
            report.lostKept += fields.value(1) == "kept" ? 1 : 0;
        } else if (fields.value(0) == "after-lost") {
            report.nextSaveSucceeded += fields.value(1) == "saved" ? 1 : 0;
        } else if (fields.value(0) == "error") {
            report.errors << QString::fromUtf8(line);
        }
    }
    return report;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

// The server's log lines of aborted transactions: serialization failures and deadlocks.
int abortsInServerLog(qint64 from, const char* sign)
{
    QFile log(qEnvironmentVariable("PLANNER_TEST_PG_FOLDER") + "/server.log");
    // Reading starts at the offset noted before the load, so older entries do not count. A log
    // that cannot be opened gives 0, the same figure as a run without any aborts.
    if (!log.open(QIODevice::ReadOnly) || !log.seek(from))
        return 0;
    // Counts a piece of the message text, so the server must write its messages in English for the
    // figure to mean anything.
    return int(log.readAll().count(sign));
}

// Taken just before the workers start and later handed to abortsInServerLog() as its starting
// point.
qint64 serverLogSize()
{
    return QFile(qEnvironmentVariable("PLANNER_TEST_PG_FOLDER") + "/server.log").size();
}

// Runs the desktops as processes at the same time, gathers their reports and then compares these
// with what the server holds. The steps depend on their order: the last keys are noted before any
// worker starts, and the added rows are deleted only after they have been counted and checked.
void loadTest(const Settings& settings, const Servers& servers, bool restart, const AddLine& addLine,
              const Check& check)
{
    const int desktops = settings.desktops;
    const int seconds = settings.seconds;
    const QString folder = settings.folder + (restart ? "/load-restart" : "/load");
    QDir().mkpath(folder);
    std::map<std::string, std::int64_t> before; // each plant's last daily key
    for (int desktop = 0; desktop < desktops; ++desktop) {
        PgTarget plant = servers.tenPlants;
        // Desktops 0 and 1 share plant 1, desktops 2 and 3 plant 2, and so on; with 10 plants,
        // desktops 20 and 21 come back to plant 1. The same formula picks the schema when the
        // workers start and when their reports are added up, and the three must stay alike.
        plant.schema = plantSchema(desktop / 2 % servers.plants + 1);
        if (!before.count(plant.schema)) {
            RawPg db(plant);
            before[plant.schema] = scalar(db, "SELECT coalesce(max(Daily_KEY), 0) FROM Check_Daily");
        }
    }
    const qint64 logFrom = serverLogSize();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int desktop = 0; desktop < desktops; ++desktop) {
        PgTarget plant = servers.tenPlants;
        plant.schema = plantSchema(desktop / 2 % servers.plants + 1);
        const QString local = QStringLiteral("%1/desktop%2.db").arg(folder).arg(desktop);
        // A file left by an earlier run would bring its old pre-schedule along. It is made anew
        // here because the worker's configuration does not ask for it to be created.
        QFile::remove(local);
        localFile(local);
        const QString ini =
            writeConfiguration(QStringLiteral("%1/desktop%2.ini").arg(folder).arg(desktop), plant, local);
        // The two desktops of a plant pick the same kind; the second's weeks start three days later, so that
        // half of what each saves the other saves too.
        const QString kind = QStringLiteral("K%1").arg(desktop / 2 % 10 + 1, 2, 10, QChar(u'0'));
        auto worker = std::make_unique<QProcess>();
        // The order of these arguments is the one in which loadWorker() reads them. start() does
        // not wait for the process to end, so all desktops run side by side.
        worker->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--load-worker"), ini, kind, QString::number(desktop % 2 ? 3 : 0),
                       QString::number(seconds)});
        workers.push_back(std::move(worker));
    }
    if (restart) {
        // Half the run in milliseconds: for 60 seconds it waits 30,000 ms, so that saves are under
        // way both before and after the restart.
        QThread::msleep(ulong(seconds) * 500);
        QProcess restarting;
        restarting.start(qEnvironmentVariable("PLANNER_TEST_PG_SERVER"),
                         {QStringLiteral("restart"), qEnvironmentVariable("PLANNER_TEST_PG_FOLDER")});
        restarting.waitForFinished(-1);
        check(restarting.exitCode() == 0, QStringLiteral("the server did not restart"));
    }
    std::vector<double> latencies;
    WorkerReport all;
    std::map<std::string, long> appendedByPlant;
    for (int desktop = 0; desktop < desktops; ++desktop) {
        // Waits without a time limit: a worker finishes the save it is in, and after a lost
        // connection may keep trying for about half a minute, so it can outlast the given seconds.
        workers[desktop]->waitForFinished(-1);
        const WorkerReport report = parseWorker(workers[desktop]->readAllStandardOutput());
        latencies.insert(latencies.end(), report.saveMs.begin(), report.saveMs.end());
        // Kept for each plant as well as in total, because the rows are counted per schema below
        // and an excess in one plant could hide a shortage in another.
        appendedByPlant[plantSchema(desktop / 2 % servers.plants + 1)] += report.appended;
        all.appended += report.appended;
        all.lockWaits += report.lockWaits;
        all.lockWaitMs += report.lockWaitMs;
        all.busy += report.busy;
        all.lost += report.lost;
        all.lostKept += report.lostKept;
        all.nextSaveSucceeded += report.nextSaveSucceeded;
        all.errors << report.errors;
    }
    // Exactly once: no row added during the run stands twice in its plant's daily schedule, and the rows added are
    // exactly those the successful saves reported (so a save reported lost saved nothing); check finds nothing.
    long duplicates = 0;
    bool accounted = true;
    bool checkClean = true;
    // before holds each plant in use once, however many desktops worked on it, so no plant is
    // counted twice.
    for (const auto& [schema, lastKey] : before) {
        PgTarget plant = servers.tenPlants;
        plant.schema = schema;
        RawPg db(plant);
        const std::string key = std::to_string(lastKey);
        // Looks for an older row with the same member, equipment, kind and date behind each row
        // added. Older means a smaller key, so this finds rows that repeat a loaded one as well as
        // rows that two desktops both added, and counts the later of the two.
        duplicates += long(scalar(db, "SELECT count(*) FROM Check_Daily n WHERE n.Daily_KEY > " + key +
                                          " AND EXISTS (SELECT 1 FROM Check_Daily o WHERE o.Daily_KEY < n.Daily_KEY "
                                          "AND o.Daily_MEMBER = n.Daily_MEMBER AND o.Daily_EQMT = n.Daily_EQMT AND "
                                          "o.Daily_ITEM = n.Daily_ITEM AND o.Daily_DATE = n.Daily_DATE)"));
        const long added = long(scalar(db, "SELECT count(*) FROM Check_Daily WHERE Daily_KEY > " + key));
        accounted = accounted && added == appendedByPlant[schema];
        QProcess admin;
        // Runs the admin tool as a process and goes by its exit code, where anything but 0 counts
        // as a finding. It has to run while the added rows are still there, as they are what it is
        // meant to examine.
        admin.start(QCoreApplication::applicationDirPath() + "/../inspection-planner-admin",
                    {QStringLiteral("check"), QStringLiteral("standard1"), QStringLiteral("--config"),
                     writeConfiguration(folder + "/check.ini", plant, folder + "/check-local.db")});
        admin.waitForFinished(-1);
        if (admin.exitCode() != 0) {
            checkClean = false;
            std::printf("check of %s:\n%s%s", schema.c_str(), admin.readAllStandardOutput().constData(),
                        admin.readAllStandardError().constData());
        }
        // Puts the plant back for the next load test, whose desktops plan the same weeks again and
        // would otherwise find their rows already saved.
        db.execute("DELETE FROM Check_Daily WHERE Daily_KEY > " + key);
    }
    const int serializationFailures = abortsInServerLog(logFrom, "could not serialize");
    const int deadlocks = abortsInServerLog(logFrom, "deadlock detected");
    for (const QString& error : std::as_const(all.errors))
        std::printf("  %s\n", qPrintable(error));
    const bool exactlyOnce = duplicates == 0 && accounted && checkClean;
    check(exactlyOnce, QStringLiteral("load test: %1 duplicates, rows %2 the saves' reports, check %3")
                           .arg(duplicates)
                           .arg(accounted ? "match" : "do not match")
                           .arg(checkClean ? "clean" : "found problems"));
    check(all.errors.isEmpty(), QStringLiteral("load test: %1 saves failed otherwise").arg(all.errors.size()));
    // Every lost save must have left its pre-schedule whole and been followed by a successful one.
    // At least one loss is demanded too, since a restart that hit no save would show nothing.
    if (restart)
        check(all.lost == all.lostKept && all.nextSaveSucceeded == all.lost && all.lost > 0,
              QStringLiteral("restart: %1 saves lost, %2 kept their pre-schedule, %3 next saves succeeded")
                  .arg(all.lost)
                  .arg(all.lostKept)
                  .arg(all.nextSaveSucceeded));
    // QString fills the lowest placeholder still open, so the arg() calls must keep the order of
    // the numbers; the call with three texts fills %6 to %8 at once.
    const QString what =
        QStringLiteral("%1 desktops (2 a plant, overlapping selections) pre-scheduling and saving a week at a time "
                       "for %2 s%3: %4 saves, %5 rows; p50 %6, p95 %7, p99 %8; %9 lock waits (%10 in all), %11 saves "
                       "gave up after the busy timeout")
            .arg(desktops)
            .arg(seconds)
            .arg(restart ? QStringLiteral(", the server restarted midway") : QString())
            .arg(latencies.size())
            .arg(all.appended)
            .arg(ms(percentile(latencies, 0.5)), ms(percentile(latencies, 0.95)), ms(percentile(latencies, 0.99)))
            .arg(all.lockWaits)
            .arg(ms(all.lockWaitMs))
            .arg(all.busy);
    // Divides by the planned seconds, not by measured time: 120 saves in a run of 60 seconds give
    // 2.0. The codes in the next column are PostgreSQL's for a serialization failure and a
    // deadlock, counted from the server's log.
    addLine(what, QStringLiteral("%1 saves/s").arg(double(latencies.size()) / seconds, 0, 'f', 1),
            QStringLiteral("%1 retries on 40001, %2 on 40P01%3")
                .arg(serializationFailures)
                .arg(deadlocks)
                .arg(restart ? QStringLiteral("; %1 saves lost the connection, each kept its pre-schedule: %2, "
                                              "the next save succeeded: %3")
                                   .arg(all.lost)
                                   .arg(all.lostKept)
                                   .arg(all.nextSaveSucceeded)
                             : QString()),
            exactlyOnce ? QStringLiteral("each row once, check clean") : QStringLiteral("NOT exactly once"),
            QStringLiteral("exactly once"));
}

// A free port on loopback, for a pooler.
int freePort()
{
    // Tries the ports 36432 to 36531 by binding a socket to each. The socket is closed before the
    // port is returned, as the pooler has to bind it itself.
    for (int port = 36432; port < 36532; ++port) {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        if (free)
            return port;
    }
    throw std::runtime_error("no free port for the pooler");
}

// Two desktops of two plants take turns through PgBouncer in a pool mode with a pool of serverConnections: what
// happens to their commands. A client waiting for the pool gives up after a few seconds.
QString throughPooler(const Settings& settings, const Servers& servers, const QString& mode, int serverConnections)
{
    const QString folder = QStringLiteral("%1/pgbouncer-%2-%3").arg(settings.folder, mode).arg(serverConnections);
    QDir().mkpath(folder);
    // When the bench runs as root, the pooler runs as postgres, another user, who must be able to
    // read its configuration and write its log in this folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    const int port = freePort();
    const PgTarget& server = servers.tenPlants;
    const auto write = [&](const QString& name, const QString& text) {
        QFile file(folder + "/" + name);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    };
    const QString password = qEnvironmentVariable("PLANNER_TEST_PG_PASSWORD");
    write("users.txt", QStringLiteral("\"%1\" \"%2\"\n").arg(QString::fromStdString(server.user), password));
    // PgBouncer keeps a pool for each pair of database and user. Both desktops use the same pair
    // and differ only in schema, so they compete for the same server connections, which is the
    // case to be tried. query_wait_timeout turns an endless wait for a connection into an error
    // after 5 seconds.
    write("pgbouncer.ini", QStringLiteral("[databases]\n* = host=%1 port=%2\n[pgbouncer]\nlisten_addr = 127.0.0.1\n"
                                          "listen_port = %3\nunix_socket_dir =\nauth_type = scram-sha-256\n"
                                          "auth_file = %4/users.txt\npool_mode = %5\ndefault_pool_size = %6\n"
                                          "query_wait_timeout = 5\n"
                                          "max_client_conn = 20\nlogfile = %4/pgbouncer.log\n")
                               .arg(QString::fromStdString(server.host))
                               .arg(server.port)
                               .arg(port)
                               .arg(folder, mode)
                               .arg(serverConnections));
    QFile pgpass(folder + "/pgpass");
    pgpass.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The pooler's line, and the server's own for the direct connection that counts what arrived.
    QFile serverPasswords(qEnvironmentVariable("PGPASSFILE"));
    if (serverPasswords.open(QIODevice::ReadOnly))
        pgpass.write(serverPasswords.readAll());
    // libpq looks passwords up by host and port, so the pooler's port needs a line of its own
    // beside those for the server.
    pgpass.write(QStringLiteral("127.0.0.1:%1:*:*:%2\n").arg(port).arg(password).toUtf8());
    pgpass.close();
    // libpq ignores a password file that group or others can read, so these permissions are needed
    // for the connections below.
    pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QProcess pooler;
    const QStringList command{QStringLiteral("/usr/sbin/pgbouncer"), folder + "/pgbouncer.ini"};
    // PgBouncer refuses to run as root, so runuser starts it as postgres in that case.
    if (::geteuid() == 0)
        pooler.start(QStringLiteral("runuser"),
                     QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command);
    else
        pooler.start(command.first(), command.mid(1));
    // Gives the pooler time to begin listening before the first desktop connects.
    QThread::msleep(500);
    const QByteArray passwords = qgetenv("PGPASSFILE");
    // libpq reads this variable when it connects, so it must be set before the desktops are built.
    // It is put back after the try block, which is reached with an error as well, because
    // exceptions are caught here.
    qputenv("PGPASSFILE", QFile::encodeName(pgpass.fileName()));
    QString outcome;
    try {
        PgTarget first{"127.0.0.1", port, server.database, server.user, plantSchema(1)};
        PgTarget second = first;
        second.schema = plantSchema(2);
        Desktop a(first, folder + "/a.db");
        Desktop b(second, folder + "/b.db");
        // Bypasses the pooler and names plant 1's schema on the server itself, so its counts do
        // not depend on the behaviour being tried.
        RawPg direct(servers.tenPlants);
        const std::int64_t before = scalar(direct, "SELECT max(Daily_KEY) FROM Check_Daily");
        int saved = 0;
        for (int week = 0; week < 3; ++week) {
            for (Desktop* desktop : {&a, &b}) {
                // Starts 400, 407 and 414 days after today, beyond the year that the generated
                // daily rows cover, so the saves meet no loaded rows that they would have to skip.
                const QDate start = plantToday().addDays(400 + 7 * week);
                preSchedule(*desktop->data, {{}, {}, QStringLiteral("K01")}, DateText::format(start),
                            DateText::format(start.addDays(6)));
                const int appended = savePreSchedule(*desktop->data);
                // Only the first desktop's rows are added up, as only plant 1 is counted. If the
                // first saved 12 rows and plant 1 received 20, the other desktop's rows went to
                // the wrong schema; with 12 and 12 each stayed in its own.
                if (desktop == &a)
                    saved += appended;
            }
        }
        const std::int64_t intoPlant1 =
            scalar(direct, "SELECT count(*) FROM Check_Daily WHERE Daily_KEY > " + std::to_string(before));
        direct.execute("DELETE FROM Check_Daily WHERE Daily_KEY > " + std::to_string(before));
        outcome = intoPlant1 == saved
                      ? QStringLiteral("works: each desktop's rows in its own plant")
                      : QStringLiteral("WRONG PLANT: plant 1's desktop saved %1 rows, plant 1 received %2")
                            .arg(saved)
                            .arg(intoPlant1);
    } catch (const std::exception& error) {
        // An error is a result here, not a failure of the bench: in session mode with one
        // connection, for instance, the second desktop may wait in vain. The message is put on one
        // line and cut to 300 characters to fit the report.
        outcome = QStringLiteral("fails: ") + QString::fromUtf8(error.what()).simplified().left(300);
    }
    qputenv("PGPASSFILE", passwords);
    // The desktops went out of scope with the try block, so their connections are closed before
    // the pooler is asked to stop. It gets three seconds to do so and is then killed.
    pooler.terminate();
    if (!pooler.waitForFinished(3000))
        pooler.kill();
    return outcome;
}

void poolers(const Settings& settings, const Servers& servers, const AddLine& addLine)
{
    // Without the program, one line says so and the bench goes on; the pooler is not a
    // requirement.
    if (!QFile::exists(QStringLiteral("/usr/sbin/pgbouncer"))) {
        addLine(QStringLiteral("PgBouncer in front of the server"), QStringLiteral("-"),
                QStringLiteral("not installed"), QStringLiteral("-"), QStringLiteral("-"));
        return;
    }
    // Transaction mode shares one server connection between the two; session mode needs one for each.
    for (const auto& [mode, serverConnections] :
         {std::pair{QStringLiteral("transaction"), 1}, std::pair{QStringLiteral("session"), 1},
          std::pair{QStringLiteral("session"), 2}}) {
        addLine(QStringLiteral("Two desktops of two plants taking turns through PgBouncer (pool_mode = %1, %2 server "
                               "connections)")
                    .arg(mode)
                    .arg(serverConnections),
                throughPooler(settings, servers, mode, serverConnections), QStringLiteral("-"), QStringLiteral("-"),
                QStringLiteral("documented"));
    }
}

} // namespace

// The parts run one after another, since each timing would suffer from the load of another. The
// load test comes last, and within it the run with a restart, which ends every connection to the
// server.
void run(const Settings& settings, const AddLine& addLine, const Check& check)
{
    const Servers servers = loadServers(settings);
    if (settings.scale)
        scaleFigures(settings, servers, addLine, check);
    if (settings.pooler)
        poolers(settings, servers, addLine);
    if (settings.load) {
        loadTest(settings, servers, false, addLine, check);
        // A restart cuts off whatever else uses the server: only on the bench's own.
        if (!settings.small)
            loadTest(settings, servers, true, addLine, check);
    }
}

// The body of one desktop's process in the load test: it plans a week, saves it and moves on to
// the next until the time is up, printing one line per event for parseWorker(). Missing arguments
// read as empty text or 0.
int loadWorker(const QStringList& arguments)
{
    // --load-worker INI KIND DAYS-OFFSET SECONDS
    const QString ini = arguments.value(2);
    const QString kind = arguments.value(3);
    const int offset = arguments.value(4).toInt();
    const int seconds = arguments.value(5).toInt();
    try {
        DataModule data(AliasResolver::fromFile(ini));
        int waits = 0;
        QElapsedTimer waited;
        double waitedMs = 0;
        // Measures lock waits with two callbacks. The first may be called repeatedly during one
        // wait, so it counts and starts the clock only while the clock is not running; the second
        // adds the elapsed time in milliseconds and invalidates the clock, so that the next wait
        // counts as a new one.
        data.standard1.setWaitObserver({[&](int) {
                                            if (!waited.isValid()) {
                                                ++waits;
                                                waited.start();
                                            }
                                            return true;
                                        },
                                        [&] {
                                            waitedMs += double(waited.nsecsElapsed()) / 1e6;
                                            waited.invalidate();
                                        }});
        QElapsedTimer running;
        running.start();
        // The time is looked at only between weeks, so a save begun in time is finished. Every
        // continue below still moves to the next week, so a week that failed is not tried again.
        for (int week = 0; running.elapsed() < seconds * 1000; ++week) {
            const QDate start = plantToday().addDays(7 * week + offset);
            try {
                preSchedule(data, {{}, {}, kind}, DateText::format(start), DateText::format(start.addDays(6)));
            } catch (const DataError& error) {
                std::printf("prescheduling-failed %s\n", qPrintable(error.message().simplified()));
                continue;
            }
            // Noted before the save, to tell after a lost connection whether the pre-schedule
            // still has all its rows.
            const int rows = data.Table5.count();
            int appended = 0;
            // Reset after the pre-scheduling, so that the printed waits belong to saving alone.
            waits = 0;
            waitedMs = 0;
            double took = 0;
            try {
                took = milliseconds([&] { appended = savePreSchedule(data); });
                std::printf("save %.2f %d %d %.2f\n", took, appended, waits, waitedMs);
            } catch (const DataError& error) {
                if (error.kind() == DataError::Kind::Busy) {
                    // Gave up after the busy timeout, nothing saved: a figure of the load, not a fault.
                    std::printf("busy\n");
                    continue;
                }
                if (error.kind() != DataError::Kind::ConnectionLost) {
                    std::printf("error %s\n", qPrintable(error.message().simplified()));
                    continue;
                }
                std::printf("lost %s\n", data.Table5.count() == rows ? "kept" : "changed");
                // As a planner would: save again until the server answers (while it restarts, the attempts cannot
                // connect); the first save it answers must succeed.
                QElapsedTimer retrying;
                // Limits the retries to about 30 seconds. The clock is consulted only after a
                // failed attempt, so an attempt already running is not cut short.
                retrying.start();
                for (;;) {
                    try {
                        took = milliseconds([&] { appended = savePreSchedule(data); });
                        std::printf("save %.2f %d %d %.2f\nafter-lost saved\n", took, appended, waits, waitedMs);
                        break;
                    } catch (const DataError& again) {
                        // Ends the retries on an error of another kind, or when the time is used
                        // up. The error line printed with it makes the load test report a failure.
                        // Otherwise the next attempt follows after half a second.
                        if (again.kind() != DataError::Kind::ConnectionLost || retrying.elapsed() > 30000) {
                            std::printf("after-lost failed\nerror %s\n", qPrintable(again.message().simplified()));
                            break;
                        }
                        QThread::msleep(500);
                    }
                }
            }
            // Output into a pipe is held back in blocks, so it is flushed once a week is done and
            // the parent receives it even if the process ends abruptly later.
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        // Catches what the inner handlers let through, such as a failure to open the databases.
        // The parent goes by this line, not by the exit code.
        std::printf("error %s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace ServerBench
