#pragma once

#include "InspectionKey.h"
#include "InspectorLoads.h"
#include "KeyNumbers.h"
#include "PlanningSetup.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <string>
#include <vector>

class Database;
class ResultRow;

// What stands on the days of the inspectors who have a capacity, from one day to another: the hours their results
// record, and their daily rows planned and not yet done, at each inspection's planned hours; the days each of their
// inspections stands planned on already; and the planned hours of an inspection. It holds the days of those
// inspectors in that span and one figure per inspection; only while it is made, the recorded hours of those
// inspectors' inspections whose kind has no hours set, for their medians.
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
    // Julian days the daily schedule holds the inspection on, planned and not yet done, ascending.
    QList<qint64> plannedDays(const InspectionKey& key) const;

private:
    // An inspection of an inspector with a capacity.
    struct Inspection
    {
        InspectorLoads::Inspector* inspector = nullptr;
        MilliHours hours = kDefaultHours;
        QSet<qint64> done = {};     // days a result records, from the first day on
        QList<qint64> planned = {}; // ascending once read
    };

    void readMedians(Database& shared);
    void readRecorded(Database& shared, QDate from, QDate to);
    void readPlanned(Database& shared, QDate from, QDate to);
    // The inspection of a row whose first three columns are member, equipment and kind; none when the member has
    // no capacity. Inspections of members without one are not kept.
    Inspection* inspectionOf(const ResultRow& row);
    // The same by its number among m_inspections; KeyNumbers::kNone for none.
    std::int64_t inspectionNumberOf(const ResultRow& row);
    const Inspection* find(const InspectionKey& key) const;

    const QHash<QString, MilliHours>& m_kindHours;
    InspectorLoads m_loads;
    // Rows are matched on their texts' bytes, read by the hundred thousand, so that no text is made for each.
    KeyNumbers m_kindsWithHours;
    KeyNumbers m_members;                                 // the members with a capacity
    std::vector<InspectorLoads::Inspector*> m_inspectors; // by the member's number
    KeyNumbers m_inspectionKeys;                          // member, equipment and kind
    std::vector<Inspection> m_inspections;                // by the inspection's number
    std::string m_key;                                    // the row at hand's, reused
    std::string m_lastKey;
    std::int64_t m_last = KeyNumbers::kNone; // the last row's inspection; none when its member has no capacity
};
