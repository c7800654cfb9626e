#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <vector>

// Hours in thousandths of an hour, so that sums of hours compare exactly: 7.5 + 0.5 is 8, not 7.9999.
using MilliHours = qint64;
inline MilliHours milliHours(double hours)
{
    return MilliHours(std::llround(hours * 1000));
}
inline double hoursOf(MilliHours milli)
{
    return double(milli) / 1000;
}

// What each inspector may work on a working day, and what is booked on each day: results recorded, daily rows
// planned and not yet done, and the rows a run has placed. An inspector without a capacity has no limit, and
// nothing is booked for them.
class InspectorLoads
{
public:
    // One inspector with a capacity. Runs look an inspector up once and then book day after day on it.
    class Inspector
    {
    public:
        MilliHours capacity() const { return m_capacity; }
        MilliHours bookedOn(QDate day) const;
        void book(QDate day, MilliHours hours);
        // Whether an inspection of so many hours fits the day: what is booked plus the inspection stays within
        // the capacity. A day with nothing booked takes any one inspection, however long, unless the inspector
        // has no hours at all.
        bool fits(QDate day, MilliHours hours) const;

    private:
        friend class InspectorLoads;
        static constexpr MilliHours kNothing = std::numeric_limits<MilliHours>::min();
        MilliHours m_capacity = 0;
        // Hours by day: the days of the loads' span in a row, made at the first booking; other days aside.
        qint64 m_first = 0;
        qint64 m_spanDays = 0;
        std::vector<MilliHours> m_span; // kNothing: nothing booked
        QHash<qint64, MilliHours> m_otherDays;
    };

    // Days from first to last are kept in a row for each inspector, as many runs book them by the hundred
    // thousand; a span longer than a few years is not.
    InspectorLoads(QDate first = {}, QDate last = {});

    void setCapacity(const QString& member, MilliHours perDay);
    // The inspector, when they have a capacity (nothing is booked for others); it stays where it is while
    // capacities are added.
    Inspector* inspector(const QString& member);

    // Every day with hours booked, member by member, in no particular order: for a report over all of them.
    void forEachBooked(const std::function<void(const QString& member, QDate day, MilliHours booked)>& visit) const;

private:
    qint64 m_first = 0;
    qint64 m_spanDays = 0;
    std::unordered_map<QString, Inspector> m_inspectors; // nodes stay put, so inspectors may be held
};
