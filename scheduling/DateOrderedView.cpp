/*
 * Reads a view's table a second time through its own Table, ordered by the view's date column,
 * with filter and columns set before the table is opened.
 */
#include "DateOrderedView.h"

namespace {
QString dateFieldOf(const DataSource& view)
{
    const int column = dateColumnOf(view);
    // A view without a date column gives an empty order field.
    return column < 0 ? QString() : view.columns().at(column).field;
}
} // namespace

DateOrderedView::DateOrderedView(const DataSource& view, Table* results)
    : m_table(view.table().database(), view.table().tableName(), dateFieldOf(view))
    , m_source(m_table)
    , m_rows(m_source, results)
{
    m_table.setFilter(view.table().filter());
    m_table.setFiltered(view.table().isFiltered());
    m_source.setColumns(view.columns());
    if (results) {
        const QStringList extras{RecordedResults(*results).doneExpression(m_table)};
        m_source.setExtraExpressions([extras] { return extras; });
    }
    m_table.open();
}
