#pragma once

#include "Csv.h"
#include "SchemaCatalog.h"

#include <QList>
#include <QString>
#include <functional>

class Database;
class QIODevice;

// Loads a CSV file into a table, all or nothing. The header row names the table's fields, each once, in any order
// and letter case. Every row is checked as it is read and appended in batches within one write transaction, so
// that memory stays bounded however long the file is; when any row is bad the transaction is rolled back at the end.
//
// What a field takes: text as it stands (an empty field is empty text); the results' date as a date text
// (2011/4/28) or an ISO date (2011-04-28, optionally with a time of day), stored in the engine's date form; the
// daily and pre-schedule dates the same, stored as the zero-padded date text; Kind_Freq a whole number and
// Results_Workh a number. An empty date or number is stored as NULL, which the window reads as no date or 0.
// A table whose first field is its key takes no value twice, nor one it holds already (unless it is replaced).
namespace CsvImport {

struct Options
{
    Csv::Encoding encoding = Csv::Encoding::Utf8;
    bool dryRun = false;  // check every row, write nothing
    bool replace = false; // empty the table first, in the same transaction
};

struct Problem
{
    qint64 line = 0;
    QString field; // empty when the whole row is concerned
    QString text;
};

struct Report
{
    qint64 rows = 0;         // data rows read
    qint64 badRows = 0;      // data rows with at least one problem
    QList<Problem> problems; // the first kMaxProblems, the header's included
    qint64 problemCount = 0;
    qint64 replacedRows = 0; // rows the table held before it was emptied
    bool written = false;    // the rows are in the table
};

inline constexpr int kMaxProblems = 100;
// The page cache an import keeps on SQLite, its one memory that does not depend on a row: about what the results'
// indexes of 300,000 rows need.
inline constexpr int kPageCacheKiB = 16 * 1024;

// Told now and then how many bytes of the file were read and how many rows.
using Progress = std::function<void(qint64 bytesRead, qint64 rows)>;

// Throws DataError when the file cannot be read or the database fails; the transaction is then rolled back and
// nothing is imported. Bad rows throw nothing: they are in the report.
Report run(Database& db, const SchemaCatalog::TableInfo& table, QIODevice& file, const Options& options,
           const Progress& progress = {});

} // namespace CsvImport
