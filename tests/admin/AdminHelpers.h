#pragma once

#include "CsvExport.h"
#include "CsvImport.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

class Database;

// What the admin tests share: CSV bytes, imports and exports through the library, and the program run as the shell
// would.

// Lines of a CSV file as a spreadsheet program saves them: LF line breaks, a line break after the last.
QByteArray csvLines(const QStringList& lines);

// Imports CSV bytes into a table through the library.
CsvImport::Report importBytes(Database& db, const QString& table, const QByteArray& bytes,
                              const CsvImport::Options& options = {});

// Exports a table through the library; the bytes without the byte-order mark, CR LF turned to LF.
QString exportText(Database& db, const QString& table, const std::optional<CsvExport::DailyRange>& range = {});

// The problems of an import as "line|field|text".
QStringList problemsOf(const CsvImport::Report& report);

// A file with the given bytes in a folder; returns its path.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes);

// The admin program run as a separate process.
struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};
// Under the given locale (LC_ALL), which decides the language of the words the program shares with the window.
ProgramRun runProgram(const QStringList& arguments, const QString& locale = QStringLiteral("C.UTF-8"));
