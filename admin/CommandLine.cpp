/*
 * Turns the arguments after the program's name into an Invocation, and writes the help. Both draw
 * on one table of commands: parse takes from it the options to accept and the argument counts,
 * helpText the synopsis and descriptions. parse looks for the command word first, because the
 * options it registers depend on it, then runs QCommandLineParser, then checks the positional
 * arguments and the command's own values. What it cannot accept leaves as UsageError, before any
 * database is opened. The table is the only shared state and does not change once built.
 */
#include "CommandLine.h"

#include "DateText.h"
#include "PlanningSettings.h"
#include "SchemaCatalog.h"

#include <QCommandLineParser>

namespace CommandLine {
namespace {

// One long option, told to the parser by name and value name and to the help by all three fields.
// The name is written without its dashes; line breaks in the description are indented by
// optionHelp.
struct OptionInfo
{
    const char* name;
    const char* valueName; // nullptr for a switch
    const char* description;
};

// One row of the command table. The counts are of positional arguments after the command word,
// both ends included, and options do not count: export takes 2 to 3 because its FILE may be left
// out.
struct CommandInfo
{
    const char* name;
    Command command;
    // The part before the first '[' is also quoted when the number of arguments is wrong, so the
    // required ones must come first.
    const char* arguments; // as the synopsis shows them
    int minArguments;
    int maxArguments;
    const char* summary;
    QList<OptionInfo> options;
    const char* details;
};

// Built on the first call and kept until the program ends, so pointers and references into it,
// such as those from findCommand, stay valid. The order here is the order in the general help.
const QList<CommandInfo>& commands()
{
    static const QList<CommandInfo> all{
        {"init",
         Command::Init,
         "ALIAS [--upgrade] [--grant-planner ROLE]",
         1,
         1,
         "Create the tables of an alias in an empty database, in one transaction.",
         {{"upgrade", nullptr,
           "standard1: add the tables the database lacks (those of the\nplanning rules, to a database made "
           "before them or by other\ntools), leaving the others as they are"},
          {"grant-planner", "ROLE",
           "on PostgreSQL, let ROLE do what the window needs:\nread every table, change only Check_Daily"}},
         "A SQLite file is created when it is missing; on PostgreSQL the tables go into the configured database\n"
         "and schema (the schema is created when missing). Nothing is changed when the database holds any of the\n"
         "tables already, unless --upgrade asks to add the missing ones. A role that plans reads tables added\n"
         "later only once it is granted again: --upgrade --grant-planner ROLE."},
        {"import",
         Command::Import,
         "ALIAS TABLE FILE.csv [--encoding utf-8|big5] [--date-form roc] [--dry-run] [--replace]",
         3,
         3,
         "Load a CSV file into a table: every row, or none when any row is bad.",
         {{"encoding", "NAME", "the file's encoding: utf-8 (the default; a byte-order mark\nis allowed) or big5"},
          {"date-form", "FORM",
           "roc: dates in the Republic of China year (100/4/28 or\n1000428); common (the "
           "default): 2011/4/28 or 2011-04-28"},
          {"dry-run", nullptr, "check every row and report, write nothing"},
          {"replace", nullptr, "empty the table first, in the same transaction"}},
         "The first row names the table's fields, each once, in any order and letter case. Dates may be written\n"
         "2011/4/28, 2011/04/28 or 2011-04-28 (optionally with a time of day); an empty date or number is stored\n"
         "as NULL, an empty text as empty text. Bad rows are reported with their line and field, the first 100\n"
         "of them. Check_Daily takes each row once, as saving does: rows it holds already, or given twice, are\n"
         "skipped and counted. The state column of its export is left out, so that an export imports as it is."},
        {"export",
         Command::Export,
         "ALIAS TABLE [--from DATE --to DATE] [--member M] [--equipment E] [--kind K] [--for-spreadsheets] [FILE]",
         2,
         3,
         "Write a table as CSV in UTF-8 with a byte-order mark, to FILE or standard output.",
         {{"from", "DATE", "Check_Daily: the first day of the daily view's range"},
          {"to", "DATE", "Check_Daily: the last day of the range"},
          {"member", "M", "Check_Daily: only this member's rows (needs --from and --to)"},
          {"equipment", "E", "Check_Daily: only this equipment's rows (needs --from and --to)"},
          {"kind", "K", "Check_Daily: only rows of this kind (needs --from and --to)"},
          {"for-spreadsheets", nullptr,
           "write a text starting with =, +, -, @, a tab or a CR after a ',\nso "
           "that a spreadsheet shows it rather than runs it"}},
         "Dates are written as date texts (2011/04/28). Check_Daily comes in the daily view's order with a last\n"
         "column saying whether a result records the same member, equipment, kind and day (done) or not\n"
         "(planned), in the words of the window's export. Without --for-spreadsheets every text is written as it\n"
         "is, and the file imports again as it is."},
        {"check",
         Command::Check,
         "ALIAS [--json]",
         1,
         1,
         "Report what in the database would trouble the window, with counts and the first examples.",
         {{"json", nullptr, "print one JSON object instead of text"}},
         "Exit status: 0 nothing found, 1 problems found, 2 the check could not run."},
        {"set",
         Command::Set,
         "ALIAS [NAME VALUE]",
         1,
         3,
         "Show the planning rules' shared settings, or change one.",
         {},
         "The settings, kept in Check_Settings of standard1 so that every desktop plans alike:\n"
         "  levelling on|off        move a date on while the inspector's hours that day are taken (default off)\n"
         "  holidays later|earlier  a date on a day off moves to the next working day, or the previous one, never\n"
         "                          before the range start (default later)\n"
         "  days-off DAYS           the weekdays off on days the calendar does not list, such as sat,sun (the\n"
         "                          default) or none\n"
         "Without NAME and VALUE it lists the settings in force."},
        {"demo",
         Command::Demo,
         "FOLDER",
         1,
         1,
         "Make the demo database set in FOLDER, unless it holds one, and print its configuration file.",
         {},
         "The demo is two SQLite files: a shared database with sample members, equipment, kinds,\n"
         "responsibilities, results and daily rows, dated around today, and an empty local database."},
    };
    return all;
}

const CommandInfo* findCommand(const QString& name)
{
    for (const auto& command : commands()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

const CommandInfo& commandNamed(const QString& name)
{
    const CommandInfo* command = findCommand(name);
    // The message spells the commands out by hand, so it has to follow the table when a command is
    // added or renamed.
    if (!command)
        throw UsageError(
            QStringLiteral("unknown command \"%1\" (commands: init, import, export, check, set, demo)").arg(name));
    return *command;
}

// Where option descriptions start in the help.
constexpr int kOptionColumn = 26;

QString optionHelp(const QList<OptionInfo>& options)
{
    // A copy, because the options common to every command are appended for display only; parse
    // registers those itself.
    QList<OptionInfo> all = options;
    all << OptionInfo{"config", "FILE",
                      "read the aliases from FILE rather than $INSPECTION_PLANNER_DATABASES\n"
                      "or else ~/.config/inspection-planner/databases.ini"}
        << OptionInfo{"help", nullptr, "show this help"};
    QString text = QStringLiteral("Options:\n");
    for (const auto& option : all) {
        QString name = QStringLiteral("--") + QLatin1String(option.name);
        if (option.valueName)
            name += u' ' + QLatin1String(option.valueName);
        if (name == QLatin1String("--help"))
            name.prepend(QStringLiteral("-h, "));
        QString description = QLatin1String(option.description);
        // The name is padded to 24 characters after two leading spaces, which puts the description
        // at column 26; its further lines get 26 spaces to match. "--date-form FORM" has 16
        // characters and so gets 8 spaces of padding.
        description.replace(u'\n', QStringLiteral("\n") + QString(kOptionColumn, u' '));
        text += QStringLiteral("  %1%2\n").arg(name, 2 - kOptionColumn).arg(description);
    }
    return text;
}

// The command word: the first argument that is neither an option nor the value of --config.
QString commandWord(const QStringList& arguments)
{
    // Runs before the real parser, knowing only that --config takes a value: from "--config a.ini
    // import standard1" it skips a.ini and returns import. A command's own option with a separate
    // value has to come after the command word, or that value would be taken for the command.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--config")) {
            ++i;
            continue;
        }
        if (!argument.startsWith(u'-'))
            return argument;
    }
    return {};
}

QDate dayOf(const QString& option, const QString& text)
{
    const auto day = DateText::storedDay(text);
    if (!day)
        throw UsageError(
            QStringLiteral("--%1 \"%2\" is not a date (write 2011/04/28 or 2011-04-28)").arg(option, text));
    return *day;
}

void readAliasAndTable(Invocation& invocation, const QStringList& arguments)
{
    invocation.alias = arguments.first();
    const QStringList aliases{QLatin1String(SchemaCatalog::kStandard1), QLatin1String(SchemaCatalog::kLocalDb)};
    if (!aliases.contains(invocation.alias)) {
        throw UsageError(QStringLiteral("unknown alias \"%1\" (the aliases are %2)")
                             .arg(invocation.alias, aliases.join(QStringLiteral(" and "))));
    }
    // For set the second argument is a setting's name, not a table; init and check take the alias
    // alone.
    if (arguments.size() < 2 || invocation.command == Command::Init || invocation.command == Command::Check ||
        invocation.command == Command::Set)
        return;
    const SchemaCatalog::TableInfo* table = SchemaCatalog::find(arguments.at(1));
    if (!table || table->alias != invocation.alias) {
        throw UsageError(QStringLiteral("%1 has no table \"%2\" (its tables: %3)")
                             .arg(invocation.alias, arguments.at(1),
                                  SchemaCatalog::namesOf(invocation.alias).join(QStringLiteral(", "))));
    }
    // Taken from the catalogue rather than as typed, because later comparisons, such as the one
    // with "Check_Daily" in readExportFilter, are exact.
    invocation.table = table->name;
}

// Leaves the range unset when none of the five options is given, and the export then gets no
// filter. It has to run after readAliasAndTable, whose table name it tests.
void readExportFilter(Invocation& invocation, const QCommandLineParser& parser)
{
    const bool hasRange = parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("to"));
    const bool hasSelection = parser.isSet(QStringLiteral("member")) || parser.isSet(QStringLiteral("equipment")) ||
                              parser.isSet(QStringLiteral("kind"));
    if (!hasRange && !hasSelection)
        return;
    if (invocation.table != QLatin1String("Check_Daily"))
        throw UsageError(QStringLiteral("--from, --to, --member, --equipment and --kind are for Check_Daily only"));
    // A selection alone is not enough: --member without dates fails here, as does --from without
    // --to.
    if (!parser.isSet(QStringLiteral("from")) || !parser.isSet(QStringLiteral("to")))
        throw UsageError(QStringLiteral("the daily view's filter needs both --from and --to"));
    CsvExport::DailyRange range;
    range.from = dayOf(QStringLiteral("from"), parser.value(QStringLiteral("from")));
    range.to = dayOf(QStringLiteral("to"), parser.value(QStringLiteral("to")));
    range.selection = {parser.value(QStringLiteral("member")), parser.value(QStringLiteral("equipment")),
                       parser.value(QStringLiteral("kind"))};
    invocation.range = range;
}

void readSetting(Invocation& invocation, const QStringList& arguments)
{
    if (invocation.alias != QLatin1String(SchemaCatalog::kStandard1)) {
        throw UsageError(QStringLiteral("the settings are %1's, so that every desktop plans alike")
                             .arg(QLatin1String(SchemaCatalog::kStandard1)));
    }
    // Two arguments lie within the table's limits of 1 to 3, so the count check in parse lets them
    // through.
    if (arguments.size() == 2)
        throw UsageError(QStringLiteral("set takes ALIAS NAME VALUE, or ALIAS alone to list the settings"));
    if (arguments.size() < 3)
        return;
    QString problem;
    const auto stored = PlanningSettings::storedValue(arguments.at(1), arguments.at(2), problem);
    if (!stored)
        throw UsageError(problem);
    invocation.setting = arguments.at(1).trimmed().toLower();
    invocation.settingValue = *stored;
}

} // namespace

