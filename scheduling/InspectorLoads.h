#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <cmath>
#include <functional>
#include <optional>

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
// planned and not yet done, and the rows a run has placed. An inspector without a capacity has no limit.
class InspectorLoads
{
public:
    void setCapacity(const QString& member, MilliHours perDay) { m_capacity.insert(member, perDay); }
    std::optional<MilliHours> capacityOf(const QString& member) const;
    bool hasCapacities() const { return !m_capacity.isEmpty(); }

    void book(const QString& member, QDate day, MilliHours hours);
    MilliHours bookedOn(const QString& member, QDate day) const;

    // Whether an inspection of so many hours fits the inspector's day: what is booked plus the inspection stays
    // within the capacity. A day with nothing booked takes any one inspection, however long, unless the inspector
    // has no hours at all.
    bool fits(const QString& member, QDate day, MilliHours hours) const;

    // Every day with hours booked, member by member, in no particular order: for a report over all of them.
    void forEachBooked(const std::function<void(const QString& member, QDate day, MilliHours booked)>& visit) const;

private:
    QHash<QString, MilliHours> m_capacity;
    QHash<QString, QHash<qint64, MilliHours>> m_booked; // by member, then Julian day
};
