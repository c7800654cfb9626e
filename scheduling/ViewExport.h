#pragma once

#include "ViewRows.h"

#include <optional>

class QIODevice;

// A grid's view as CSV, through the project's one writer (UTF-8 with a byte-order mark) in its form for spreadsheets
// (a text that a spreadsheet would run as a formula is written after a "'"): a header row with the titles
// ViewReader gives, then the rows in the view's order as the grid shows them, dates as date texts. Rows are read a
// page at a time, never the whole view; a row deleted meanwhile by another user is left out.
namespace ViewExport {

// Returns the rows written, or nothing when progress stopped the export. Throws DataError when the view cannot be
// read or the output does not take every byte.
std::optional<qint64> writeCsv(ViewReader& rows, QIODevice& output, const ViewProgress& progress = {});

// The same into a file (an OutputFile), which is written (or replaced) only once every row is in it: a failed or
// stopped export leaves no file, or the file as it was; a named pipe or device is written into as it is. A file
// that cannot be written is a DataError naming it, of kind DiskFull on a full disk.
std::optional<qint64> writeCsvFile(ViewReader& rows, const QString& path, const ViewProgress& progress = {});

} // namespace ViewExport
