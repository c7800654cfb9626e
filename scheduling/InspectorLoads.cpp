#include "InspectorLoads.h"

std::optional<MilliHours> InspectorLoads::capacityOf(const QString& member) const
{
    const auto found = m_capacity.constFind(member);
    if (found == m_capacity.cend())
        return std::nullopt;
    return *found;
}

void InspectorLoads::book(const QString& member, QDate day, MilliHours hours)
{
    m_booked[member][day.toJulianDay()] += hours;
}

MilliHours InspectorLoads::bookedOn(const QString& member, QDate day) const
{
    const auto days = m_booked.constFind(member);
    return days == m_booked.cend() ? 0 : days->value(day.toJulianDay());
}

bool InspectorLoads::fits(const QString& member, QDate day, MilliHours hours) const
{
    const auto capacity = capacityOf(member);
    if (!capacity)
        return true;
    if (*capacity <= 0)
        return false;
    const MilliHours booked = bookedOn(member, day);
    return booked == 0 || booked + hours <= *capacity;
}

void InspectorLoads::forEachBooked(
    const std::function<void(const QString& member, QDate day, MilliHours booked)>& visit) const
{
    for (auto member = m_booked.cbegin(); member != m_booked.cend(); ++member) {
        for (auto day = member->cbegin(); day != member->cend(); ++day)
            visit(member.key(), QDate::fromJulianDay(day.key()), day.value());
    }
}
