#pragma once

#include "DataSource.h"
#include "Table.h"
#include "ViewRows.h"

// A view's rows read afresh from its table in date order, under the view's filter and with its columns, for a
// printout that groups them by day: the pre-schedule's grid shows its rows in the order they were worked out.
// Its source holds a bounded number of rows, as the grid's does.
class DateOrderedView
{
public:
    // results as ViewReader takes them. Opens a second table component on the view's table. Throws DataError.
    DateOrderedView(const DataSource& view, Table* results);

    ViewReader& rows() { return m_rows; }
    const DataSource& source() const { return m_source; }

private:
    Table m_table;
    DataSource m_source;
    ViewReader m_rows;
};
