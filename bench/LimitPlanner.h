#pragma once

#include <QDate>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

// The planner's commands as plain programs on the SQLite C API (and on libpq for a server), with the same output rows,
// made as fast as we could: what the benchmark measures the product against. Empty selector texts select everything.
// Each call opens its own connections; failures throw std::runtime_error.
//
// They share nothing with the product on purpose, not even its date rule or its table descriptions: a limit that
// used the product's code would move with it, and the ratios would no longer say how far the product stands from a
// plain program. Their own reading of dates is checked against the product's rows by the equivalence test and
// limit-check instead.

// 預排: empties Check_Schedule and writes the due dates of every matching responsibility between start and end
// (both inclusive). Fails when a result of a responsibility it schedules has a date text that is not a date.
// Returns the rows written.
int limitPreSchedule(const std::string& sharedPath, const std::string& localPath, const std::string& member,
                     const std::string& equipment, const std::string& kind, QDate start, QDate end);

// The rows Check_Schedule holds, each "member|equipment|kind|date", sorted: what two runs wrote, to compare.
QStringList scheduleRows(const QString& localPath);

// 儲存: appends every distinct Check_Schedule row that Check_Daily does not hold yet, in one write transaction on
// the shared file, then empties Check_Schedule. Returns the rows appended.
int limitSave(const std::string& sharedPath, const std::string& localPath);

struct DailyEntry
{
    std::string member;
    std::string equipment;
    std::string kind;
    std::string date;

    friend bool operator==(const DailyEntry&, const DailyEntry&) = default;
};

struct ScreenRow
{
    DailyEntry entry;
    bool done = false; // Check_Results holds the same member, equipment, kind and calendar day
};

// 日程查詢: the first screenRows daily rows dated (as text) from startText to endText with the chosen selectors,
// in date text order then entry order.
std::vector<ScreenRow> limitDailyFirstScreen(const std::string& sharedPath, const std::string& member,
                                             const std::string& equipment, const std::string& kind,
                                             const std::string& startText, const std::string& endText, int screenRows);

struct WholeView
{
    DailyEntry last;
    int rows = 0;
};

// The same on a PostgreSQL server through libpq, on a connection held as a desktop holds its own, the shared tables
// in its schema: 預排 with an empty selection, 儲存, and one member's first screen of 日程查詢.
class RawPg;
int limitServerPreSchedule(RawPg& shared, const std::string& localPath, QDate start, QDate end);
int limitServerSave(RawPg& shared, const std::string& localPath);
std::vector<ScreenRow> limitServerFirstScreen(RawPg& shared, const std::string& member, const std::string& startText,
                                              const std::string& endText, int screenRows);

// Scrolling the daily view from startText to endText to its end: reads every row in view order.
WholeView limitReadWholeView(const std::string& sharedPath, const std::string& startText, const std::string& endText);

struct OverdueTotals
{
    std::int64_t responsibilities = 0; // past their due date with no later result, or never done
    std::int64_t planned = 0;          // of those, with a daily row from today on
    std::int64_t missed = 0;           // daily rows before today without a result on their day
    std::int64_t daysOverdue = 0;      // summed over both

    friend bool operator==(const OverdueTotals&, const OverdueTotals&) = default;
};

// The board's overdue list as of today, summed.
OverdueTotals limitOverdue(const std::string& sharedPath, QDate today);
