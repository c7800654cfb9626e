#include "RecordedResults.h"

#include "DataError.h"
#include "DateText.h"
#include "Table.h"

RecordedResults::RecordedResults(Table& results)
    : m_results(results)
{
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
    if (DateText::tryParse(dateText)) {
        try {
            if (m_results.locate(QStringLiteral("Results_MEMBER;Results_EQMT;Results_ITEM;Results_DATE"),
                                 {member, equipment, kind, dateText}))
                state = DailyRowState::Done;
        } catch (const DataError&) {
            // Colour is a hint: a row whose lookup fails stays planned rather than failing the paint.
        }
    }
    m_known.insert(key, state);
    return state;
}
