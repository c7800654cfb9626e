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

// Reads a stored date by the one rule; the common zero-padded ISO form without building a text first.
DateText::StoredDate readDate(const ResultRow& row, int column)
{
    if (row.isNull(column))
        return {};
    const QByteArrayView text = row.utf8(column);
    const auto digit = [&](int i) {
        return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -100;
    };
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        const QDate date(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3), digit(5) * 10 + digit(6),
                         digit(8) * 10 + digit(9));
        if (date.isValid())
            return {DateText::StoredDay::Day, date};
    }
    return DateText::readStored(row.value(column));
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
    query.close();
    query.clearSql();
    if (query.database().holdsRealDates()) {
        query.addLine(QStringLiteral("Select Results_MEMBER, Results_EQMT, Results_ITEM, max(Results_DATE) as Latest "
                                     "From Check_Results Where Results_DATE Is Not Null "));
        addSelection(query, selection);
        query.addLine(QStringLiteral(" Group By Results_MEMBER, Results_EQMT, Results_ITEM "));
        bindSelection(query, selection);
        query.forEachRowInPlace([&](const ResultRow& row) { m_read[keyOf(row)].days.latest = row.value(3).toDate(); });
        return;
    }
    // Dates written by other tools come in any form, so every one is read; the rows of a responsibility come
    // together, in the order of the index that holds all four fields.
    query.addLine(QStringLiteral("Select Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE "
                                 "From Check_Results Where 1 = 1 "));
    addSelection(query, selection);
    query.addLine(QStringLiteral(" Order By Results_MEMBER, Results_EQMT, Results_ITEM "));
    bindSelection(query, selection);
    QByteArray member;
    QByteArray equipment;
    QByteArray kind;
    Read* current = nullptr;
    query.forEachRowInPlace([&](const ResultRow& row) {
        if (!current || row.utf8(0) != member || row.utf8(1) != equipment || row.utf8(2) != kind) {
            member = row.utf8(0).toByteArray();
            equipment = row.utf8(1).toByteArray();
            kind = row.utf8(2).toByteArray();
            current = &m_read[keyOf(row)];
        }
        const DateText::StoredDate date = readDate(row, 3);
        if (date.kind == DateText::StoredDay::Day) {
            if (!current->days.latest || date.day > *current->days.latest)
                current->days.latest = date.day;
        } else if (date.kind == DateText::StoredDay::NotDay && current->notADate.isEmpty()) {
            current->notADate = row.value(3).toString();
        }
    });
}

void ResultsHistory::readOverbooked(const Selection& selection)
{
    Query& query = m_bookedHours;
    const Database& db = query.database();
    query.close();
    query.clearSql();
    QHash<InspectionKey, QHash<QDate, double>> hours;
    if (db.holdsRealDates()) {
        query.addLine(
            QStringLiteral("Select Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE, "
                           "sum(Results_Workh) as HCunt From Check_Results Where Results_DATE >= :FROM_DAY "));
        addSelection(query, selection);
        query.addLine(QStringLiteral(" Group By Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE "
                                     "Having sum(Results_Workh) > %1 ")
                          .arg(kWorkloadLimitHours));
    } else {
        // Text order keeps every zero-padded day from the first on, and some earlier ones, above the first day's
        // text; values that sort below any digit (a leading blank, a number) are read too. Each is then read as a
        // date and kept only from the first day on.
        query.addLine(QStringLiteral("Select Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE, Results_Workh "
                                     "From Check_Results Where (Results_DATE >= :FROM_DAY Or Results_DATE < '0') "));
        addSelection(query, selection);
    }
    query.bindDate(QStringLiteral("FROM_DAY"), m_from);
    bindSelection(query, selection);
    query.forEachRowInPlace([&](const ResultRow& row) {
        const DateText::StoredDate date = readDate(row, 3);
        if (date.kind == DateText::StoredDay::Day && date.day >= m_from)
            hours[keyOf(row)][date.day] += row.number(4);
    });
    for (auto responsibility = hours.cbegin(); responsibility != hours.cend(); ++responsibility) {
        QList<QDate>& overbooked = m_read[responsibility.key()].days.overbooked;
        for (auto day = responsibility->cbegin(); day != responsibility->cend(); ++day) {
            if (isOverLimit(day.value()))
                overbooked << day.key();
        }
        std::sort(overbooked.begin(), overbooked.end());
    }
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
