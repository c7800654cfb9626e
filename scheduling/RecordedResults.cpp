/*
 * Decides whether a daily row's inspection has a recorded result. doneExpression() gives the SQL
 * that the view's source computes with its rows, and stateOfRow() reads the value; only where it
 * is null does stateOf() run a query of its own. Those answers, planned ones included, are kept,
 * so forget() must be called before newly recorded results can show for such rows.
 */
#include "RecordedResults.h"

#include "DataError.h"
#include "DataSource.h"
#include "Database.h"
#include "DateText.h"
#include "Table.h"

namespace {
// Answers kept for rows the engine could not answer for; they are few, but a view may be large.
constexpr int kMaxKnown = 4096;
} // namespace

RecordedResults::RecordedResults(Table& results)
    : m_results(results)
{
}

QString RecordedResults::doneExpression(Table& daily)
{
    Database& db = m_results.database();
    const auto& dailyEntry = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    const auto& resultEntry = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    const QString dailyTable = daily.quotedName();
    // Qualified by the table's own name, because the expression refers from inside its subquery to
    // the daily row outside; the results go by the alias r there, which keeps equally named fields
    // apart.
    const auto dailyField = [&](const QString& field) {
        return dailyTable + u'.' + db.quotedField(daily.tableName(), field);
    };
    const auto resultsField = [&](const QString& field) {
        return QStringLiteral("r.") + db.quotedField(m_results.tableName(), field);
    };
    const QString sameInspection =
        QStringLiteral("%1 = %2 AND %3 = %4 AND %5 = %6")
            .arg(resultsField(resultEntry.member), dailyField(dailyEntry.member), resultsField(resultEntry.equipment),
                 dailyField(dailyEntry.equipment), resultsField(resultEntry.kind), dailyField(dailyEntry.kind));
    const QString dailyDate = dailyField(dailyEntry.date);
    // The outer CASE has no ELSE on purpose: a date the engine cannot compare gives null, which
    // stateOfRow() takes as the sign to look the row up, while the inner CASE gives 1 or 0.
    return QStringLiteral("CASE WHEN %1 THEN CASE WHEN EXISTS (SELECT 1 FROM %2 AS r WHERE %3 AND %4) THEN 1 ELSE 0 "
                          "END END")
        .arg(db.dateTextIsKnown(dailyDate), m_results.quotedName(), sameInspection,
             db.sameDay(resultsField(resultEntry.date), dailyDate));
}

DailyRowState RecordedResults::stateOfRow(const DataSource& daily, int row)
{
    const auto& entry = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    const QString equipment = daily.fieldText(row, entry.equipment);
    if (equipment.isEmpty())
        return DailyRowState::Ordinary;
    const QVariant done = daily.extraValue(row, 0);
    if (!done.isNull())
        return done.toInt() == 1 ? DailyRowState::Done : DailyRowState::Planned;
    return stateOf(daily.fieldText(row, entry.member), equipment, daily.fieldText(row, entry.kind),
                   daily.fieldText(row, entry.date));
}

DailyRowState RecordedResults::stateOf(const QString& member, const QString& equipment, const QString& kind,
                                       const QString& dateText)
{
    if (equipment.isEmpty())
        return DailyRowState::Ordinary;
    // The separator keeps different rows from sharing a key: without it, "AB" and "C" would join
    // to the same text as "A" and "BC".
    const QString key = QStringList{member, equipment, kind, dateText}.join(QChar(0x1f));
    if (const auto known = m_known.constFind(key); known != m_known.cend())
        return *known;

    // Stays in force when the date is unreadable or the lookup fails, and is stored below like any
    // answer, so a failing lookup is not repeated at each repaint.
    DailyRowState state = DailyRowState::Planned;
    // A row typed into the grid may hold no date; it cannot have a result and must not fail every repaint.
    if (const auto day = DateText::storedDay(dateText)) {
        try {
            Database& db = m_results.database();
            const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
            const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ? AND %5 = ?")
                                    .arg(m_results.quotedName(), results.member, results.equipment, results.kind,
                                         db.dayOf(results.date));
            // Several matching results do no harm: each sets the same state.
            db.forEachRow(sql, {member, equipment, kind, db.storedDate(*day)},
                          [&](const ResultRow&) { state = DailyRowState::Done; });
        } catch (const DataError&) {
            // Colour is a hint: a row whose lookup fails stays planned rather than failing the paint.
        }
    }
    // Dropping everything at once costs only repeated lookups, since each answer can be asked for
    // again.
    if (m_known.size() >= kMaxKnown)
        m_known.clear();
    m_known.insert(key, state);
    return state;
}
