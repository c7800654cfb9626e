#include "InspectorLoads.h"

bool InspectorLoads::Inspector::fits(QDate day, MilliHours hours) const
{
    if (m_capacity <= 0)
        return false;
    const MilliHours booked = bookedOn(day);
    return booked == 0 || booked + hours <= m_capacity;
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
        for (auto day = inspector.m_booked.cbegin(); day != inspector.m_booked.cend(); ++day)
            visit(member, QDate::fromJulianDay(day.key()), day.value());
    }
}
