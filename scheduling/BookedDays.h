#pragma once

#include "InspectionKey.h"
#include "InspectorLoads.h"
#include "PlanningSetup.h"

#include <QDate>
#include <QHash>
#include <QSet>

class Database;

// What stands on the days of the inspectors who have a capacity, from one day to another: the hours their results
// record, and their daily rows planned and not yet done, at each inspection's planned hours; the days each of their
// inspections stands planned on already; and the planned hours of an inspection. It holds the days of those
// inspectors in that span, and one figure per inspection, never the history itself.
class BookedDays
{
public:
    // A planned inspection takes the hours the site set for its kind, else the median of the hours its results
    // record, else one hour.
    static constexpr MilliHours kDefaultHours = 1000;

    // Throws DataError when the shared database cannot be read.
    BookedDays(Database& shared, const PlanningSetup& setup, QDate from, QDate to);

    InspectorLoads& loads() { return m_loads; }
    MilliHours plannedHours(const InspectionKey& key) const;
    // Julian days the daily schedule holds the inspection on, planned and not yet done.
    QSet<qint64> plannedDays(const InspectionKey& key) const { return m_plannedDays.value(key); }

private:
    void readMedians(Database& shared);
    void readRecorded(Database& shared, QDate from, QDate to);
    void readPlanned(Database& shared, QDate from, QDate to);
    bool counts(const QString& member) const { return m_loads.capacityOf(member).has_value(); }

    const QHash<QString, MilliHours>& m_kindHours;
    InspectorLoads m_loads;
    QHash<InspectionKey, MilliHours> m_medians;
    QHash<InspectionKey, QSet<qint64>> m_done; // days a result records, from the first day on
    QHash<InspectionKey, QSet<qint64>> m_plannedDays;
};