// The steps depend on their order: command word, options, help and version, argument count, alias
// and table, then the command's own values. An unknown command word is refused at the start, even
// beside --help or --version.
Invocation parse(const QStringList& arguments)
{
    const QString word = commandWord(arguments);
    const CommandInfo* info = word.isEmpty() ? nullptr : &commandNamed(word);

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("config"), {}, QStringLiteral("FILE")});
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(QCommandLineOption(QStringLiteral("version")));
    // Only the options of the command at hand are registered, so one that belongs to another, such
    // as --dry-run given to check, is reported as unknown.
    if (info) {
        for (const auto& option : info->options) {
            if (option.valueName)
                parser.addOption({QLatin1String(option.name), {}, QLatin1String(option.valueName)});
            else
                parser.addOption(QCommandLineOption(QLatin1String(option.name)));
        }
    }
    // parse is used because process would print and exit by itself on an error. It takes the first
    // element for the program's name, so one is put in front.
    if (!parser.parse(QStringList{QLatin1String(kProgram)} + arguments))
        throw UsageError(parser.errorText());

    Invocation invocation;
    invocation.configFile = parser.value(QStringLiteral("config"));
    // Help and version come before the count check, so "import --help" works without import's
    // arguments. The command is already Help by default, and an empty word asks for the general
    // help.
    if (parser.isSet(QStringLiteral("help"))) {
        invocation.helpFor = word;
        return invocation;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        invocation.command = Command::Version;
        return invocation;
    }
    if (!info)
        throw UsageError(QStringLiteral("no command given"));
    // An empty name has to be refused here, since an empty configFile stands for the configuration
    // in force and the option would be silently ignored.
    if (parser.isSet(QStringLiteral("config")) && invocation.configFile.isEmpty())
        throw UsageError(QStringLiteral("--config needs a file name"));

    invocation.command = info->command;
    // The first positional argument is the command word itself, so the counts and indexes below
    // start after it.
    const QStringList positional = parser.positionalArguments().mid(1);
    // With two arguments, import reports "import takes ALIAS TABLE FILE.csv (2 given)": the
    // synopsis is cut at its first '['.
    if (positional.size() < info->minArguments || positional.size() > info->maxArguments) {
        throw UsageError(
            QStringLiteral("%1 takes %2 (%3 given)")
                .arg(QLatin1String(info->name), QString::fromLatin1(info->arguments).section(u'[', 0, 0).trimmed())
                .arg(positional.size()));
    }
    // The one argument is a folder, so this must return before readAliasAndTable would reject it
    // as an unknown alias.
    if (invocation.command == Command::Demo) {
        invocation.file = positional.first();
        return invocation;
    }
    readAliasAndTable(invocation, positional);
    switch (invocation.command) {
    case Command::Init:
        invocation.plannerRole = parser.value(QStringLiteral("grant-planner"));
        // An empty role means no grant further on, so an option given with an empty value is
        // refused rather than passed over.
        if (parser.isSet(QStringLiteral("grant-planner")) && invocation.plannerRole.isEmpty())
            throw UsageError(QStringLiteral("--grant-planner needs a role name"));
        invocation.upgrade = parser.isSet(QStringLiteral("upgrade"));
        if (invocation.upgrade && invocation.alias != QLatin1String(SchemaCatalog::kStandard1)) {
            throw UsageError(QStringLiteral("--upgrade is for %1: %2 gains what it lacks when a window opens it")
                                 .arg(QLatin1String(SchemaCatalog::kStandard1), invocation.alias));
        }
        break;
    case Command::Set:
        readSetting(invocation, positional);
        break;
    case Command::Import: {
        invocation.file = positional.at(2);
        // Lower-cased, so "Big5" works; left out, it is empty and the Invocation's default of
        // UTF-8 stands. The date form below is read the same way.
        const QString encoding = parser.value(QStringLiteral("encoding")).toLower();
        if (encoding == QLatin1String("big5"))
            invocation.encoding = Csv::Encoding::Big5;
        else if (!encoding.isEmpty() && encoding != QLatin1String("utf-8") && encoding != QLatin1String("utf8"))
            throw UsageError(QStringLiteral("--encoding \"%1\" is neither utf-8 nor big5").arg(encoding));
        const QString dateForm = parser.value(QStringLiteral("date-form")).toLower();
        if (dateForm == QLatin1String("roc"))
            invocation.dateForm = CsvImport::DateForm::RepublicOfChina;
        else if (!dateForm.isEmpty() && dateForm != QLatin1String("common"))
            throw UsageError(QStringLiteral("--date-form \"%1\" is neither roc nor common").arg(dateForm));
        invocation.dryRun = parser.isSet(QStringLiteral("dry-run"));
        invocation.replace = parser.isSet(QStringLiteral("replace"));
        break;
    }
    case Command::Export:
        // value, unlike at, gives empty text for a missing third argument, and empty means
        // standard output.
        invocation.file = positional.value(2);
        invocation.forSpreadsheets = parser.isSet(QStringLiteral("for-spreadsheets"));
        readExportFilter(invocation, parser);
        break;
    case Command::Check:
        invocation.json = parser.isSet(QStringLiteral("json"));
        break;
    case Command::Help:
    case Command::Version:
    case Command::Demo:
        break;
    }
    return invocation;
}

