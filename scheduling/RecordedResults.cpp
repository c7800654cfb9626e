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
    const QString dailyTable = daily.quotedName();
    const QString results = m_results.quotedName();
    const auto dailyField = [&](const char* field) {
        return dailyTable + u'.' + db.quotedField(daily.tableName(), QLatin1String(field));
    };
    const auto resultsField = [&](const char* field) {
        return QStringLiteral("r.") + db.quotedField(m_results.tableName(), QLatin1String(field));
    };
    const QString sameInspection =
        QStringLiteral("%1 = %2 AND %3 = %4 AND %5 = %6")
            .arg(resultsField("Results_MEMBER"), dailyField("Daily_MEMBER"), resultsField("Results_EQMT"),
                 dailyField("Daily_EQMT"), resultsField("Results_ITEM"), dailyField("Daily_ITEM"));
    const QString resultsDate = resultsField("Results_DATE");
    const QString dailyDate = dailyField("Daily_DATE");
    return QStringLiteral("CASE WHEN %1 AND NOT EXISTS (SELECT 1 FROM %2 AS r WHERE %3 AND %4) "
                          "THEN CASE WHEN EXISTS (SELECT 1 FROM %2 AS r WHERE %3 AND %5 AND %6 = %7) THEN 1 ELSE 0 "
                          "END END")
        .arg(db.isPaddedDateText(dailyDate), results, sameInspection, db.isUncommonDay(resultsDate),
             db.isCommonDay(resultsDate), db.commonDayAsDateText(resultsDate), dailyDate);
}

DailyRowState RecordedResults::stateOfRow(const DataSource& daily, int row)
{
    const QString equipment = daily.fieldText(row, QStringLiteral("Daily_EQMT"));
    if (equipment.isEmpty())
        return DailyRowState::Ordinary;
    const QVariant done = daily.extraValue(row, 0);
    if (!done.isNull())
        return done.toInt() == 1 ? DailyRowState::Done : DailyRowState::Planned;
    return stateOf(daily.fieldText(row, QStringLiteral("Daily_MEMBER")), equipment,
                   daily.fieldText(row, QStringLiteral("Daily_ITEM")),
                   daily.fieldText(row, QStringLiteral("Daily_DATE")));
}

DailyRowState RecordedResults::stateOf(const QString& member, const QString& equipment, const QString& kind,
                                       const QString& dateText)
{
    if (equipment.isEmpty())
        return DailyRowState::Ordinary;
    const QString key = QStringList{member, equipment, kind, dateText}.join(QChar(0x1f));
    if (const auto known = m_known.constFind(key); known != m_known.cend())
        return *known;

    DailyRowState state = DailyRowState::Planned;
    // A row typed into the grid may hold no date; it cannot have a result and must not fail every repaint.
    if (const auto day = DateText::storedDay(dateText)) {
        try {
            Database& db = m_results.database();
            const QString date = QStringLiteral("Results_DATE");
            const QString sql =
                QStringLiteral("SELECT Results_DATE FROM %1 WHERE Results_MEMBER = ? AND "
                               "Results_EQMT = ? AND Results_ITEM = ? AND ((%2 AND %3 = ?) OR %4)")
                    .arg(m_results.quotedName(), db.isCommonDay(date), db.commonDay(date), db.isUncommonDay(date));
            db.forEachRow(sql, {member, equipment, kind, db.commonDayValue(*day)}, [&](const ResultRow& row) {
                if (DateText::storedDay(row.value(0)) == day)
                    state = DailyRowState::Done;
            });
        } catch (const DataError&) {
            // Colour is a hint: a row whose lookup fails stays planned rather than failing the paint.
        }
    }
    if (m_known.size() >= kMaxKnown)
        m_known.clear();
    m_known.insert(key, state);
    return state;
}
