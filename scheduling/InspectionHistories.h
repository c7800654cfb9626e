#pragma once

#include "InspectionKey.h"
#include "InspectorLoads.h"
#include "ReadProgress.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <optional>

class Database;

// What the results record of the inspections the daily schedule holds in a span of days: each one's hours and days,
// so that their planned hours and due dates are known. It holds those inspections' results, never the whole table.
class InspectionHistories
{
public:
    // Throws DataError when the shared database cannot be read; counts each row it reads in steps, when given, and
    // throws what they throw.
    InspectionHistories(Database& shared, QDate from, QDate to, const QString& member = {}, ReadSteps* steps = nullptr);

    // The kind's hours where the site set them, else the median of the hours the results record, else one hour.
    MilliHours plannedHours(const InspectionKey& key, const QHash<QString, MilliHours>& kindHours) const;
    // The latest result before a day plus the kind's frequency; none when never done or the kind has no frequency.
    std::optional<QDate> dueOn(const InspectionKey& key, QDate day) const;

private:
    QHash<InspectionKey, QList<double>> m_hours;
    QHash<InspectionKey, QList<QDate>> m_days;
    QHash<QString, int> m_frequencies; // by kind, positive only
};
