#pragma once

#include "RecordedResults.h"

#include <QStringList>
#include <functional>
#include <optional>

class DataSource;
class Table;

// One row of a grid's view as printed and exported: the texts of the grid's columns (and of the state column, see
// ViewReader) and the colour its grid gives the row.
struct ViewRow
{
    QStringList texts;
    DailyRowState state = DailyRowState::Planned;
};

// Called as work on a view goes on, with how many rows are done of all; returning false stops the work there.
using ViewProgress = std::function<bool(int done, int total)>;

// The column of a view holding the date, by which a printout groups the rows; -1 when there is none.
int dateColumnOf(const DataSource& view);

// Reads a grid's view row after row through its data source, which holds a bounded number of rows whatever the
// size of the view, so that printing and export never hold a large view in memory. A view coloured by the results
// gets a last column saying in words (RowStateWords) what the colours say, for a spreadsheet or a printer without
// colour: done, planned, or nothing for a row without equipment. The pre-schedule's view gets its rows' due dates
// and reasons (PreScheduleReasons) as two last columns.
class ViewReader
{
public:
    // results: the results that colour the rows of the daily view, whose source computes
    // RecordedResults::doneExpression() as its first extra value. Without them every row is planned, as the
    // pre-schedule's grid shows all its rows in blue.
    ViewReader(const DataSource& view, Table* results);

    // The grid's column titles, then the state column's or the reasons'.
    QStringList titles() const;
    // How wide each column is printed, against a grid column's 1.
    QList<double> columnShares() const;

    // The rows of the view, rows deleted meanwhile by another user included. Throws DataError when the view
    // cannot be read.
    int rowCount();
    // Nothing for a row deleted meanwhile. Throws DataError when the row cannot be read.
    std::optional<ViewRow> row(int index);
    // The text of a row's date column alone, as row() reads it.
    std::optional<QString> dateText(int index);

private:
    const DataSource& m_view;
    std::optional<RecordedResults> m_results;
    bool m_reasons = false;
    bool m_keysRead = false;
};
