#pragma once

#include <QHash>
#include <QString>

class Table;

// How the daily view colours a row.
enum class DailyRowState
{
    Ordinary, // no equipment: the grid's own colours
    Planned,
    Done, // the results record the same member, equipment, kind and date
};

// Answers, for the rows of the daily view, whether their inspection has a recorded result. Each distinct row is
// looked up once in the results table until forget(), so painting costs one indexed search per row per refresh.
class RecordedResults
{
public:
    explicit RecordedResults(Table& results);

    // Never throws: a date text that is no date, or a lookup that fails, leaves the row planned.
    DailyRowState stateOf(const QString& member, const QString& equipment, const QString& kind,
                          const QString& dateText);
    // Forgets the answers, so that the next refresh sees results recorded meanwhile.
    void forget() { m_known.clear(); }

private:
    Table& m_results;
    QHash<QString, DailyRowState> m_known;
};
