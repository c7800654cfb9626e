#include "ResultsHistory.h"

#include "DataError.h"
#include "Database.h"
#include "DateText.h"
#include "Query.h"

#include <algorithm>

namespace {

const QString kDate = QStringLiteral("Results_DATE");

// The selection's restriction on the results, by the same values that restrict the responsibilities.
void addSelection(Query& query, const Selection& selection)
{
    if (!selection.member.isEmpty())
        query.addLine(QStringLiteral(" And Results_MEMBER = :XMBM "));
    if (!selection.equipment.isEmpty())
        query.addLine(QStringLiteral(" And Results_EQMT = :XEQMT "));
    if (!selection.kind.isEmpty())
        query.addLine(QStringLiteral(" And Results_ITEM = :XITEM "));
}

void bindSelection(Query& query, const Selection& selection)
{
    if (!selection.member.isEmpty())
        query.bindText(QStringLiteral("XMBM"), selection.member);
    if (!selection.equipment.isEmpty())
        query.bindText(QStringLiteral("XEQMT"), selection.equipment);
    if (!selection.kind.isEmpty())
        query.bindText(QStringLiteral("XITEM"), selection.kind);
}

bool isOverLimit(const QVariant& hours)
{
    const auto whole = Record::toWholeNumber(hours);
    return whole && *whole > ResultsHistory::kWorkloadLimitHours;
}

} // namespace

size_t qHash(const InspectionKey& key, size_t seed)
{
    return qHashMulti(seed, key.member, key.equipment, key.kind);
}

ResultsHistory::ResultsHistory(Query& latestResults, Query& bookedHours, const Selection& selection, QDate from)
    : m_latestResults(latestResults)
    , m_bookedHours(bookedHours)
    , m_from(from)
{
    readSummary(selection);
    readOverbookedDays(selection);
}

void ResultsHistory::readSummary(const Selection& selection)
{
    const Database& db = m_latestResults.database();
    Query& query = m_latestResults;
    query.close();
    query.clearSql();
    query.addLine(QStringLiteral("Select Results_MEMBER, Results_EQMT, Results_ITEM, "
                                 "max(CASE WHEN %1 THEN %2 END) as Latest, "
                                 "sum(CASE WHEN %3 THEN 1 ELSE 0 END) as Uncommon From Check_Results Where 1 = 1 ")
                      .arg(db.isCommonDay(kDate), db.commonDay(kDate), db.isUncommonDay(kDate)));
    addSelection(query, selection);
    query.addLine(QStringLiteral(" Group By Results_MEMBER, Results_EQMT, Results_ITEM "));
    bindSelection(query, selection);
    query.forEachRow([&](const Record& row) {
        const InspectionKey key{row.text(0), row.text(1), row.text(2)};
        if (row.value(4).toLongLong() > 0) {
            m_uncommon.insert(key, true);
            return;
        }
        const QVariant latest = row.value(3);
        if (!latest.isNull())
            m_days[key].latest = db.dayOfCommon(latest);
    });
}

void ResultsHistory::readOverbookedDays(const Selection& selection)
{
    const Database& db = m_bookedHours.database();
    Query& query = m_bookedHours;
    query.close();
    query.clearSql();
    // The plain comparison first, so that an index on the date serves it; the second keeps only true days.
    query.addLine(QStringLiteral("Select Results_MEMBER, Results_EQMT, Results_ITEM, %1 as Day, "
                                 "sum(Results_Workh) as HCunt From Check_Results "
                                 "Where Results_DATE >= :FROM_DATE And %2 And %1 >= :FROM_DAY ")
                      .arg(db.commonDay(kDate), db.isCommonDay(kDate)));
    addSelection(query, selection);
    query.addLine(QStringLiteral(" Group By Results_MEMBER, Results_EQMT, Results_ITEM, %1 "
                                 "Having sum(Results_Workh) > %2 ")
                      .arg(db.commonDay(kDate))
                      .arg(kWorkloadLimitHours));
    query.bindDate(QStringLiteral("FROM_DATE"), m_from);
    query.bindDate(QStringLiteral("FROM_DAY"), m_from);
    bindSelection(query, selection);
    query.forEachRow([&](const Record& row) {
        if (!isOverLimit(row.value(4)))
            return;
        const InspectionKey key{row.text(0), row.text(1), row.text(2)};
        if (!m_uncommon.contains(key))
            m_days[key].overbooked << db.dayOfCommon(row.value(3));
    });
    for (auto& days : m_days)
        std::sort(days.overbooked.begin(), days.overbooked.end());
}

ResultsHistory::Days ResultsHistory::readOneByOne(const InspectionKey& key)
{
    Query& query = m_latestResults;
    query.close();
    query.clearSql();
    query.addLine(QStringLiteral("Select Results_DATE, sum(Results_Workh) as HCunt From Check_Results Where "
                                 "Results_MEMBER = :_MEMBER AND Results_EQMT = :_EQMT AND Results_ITEM = :_check "
                                 "Group By Results_DATE "));
    query.bindText(QStringLiteral("_MEMBER"), key.member);
    query.bindText(QStringLiteral("_EQMT"), key.equipment);
    query.bindText(QStringLiteral("_check"), key.kind);

    Days days;
    QHash<QDate, double> hours;
    query.forEachRow([&](const Record& row) {
        const QVariant stored = row.value(0);
        const DateText::StoredDate date = DateText::readStored(stored);
        if (date.kind == DateText::StoredDay::NotDay) {
            throw DataError(QStringLiteral("A result of %1 / %2 / %3 has the date \"%4\", which is not a date")
                                .arg(key.member, key.equipment, key.kind, stored.toString()));
        }
        if (date.kind != DateText::StoredDay::Day)
            return;
        if (!days.latest || date.day > *days.latest)
            days.latest = date.day;
        if (date.day >= m_from)
            hours[date.day] += row.value(1).toDouble();
    });
    for (auto day = hours.cbegin(); day != hours.cend(); ++day) {
        if (isOverLimit(day.value()))
            days.overbooked << day.key();
    }
    std::sort(days.overbooked.begin(), days.overbooked.end());
    return days;
}

ResultsHistory::Days ResultsHistory::of(const InspectionKey& key)
{
    if (m_uncommon.contains(key))
        return readOneByOne(key);
    return m_days.value(key);
}
