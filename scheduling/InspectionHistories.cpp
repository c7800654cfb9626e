/*
 * Two statements in the constructor gather everything: the first fills hours and days per
 * inspection, the second the frequency per kind. plannedHours() and dueOn() then answer from these
 * maps without touching the database, so results stored after construction are not seen.
 */
#include "InspectionHistories.h"

#include "Database.h"
#include "DateText.h"
#include "RecordedHours.h"
#include "SchemaCatalog.h"

InspectionHistories::InspectionHistories(Database& shared, QDate from, QDate to, const QString& member,
                                         ReadSteps* steps)
{
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    // EXISTS yields each result once however many daily rows match it; a join would repeat its
    // hours and skew the median. The span limits the daily rows only, so results from long before
    // it still count.
    QString sql = QStringLiteral("SELECT r.%1, r.%2, r.%3, r.%4, r.Results_Workh FROM %5 AS r WHERE EXISTS (SELECT 1 "
                                 "FROM %6 AS d WHERE d.%7 = r.%1 AND d.%8 = r.%2 AND d.%9 = r.%3 AND d.%10 >= ? "
                                 "AND d.%10 <= ?)")
                      .arg(results.member, results.equipment, results.kind, results.date,
                           shared.quotedTable(QLatin1String(SchemaCatalog::kResults)),
                           shared.quotedTable(QLatin1String(SchemaCatalog::kDaily)), daily.member, daily.equipment,
                           daily.kind, daily.date);
    QVariantList values{DateText::format(from), DateText::format(to)};
    if (!member.isEmpty()) {
        // This placeholder must stay after the two dates, as values are bound in order.
        sql += QStringLiteral(" AND r.%1 = ?").arg(results.member);
        values << member;
    }
    shared.forEachRow(sql, values, [&](const ResultRow& row) {
        if (steps)
            steps->row();
        const InspectionKey key{row.text(0), row.text(1), row.text(2)};
        // Day and hours are kept independently: a result without a readable day still counts
        // towards the median.
        if (const auto day = DateText::storedDay(row.value(3)))
            m_days[key] << *day;
        if (const auto hours = RecordedHours::in(row, 4))
            m_hours[key] << *hours;
    });
    const auto& kinds = SchemaCatalog::table(SchemaCatalog::kKinds).fields;
    shared.forEachRow(
        QStringLiteral("SELECT %1, %2 FROM %3")
            .arg(kinds.at(0).name, kinds.at(1).name, shared.quotedTable(QLatin1String(SchemaCatalog::kKinds))),
        {}, [&](const ResultRow& row) {
            bool whole = false;
            const int days = row.text(1).trimmed().toInt(&whole);
            // A kind left out here has no due date.
            if (whole && days > 0)
                m_frequencies.insert(row.text(0), days);
        });
}

MilliHours InspectionHistories::plannedHours(const InspectionKey& key,
                                             const QHash<QString, MilliHours>& kindHours) const
{
    if (const auto hours = kindHours.constFind(key.kind); hours != kindHours.cend())
        return *hours;
    QList<double> recorded = m_hours.value(key);
    return recorded.isEmpty() ? MilliHours(1000) : milliHours(RecordedHours::median(recorded));
}

std::optional<QDate> InspectionHistories::dueOn(const InspectionKey& key, QDate day) const
{
    const auto frequency = m_frequencies.constFind(key.kind);
    if (frequency == m_frequencies.cend())
        return std::nullopt;
    std::optional<QDate> latest;
    for (const QDate& done : m_days.value(key)) {
        // Strictly before the day: with results on March 3 and 10 and a frequency of 7, dueOn()
        // for March 10 takes March 3 and gives March 10.
        if (done < day && (!latest || done > *latest))
            latest = done;
    }
    return latest ? std::optional(latest->addDays(*frequency)) : std::nullopt;
}
