#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct PlantScale;

// The figures of a company's plants on one PostgreSQL server: ten plants, each in a schema of its own on the
// server of scripts/test-postgresql (PLANNER_TEST_PG_*), one of them again alone on a second server
// (PLANNER_BENCH_ALONE_PG_*, else a database of its own on the first); the planner's commands beside plain libpq
// programs and beside the plant alone; and twenty desktops saving at once, once with the server restarted midway.
namespace ServerBench {

struct Settings
{
    bool small = false; // small plants: a smoke test
    int runs = 5;
    int plants = 10;   // on the shared server; fewer when a full load takes too long for the machine
    int desktops = 20; // in the load test, two a plant
    int seconds = 60;  // the load test's length
    QString folder;    // for the desktops' local files
    bool load = true;
    bool scale = true;
    QStringList figures; // of the scale figures only these (screen, year, save, board); all when empty
    bool wants(const char* figure) const { return figures.isEmpty() || figures.contains(QLatin1String(figure)); }
    bool pooler = true; // two desktops through PgBouncer, when it is installed
};

// Adds lines through addLine(what, ours, limit, ratio, goal); reports mismatches through check(). Throws
// std::runtime_error or DataError.
using AddLine = std::function<void(const QString&, const QString&, const QString&, const QString&, const QString&)>;
using Check = std::function<void(bool, const QString&)>;
void run(const Settings& settings, const AddLine& addLine, const Check& check);

// One desktop of the load test, in a process of its own (planner-bench --load-worker ...): pre-schedules its
// plant's weeks one after the other and saves each, until its time is over, printing a line per save.
int loadWorker(const QStringList& arguments);

} // namespace ServerBench
