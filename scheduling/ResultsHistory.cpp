/*
 * Two statements fill one record per responsibility: first its latest result day, then the days
 * from m_from on with too many recorded hours. Both reach the record through readFor(), which
 * numbers each key and uses the number as index into m_read. of() only looks up what the
 * constructor read, and is where a bad result date becomes an error.
 */
#include "ResultsHistory.h"

#include "DataError.h"
#include "Database.h"
#include "DateText.h"
#include "Query.h"
#include "SchemaCatalog.h"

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
    // With a half going to the even neighbour, 30.5 hours become 30 and stay within the limit,
    // while 30.6 become 31 and exceed it. A sum that gives no whole number counts as not over.
    const auto whole = Record::toWholeNumber(hours);
    return whole && *whole > ResultsHistory::kWorkloadLimitHours;
}

InspectionKey keyOf(const ResultRow& row)
{
    // Relies on the statement selecting member, equipment and kind as its first three columns, in
    // that order.
    return {QString::fromUtf8(row.utf8(0)), QString::fromUtf8(row.utf8(1)), QString::fromUtf8(row.utf8(2))};
}

} // namespace

ResultsHistory::ResultsHistory(Query& latestResults, Query& bookedHours, const Selection& selection, QDate from,
                               ReadSteps* steps)
    : m_latestResults(latestResults)
    , m_bookedHours(bookedHours)
    , m_from(from)
{
    readLatest(selection, steps);
    readOverbooked(selection, steps);
}

void ResultsHistory::readLatest(const Selection& selection, ReadSteps* steps)
{
    Query& query = m_latestResults;
    query.close();
    query.clearSql();
    // Only the table and its condition: forEachLatestDay() is given the grouping and date columns
    // separately. The condition that is always true lets each selection line start with And.
    query.addLine(QStringLiteral("Check_Results Where 1 = 1 "));
    addSelection(query, selection);
    bindSelection(query, selection);
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    query.forEachLatestDay({results.member, results.equipment, results.kind}, results.date,
                           [&](const Database::LatestDay& group) {
                               if (steps)
                                   steps->row();
                               Read& read = readFor({group.keys.at(0), group.keys.at(1), group.keys.at(2)});
                               read.days.latest = group.latest;
                               // Kept rather than thrown, so that a bad date stops a run only when
                               // of() is asked for this responsibility.
                               read.notADate = group.notADate;
                           });
}

void ResultsHistory::readOverbooked(const Selection& selection, ReadSteps* steps)
{
    Query& query = m_bookedHours;
    const Database& db = query.database();
    query.close();
    query.clearSql();
    // Results on days to come are few: they are summed here, by calendar day.
    query.addLine(QStringLiteral("Select Results_MEMBER, Results_EQMT, Results_ITEM, %1, Results_Workh "
                                 "From Check_Results Where %2 ")
                      .arg(db.dayOf(QStringLiteral("Results_DATE")),
                           db.dayOnOrAfter(QStringLiteral("Results_DATE"), QStringLiteral(":FROM_DAY"))));
    addSelection(query, selection);
    query.bindDate(QStringLiteral("FROM_DAY"), m_from);
    bindSelection(query, selection);
    QHash<InspectionKey, QHash<QDate, double>> hours;
    query.forEachRowInPlace([&](const ResultRow& row) {
        if (steps)
            steps->row();
        // A row whose day cannot be read adds no hours.
        if (const auto date = DateText::storedDay(row.value(3)))
            hours[keyOf(row)][*date] += row.number(4);
    });
    for (auto responsibility = hours.cbegin(); responsibility != hours.cend(); ++responsibility) {
        // This reference lasts only until the next readFor(), which may grow m_read and move its
        // records.
        auto& overbooked = readFor(responsibility.key()).days.overbooked;
        for (auto day = responsibility->cbegin(); day != responsibility->cend(); ++day) {
            if (isOverLimit(day.value()))
                overbooked << std::pair{day.key(), day.value()};
        }
        // The hash gives the days in no fixed order. Each day occurs once, so the sort is decided
        // by the date alone.
        std::sort(overbooked.begin(), overbooked.end());
    }
}

ResultsHistory::Read& ResultsHistory::readFor(const InspectionKey& key)
{
    const std::int64_t number = m_keys.add(keyBytes(key));
    // A new key gets the next number, which equals the size of m_read: with two records held, the
    // third key is number 2 and its record is appended here. A known key has a smaller number and
    // finds its record.
    if (number == std::int64_t(m_read.size()))
        m_read.emplace_back();
    return m_read[std::size_t(number)];
}

ResultsHistory::Days ResultsHistory::of(const InspectionKey& key) const
{
    const std::int64_t number = m_keys.find(keyBytes(key));
    // No result was read for this key: no latest day and no overbooked days, as for an inspection
    // never done.
    if (number == KeyNumbers::kNone)
        return {};
    const Read* found = &m_read[std::size_t(number)];
    // Checked before the days are handed out, so one bad date withholds them even when other
    // results of the responsibility have valid dates.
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
