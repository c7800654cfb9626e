#pragma once

#include "Csv.h"
#include "SchemaCatalog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Database;
class QIODevice;

// Loads a CSV file into a table, all or nothing. The header row names the table's fields, each once, in any order
// and letter case. Every row is checked as it is read and appended in batches within one write transaction, so
// that memory stays bounded however long the file is; when any row is bad the transaction is rolled back at the end.
//
// What a field takes: text as it stands (an empty field is empty text; a NUL character is refused); the results'
// date as a date text (2011/4/28) or an ISO date (2011-04-28, optionally with a time of day), or as a date in the
// Republic of China year when the options say so, stored in the engine's date form; the daily and pre-schedule
// dates the same, stored as the zero-padded date text; Kind_Freq a whole, positive number and Results_Workh a
// number; hours a number not below 0, a flag 1 or 0. An empty date or number is stored as NULL, which the window reads
// as no date or 0, unless the field needs a value. A field that refers to a master table (an inspector's hours, a
// kind's hours) takes only values that table holds.
// A table whose first field is its key takes no value twice, nor one it holds already (unless it is replaced). The
// daily schedule takes each row once, as saving does: a row it holds, or one the file gave before, is skipped; the
// calendar likewise skips a day given again with the same values, and refuses one that says otherwise. The state
// column of the daily schedule's export is recognised and left out, so that an export imports as it is. The calendar
// also reads the government's office calendar file as it is published (OfficeCalendar).
namespace CsvImport {

// How the file writes its dates.
enum class DateForm
{
    Common,          // 2011/4/28, 2011/04/28 or 2011-04-28
    RepublicOfChina, // 100/4/28, 100-04-28, 100.04.28 or 1000428 (year 1 is 1912)
};

struct Options
{
    Csv::Encoding encoding = Csv::Encoding::Utf8;
    bool dryRun = false;  // check every row, write nothing
    bool replace = false; // empty the table first, in the same transaction
    DateForm dateForm = DateForm::Common;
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
    qint64 replacedRows = 0;   // rows the table held before it was emptied
    bool written = false;      // the rows are in the table
    qint64 added = 0;          // rows appended, once written
    qint64 alreadyPresent = 0; // rows skipped, once written, by a table that takes each row once
    QStringList notes;         // what is said once about the whole file
};

inline constexpr int kMaxProblems = 100;
// The page cache an import keeps on SQLite, its one memory that does not depend on a row: about what the results'
// indexes of 300,000 rows need.
inline constexpr int kPageCacheKiB = 16 * 1024;

// Told now and then how many bytes of the file were read and how many rows.
using Progress = std::function<void(qint64 bytesRead, qint64 rows)>;

// Whether a table takes each row once, skipping rows it holds already or that the file gave before.
bool takesEachRowOnce(const SchemaCatalog::TableInfo& table);

// Throws DataError when the file cannot be read or the database fails; the transaction is then rolled back and
// nothing is imported. Bad rows throw nothing: they are in the report.
Report run(Database& db, const SchemaCatalog::TableInfo& table, QIODevice& file, const Options& options,
           const Progress& progress = {});

} // namespace CsvImport
