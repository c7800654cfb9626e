/*
 * Turns the rows of a data source into texts for printing and export. ViewReader settles at
 * construction which extra columns the view gets, and titles(), columnShares() and row() then
 * append them in the same order, which must stay so for titles, widths and texts to line up.
 */
#include "ViewRows.h"

#include "DataSource.h"
#include "PreScheduleReasons.h"
#include "RowStateWords.h"
#include "SchemaCatalog.h"

namespace {
// The state column holds two characters; a reason is a sentence or two.
constexpr double kStateColumnShare = 0.6;
constexpr double kReasonColumnShare = 3;
} // namespace

int dateColumnOf(const DataSource& view)
{
    const auto& columns = view.columns();
    // Every table names its date field <prefix>_DATE.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // The first matching column wins, whatever the case of its name.
        if (columns.at(i).field.endsWith(QLatin1String("_DATE"), Qt::CaseInsensitive))
            return int(i);
    }
    return -1;
}

// Reasons are given only without results, so a view never has both the state column and the reason
// columns.
ViewReader::ViewReader(const DataSource& view, Table* results)
    : m_view(view)
    , m_reasons(!results && view.table().tableName() == QLatin1String(SchemaCatalog::kPreSchedule))
{
    if (results)
        m_results.emplace(*results);
}

QStringList ViewReader::titles() const
{
    QStringList titles;
    for (const auto& column : m_view.columns())
        titles << column.title;
    if (m_results)
        titles << RowStateWords::title();
    if (m_reasons)
        titles << PreScheduleReasons::columnTitles();
    return titles;
}

QList<double> ViewReader::columnShares() const
{
    // A pre-schedule grid of four columns gives 1, 1, 1, 1 and then 1 and 3 for the due date and
    // the reason.
    QList<double> shares(m_view.columns().size(), 1.0);
    if (m_results)
        shares << kStateColumnShare;
    if (m_reasons)
        shares << 1.0 << kReasonColumnShare;
    return shares;
}

int ViewReader::rowCount()
{
    // Reading the first row reads the view's keys, failing where a count alone would report later.
    if (!m_keysRead) {
        // The flag is set only after the read, so a read that throws is tried again at the next
        // call.
        m_view.readRow(0);
        m_keysRead = true;
    }
    return m_view.rowCount();
}

std::optional<ViewRow> ViewReader::row(int index)
{
    // The row has to be read before its texts, state or reasons are taken from the source.
    if (!m_view.readRow(index))
        return std::nullopt;
    ViewRow row;
    for (const auto& column : m_view.columns())
        row.texts << m_view.fieldText(index, column.field);
    if (m_results) {
        row.state = m_results->stateOfRow(m_view, index);
        row.texts << RowStateWords::of(row.state);
    }
    if (m_reasons)
        row.texts << PreScheduleReasons::columnsOfRow(m_view, index);
    return row;
}

std::optional<QString> ViewReader::dateText(int index)
{
    const int column = dateColumnOf(m_view);
    if (!m_view.readRow(index))
        return std::nullopt;
    // A view without a date column gives an empty text; nothing is returned only for a row that
    // could not be read.
    return column < 0 ? QString() : m_view.fieldText(index, m_view.columns().at(column).field);
}