QString helpText(const QString& command)
{
    const QString program = QLatin1String(kProgram);
    if (!command.isEmpty()) {
        const CommandInfo& info = commandNamed(command);
        // One arg call fills all markers in a single pass, so a percent sign in an inserted text
        // is not taken for a marker. optionHelp ends its last line, so the break after %5 makes
        // the blank line before the details.
        return QStringLiteral("Usage: %1 [--config FILE] %2 %3\n\n%4\n\n%5\n%6\n")
            .arg(program, QLatin1String(info.name), QLatin1String(info.arguments), QLatin1String(info.summary),
                 optionHelp(info.options), QLatin1String(info.details));
    }
    QString text = QStringLiteral("Usage: %1 [--config FILE] COMMAND ARGUMENTS...\n\n"
                                  "Creates, fills, exports and checks the databases of inspection-planner "
                                  "(檢查預定排程).\n\nCommands:\n")
                       .arg(program);
    for (const auto& info : commands()) {
        text += QStringLiteral("  %1 %2\n      %3\n")
                    .arg(QLatin1String(info.name), QLatin1String(info.arguments), QLatin1String(info.summary));
    }
    // The table names come from the catalogue, so a table added there shows up here; %1 and %2 are
    // used several times and are filled at each place.
    text += QStringLiteral("\nALIAS is %1 (the shared database) or %2 (this desktop's pre-schedule).\n"
                           "TABLE is one of %1's tables:\n  %3\nor %2's: %4.\n\n")
                .arg(QLatin1String(SchemaCatalog::kStandard1), QLatin1String(SchemaCatalog::kLocalDb),
                     SchemaCatalog::namesOf(QLatin1String(SchemaCatalog::kStandard1)).join(QStringLiteral(", ")),
                     SchemaCatalog::namesOf(QLatin1String(SchemaCatalog::kLocalDb)).join(QStringLiteral(", ")));
    text += optionHelp({{"version", nullptr, "show the version"}});
    text += QStringLiteral("\nRun '%1 COMMAND --help' for a command's options.\n"
                           "Exit status: 0 done, 1 failed, 2 wrong usage; check: 1 problems found, 2 could not run.\n")
                .arg(program);
    return text;
}

QString versionText()
{
    return QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram), QLatin1String(PLANNER_VERSION));
}

} // namespace CommandLine
