#pragma once

#include "Csv.h"
#include "CsvExport.h"
#include "CsvImport.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// What the command line asks for, read and checked before anything is opened.
namespace CommandLine {

enum class Command
{
    Help, // the general help, or a command's when helpFor names one
    Version,
    Init,
    Import,
    Export,
    Check,
    Set,
    Demo,
};

struct Invocation
{
    Command command = Command::Help;
    QString helpFor;
    QString configFile; // empty: the configuration in force
    QString alias;
    QString table; // as the catalogue spells it
    QString file;  // import: the CSV file; export: the output, empty for standard output; demo: the folder
    QString plannerRole;
    bool upgrade = false; // init: add the tables a database lacks
    QString setting;      // set: the setting's name, empty to list them
    QString settingValue; // as it is stored
    Csv::Encoding encoding = Csv::Encoding::Utf8;
    CsvImport::DateForm dateForm = CsvImport::DateForm::Common;
    bool dryRun = false;
    bool replace = false;
    bool forSpreadsheets = false;
    bool json = false;
    std::optional<CsvExport::DailyRange> range;
};

// A command line that cannot be carried out as written (exit status 2).
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

inline constexpr auto kProgram = "inspection-planner-admin";

// Reads the arguments that follow the program's name. Throws UsageError saying what is wrong: an unknown command or
// option, a missing or surplus argument, an unknown alias or table, a value that is not what its option takes.
Invocation parse(const QStringList& arguments);

// The general help when command is empty, else the command's own; throws UsageError for an unknown command.
QString helpText(const QString& command);
QString versionText();

} // namespace CommandLine
