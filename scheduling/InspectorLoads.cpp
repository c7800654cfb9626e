/*
 * Keeps an inspector's booked hours in a flat array for days within the span and in a hash for
 * other days; book() and bookedOn() split the days alike. setCapacity() has to come before
 * inspector(), since it creates the entry and hands it the span.
 */
#include "InspectorLoads.h"

namespace {

constexpr qint64 kMostSpanDays = 4 * 366;

} // namespace

MilliHours InspectorLoads::Inspector::bookedOn(QDate day) const
{
    const qint64 at = day.toJulianDay() - m_first;
    // Before the first booking in the span the array is empty, and the lookup falls through to the
    // hash, which gives 0.
    if (at >= 0 && at < qint64(m_span.size())) {
        const MilliHours booked = m_span[size_t(at)];
        return booked == kNothing ? 0 : booked;
    }
    return m_otherDays.value(day.toJulianDay());
}

void InspectorLoads::Inspector::book(QDate day, MilliHours hours)
{
    const qint64 at = day.toJulianDay() - m_first;
    if (at < 0 || at >= m_spanDays) {
        m_otherDays[day.toJulianDay()] += hours;
        return;
    }
    if (m_span.empty())
        m_span.assign(size_t(m_spanDays), kNothing);
    MilliHours& booked = m_span[size_t(at)];
    // The marker is replaced, not added to, as it is the lowest possible number. It also keeps a
    // booking of 0 hours distinct from no booking, so forEachBooked() still reports that day.
    booked = booked == kNothing ? hours : booked + hours;
}

bool InspectorLoads::Inspector::fits(QDate day, MilliHours hours) const
{
    if (m_capacity <= 0)
        return false;
    const MilliHours booked = bookedOn(day);
    // With a capacity of 8000 and 5000 booked, 3000 more fits and 3001 does not; an empty day
    // takes even 9000.
    return booked == 0 || booked + hours <= m_capacity;
}

InspectorLoads::InspectorLoads(QDate first, QDate last)
{
    // Otherwise the span keeps 0 days, and all bookings go to the hash.
    if (first.isValid() && last.isValid() && first <= last && first.daysTo(last) < kMostSpanDays) {
        m_first = first.toJulianDay();
        m_spanDays = first.daysTo(last) + 1;
    }
}

void InspectorLoads::setCapacity(const QString& member, MilliHours perDay)
{
    Inspector& inspector = m_inspectors[member];
    inspector.m_capacity = perDay;
    inspector.m_first = m_first;
    inspector.m_spanDays = m_spanDays;
}

InspectorLoads::Inspector* InspectorLoads::inspector(const QString& member)
{
    const auto found = m_inspectors.find(member);
    return found == m_inspectors.end() ? nullptr : &found->second;
}

void InspectorLoads::forEachBooked(
    const std::function<void(const QString& member, QDate day, MilliHours booked)>& visit) const
{
    for (const auto& [member, inspector] : m_inspectors) {
        for (size_t at = 0; at < inspector.m_span.size(); ++at) {
            if (inspector.m_span[at] != Inspector::kNothing)
                visit(member, QDate::fromJulianDay(inspector.m_first + qint64(at)), inspector.m_span[at]);
        }
        for (auto day = inspector.m_otherDays.cbegin(); day != inspector.m_otherDays.cend(); ++day)
            visit(member, QDate::fromJulianDay(day.key()), day.value());
    }
}
