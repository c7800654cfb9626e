#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class DataSource;
class Table;

// How the daily view colours a row.
enum class DailyRowState
{
    Ordinary, // no equipment: the grid's own colours
    Planned,
    Done, // the results record the same member, equipment, kind and calendar day
};

// Answers, for the rows of the daily view, whether their inspection has a recorded result. The engine answers for
// the rows whose dates it can compare, with the rows themselves; the rest are looked up one by one with the one rule
// for a date, and the answers kept until forget().
class RecordedResults
{
public:
    explicit RecordedResults(Table& results);

    // The expression the daily view's source computes with each of its rows: 1 done, 0 planned, null when only a
    // lookup one by one can tell. Throws DataError when a table cannot be found.
    QString doneExpression(Table& daily);

    // The state of a row of the daily view, whose first extra value is doneExpression(). Never throws.
    DailyRowState stateOfRow(const DataSource& daily, int row);

    // Never throws: a date text that is no date, or a lookup that fails, leaves the row planned.
    DailyRowState stateOf(const QString& member, const QString& equipment, const QString& kind,
                          const QString& dateText);
    // Forgets the answers, so that the next refresh sees results recorded meanwhile.
    void forget() { m_known.clear(); }

private:
    Table& m_results;
    QHash<QString, DailyRowState> m_known;
};
