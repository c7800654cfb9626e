#pragma once

#include <QDate>
#include <cstdint>
#include <string>

// The planning board's figures for all inspectors over a span of days, as a plain program on the SQLite C API or
// on libpq, summed so that they compare with the product's: daily rows, done and planned-not-done-in-the-past counts,
// and booked hours in thousandths (results recorded that day, each row not done at its kind's hours, else the median of
// its results' hours, else one hour).
struct BoardTotals
{
    std::int64_t planned = 0;
    std::int64_t done = 0;
    std::int64_t late = 0;
    std::int64_t bookedMilliHours = 0;

    friend bool operator==(const BoardTotals&, const BoardTotals&) = default;
};

class RawPg;

// Throws std::runtime_error.
BoardTotals limitBoard(const std::string& sharedPath, QDate from, QDate to, QDate today);
// The same on a PostgreSQL server, in the schema the connection works in, through libpq.
BoardTotals limitServerBoard(RawPg& shared, QDate from, QDate to, QDate today);
