#pragma once

#include "Csv.h"
#include "SchemaCatalog.h"
#include "Selection.h"

#include <QDate>
#include <optional>

class Database;
class QIODevice;

// Writes a table as CSV (the project's one writer: UTF-8 with a byte-order mark): a first row with the field names,
// then every row as the window reads it, dates as date texts and an empty or null value as empty text. Rows are
// read a page at a time, so that memory stays bounded however large the table is.
namespace CsvExport {

// The daily view's range (both days included) and selectors.
struct DailyRange
{
    QDate from;
    QDate to;
    Selection selection;
};

// Whether the table's export has a last column, in RowStateWords, saying whether each row is done (the results
// record the same member, equipment, kind and calendar day, as the daily view colours the row) or planned: the
// daily schedule's has.
bool hasStateColumn(const SchemaCatalog::TableInfo& table);

// The daily schedule comes in the daily view's order (by date, then as stored) and, when a range is given, through
// the daily view's filter; other tables come ordered by their fields, and a range is no concern of theirs. Cells are
// exact unless asked for spreadsheets. Returns the rows written. Runs in one read transaction. Throws DataError when
// the database fails or the output does not take every byte.
qint64 run(Database& db, const SchemaCatalog::TableInfo& table, const std::optional<DailyRange>& range,
           QIODevice& output, Csv::Cells cells = Csv::Cells::Exact);

} // namespace CsvExport
