#include "ResultsHistory.h"

#include "DataError.h"
#include "Database.h"
#include "DateText.h"
#include "Query.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// The selection's restriction on the results, by the same values that restrict the responsibilities.
void addSelection(Query& query, const Selection& selection)
{
    addSelectionLines(query, selection,
                      {QStringLiteral(" And Results_MEMBER = :XMBM "), QStringLiteral(" And Results_EQMT = :XEQMT "),
                       QStringLiteral(" And Results_ITEM = :XITEM ")});
}

bool isOverLimit(double hours)
{
    const auto whole = Record::toWholeNumber(hours);
    return whole && *whole > ResultsHistory::kWorkloadLimitHours;
}

InspectionKey keyOf(const ResultRow& row)
{
    return {QString::fromUtf8(row.utf8(0)), QString::fromUtf8(row.utf8(1)), QString::fromUtf8(row.utf8(2))};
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
    readLatest(selection);
    readOverbooked(selection);
}

void ResultsHistory::readLatest(const Selection& selection)
{
    Query& query = m_latestResults;
    const Database& db = query.database();
    query.close();
    query.clearSql();
    // The engine reads every date by the one rule; a responsibility's value that is no date comes along to be
    // named when the run reaches it.
    query.addLine(QStringLiteral("Select Results_MEMBER, Results_EQMT, Results_ITEM, max(%1) as Latest, "
                                 "min(%2) as NotADate From Check_Results Where 1 = 1 ")
                      .arg(db.dayOf(QStringLiteral("Results_DATE")), db.notADay(QStringLiteral("Results_DATE"))));
    addSelection(query, selection);
    query.addLine(QStringLiteral(" Group By Results_MEMBER, Results_EQMT, Results_ITEM "));
    bindSelection(query, selection);
    query.forEachRowInPlace([&](const ResultRow& row) {
        Read& read = m_read[keyOf(row)];
        read.days.latest = DateText::storedDay(row.value(3));
        if (!row.isNull(4))
            read.notADate = row.value(4).toString();
    });
}

void ResultsHistory::readOverbooked(const Selection& selection)
{
    Query& query = m_bookedHours;
    const Database& db = query.database();
    query.close();
    query.clearSql();
    const QString day = db.dayOf(QStringLiteral("Results_DATE"));
    query.addLine(QStringLiteral("Select Results_MEMBER, Results_EQMT, Results_ITEM, %1 as Day, "
                                 "sum(Results_Workh) as HCunt From Check_Results Where %2 ")
                      .arg(day, db.dayOnOrAfter(QStringLiteral("Results_DATE"), QStringLiteral(":FROM_DAY"))));
    addSelection(query, selection);
    query.addLine(
        QStringLiteral(" Group By Results_MEMBER, Results_EQMT, Results_ITEM, %1 Having sum(Results_Workh) > %2 ")
            .arg(day)
            .arg(kWorkloadLimitHours));
    query.bindDate(QStringLiteral("FROM_DAY"), m_from);
    bindSelection(query, selection);
    query.forEachRowInPlace([&](const ResultRow& row) {
        const auto date = DateText::storedDay(row.value(3));
        if (date && isOverLimit(row.number(4)))
            m_read[keyOf(row)].days.overbooked << *date;
    });
    for (Read& read : m_read)
        std::sort(read.days.overbooked.begin(), read.days.overbooked.end());
}

ResultsHistory::Days ResultsHistory::of(const InspectionKey& key) const
{
    const auto found = m_read.constFind(key);
    if (found == m_read.cend())
        return {};
    if (!found->notADate.isEmpty()) {
        const DataError problem(QStringLiteral("Results of %1 / %2 / %3: Results_DATE \"%4\" is not a date")
                                    .arg(key.member, key.equipment, key.kind, found->notADate));
        throw DataError(QCoreApplication::translate("ResultsHistory", "A result of %1 / %2 / %3 has the date \"%4\", "
                                                                      "which is not a date; correct it among the "
                                                                      "results.")
                            .arg(key.member, key.equipment, key.kind, found->notADate),
                        problem);
    }
    return found->days;
}
