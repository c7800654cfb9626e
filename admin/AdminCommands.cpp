/*
 * Carries out one command line: the arguments are parsed first, then one branch does the command's
 * work, prints what came of it and yields the exit status. The handlers take the parsed
 * Invocation, find their database through AliasLookup and hand the work to modules such as
 * SchemaSetup, CsvImport or DatabaseCheck; they share no state beyond what is passed to them.
 * Results go to standard output, problems and progress to standard error. A DataError rises to
 * run, which reports it and returns 1, except in check, which catches its own because 1 means
 * something else there.
 */
#include "AdminCommands.h"

#include "AliasLookup.h"
#include "CommandLine.h"
#include "CsvExport.h"
#include "CsvImport.h"
#include "DataError.h"
#include "Database.h"
#include "DatabaseCheck.h"
#include "DemoSet.h"
#include "LocalDatabaseGuard.h"
#include "OutputFile.h"
#include "PlanningSettings.h"
#include "ProgressBar.h"
#include "SchemaSetup.h"

#include <QFile>
#include <cstdio>
#include <optional>

namespace {

using CommandLine::Invocation;

// These are exit statuses, and a calling script sees only the number: 1 means failed, but for
// check that problems were found; 2 means wrong usage, but for check that it could not run.
constexpr int kFailed = 1;
constexpr int kWrongUsage = 2;
constexpr int kCheckFoundProblems = 1;
constexpr int kCheckCouldNotRun = 2;

// Encodes as UTF-8 whatever the locale is, and adds no newline, so the text must bring its own.
void say(std::FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
}

void complain(const QString& message)
{
    say(stderr, QStringLiteral("%1: %2\n").arg(QLatin1String(CommandLine::kProgram), message));
}

QString counted(qint64 count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

int initialize(const Invocation& invocation)
{
    const AliasConfig config = AliasLookup::alias(invocation.configFile, invocation.alias);
    const auto outcome = invocation.upgrade ? SchemaSetup::upgrade(config, invocation.plannerRole)
                                            : SchemaSetup::initialize(config, invocation.plannerRole);
    if (!invocation.upgrade) {
        say(stdout, QStringLiteral("%1 (%2): created %3\n")
                        .arg(invocation.alias, outcome.location, outcome.tables.join(QStringLiteral(", "))));
    } else if (outcome.tables.isEmpty()) {
        say(stdout,
            QStringLiteral("%1 (%2): holds every table already; none added\n").arg(invocation.alias, outcome.location));
    } else {
        say(stdout, QStringLiteral("%1 (%2): added %3\n")
                        .arg(invocation.alias, outcome.location, outcome.tables.join(QStringLiteral(", "))));
        // A role reads on a server only the tables it was granted: without a grant it plans as if nothing were set.
        if (config.driver == Driver::Postgresql && invocation.plannerRole.isEmpty()) {
            say(stdout, QStringLiteral("Roles that plan read the added tables once granted: run init --upgrade %1 "
                                       "--grant-planner ROLE for each\n")
                            .arg(invocation.alias));
        }
    }
    if (!outcome.closedSchema.isEmpty()) {
        say(stdout, QStringLiteral("Revoked CREATE on schema \"%1\" from PUBLIC: only its owner may create objects "
                                   "in it now\n")
                        .arg(outcome.closedSchema));
    }
    if (!invocation.plannerRole.isEmpty()) {
        say(stdout, QStringLiteral("Role \"%1\" may read every table and change %2\n")
                        .arg(invocation.plannerRole, QLatin1String(SchemaSetup::kPlannerWritableTable)));
    }
    return 0;
}

// The alias to work on; the local database only when it is not the shared file, which opening it would change.
AliasConfig aliasToOpen(const Invocation& invocation)
{
    if (invocation.alias != QLatin1String(SchemaCatalog::kLocalDb))
        return AliasLookup::alias(invocation.configFile, invocation.alias);
    const DatabaseAliases aliases = AliasLookup::both(invocation.configFile);
    LocalDatabaseGuard::refuseTheSharedFile(aliases);
    return aliases.localDb;
}

// A table the database lacks; for one that later versions added, what adds it.
void requireTable(Database& db, const QString& table)
{
    // The result of find is used without a null test, so the name must be in the catalogue. A
    // missing table that is not optional passes here and is left for the later database work to
    // run into.
    if (db.hasTable(table) || !SchemaCatalog::find(table)->optional)
        return;
    throw DataError(QStringLiteral("Database \"%1\" (%2) has no table %3 yet: %4 init --upgrade %1 adds it")
                        .arg(db.alias(), db.location(), table, QLatin1String(CommandLine::kProgram)));
}

int import(const Invocation& invocation)
{
    // The local database is one window's own: no rows go in under a window that holds it.
    std::optional<LocalDatabaseGuard> guard;
    AliasConfig config;
    if (invocation.alias == QLatin1String(SchemaCatalog::kLocalDb)) {
        const DatabaseAliases aliases = AliasLookup::both(invocation.configFile);
        // The guard is declared before the database and so is destroyed after it: the hold lasts
        // until the database object is gone, on a throw as well.
        guard.emplace(aliases);
        config = aliases.localDb;
    } else {
        config = AliasLookup::alias(invocation.configFile, invocation.alias);
    }
    Database db(config);
    requireTable(db, invocation.table);
    // Opened without the Text flag, so line ends reach the reader untouched and the bytes read can
    // be measured against file.size().
    QFile file(invocation.file);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot open \"%1\"").arg(invocation.file), file.errorString());

    CsvImport::Report report;
    {
        ProgressBar progress(stderr, file.size(), QStringLiteral("rows"));
        report = CsvImport::run(db, *SchemaCatalog::find(invocation.table), file,
                                {invocation.encoding, invocation.dryRun, invocation.replace, invocation.dateForm},
                                [&](qint64 bytesRead, qint64 rows) { progress.update(bytesRead, rows); });
    }
    for (const auto& problem : report.problems) {
        const QString field = problem.field.isEmpty() ? QString() : QStringLiteral(" %1:").arg(problem.field);
        say(stderr, QStringLiteral("%1:%2:%3 %4\n").arg(invocation.file).arg(problem.line).arg(field, problem.text));
    }
    // problemCount can exceed the number of problems kept in the list: with 130 counted and 100
    // listed, this says 30 more.
    if (report.problemCount > report.problems.size())
        say(stderr, QStringLiteral("... and %1 more\n").arg(report.problemCount - report.problems.size()));
    for (const auto& note : report.notes)
        say(stderr, QStringLiteral("%1: %2\n").arg(invocation.file, note));
    // Tested before the dry run, so a dry run over bad rows also ends with status 1.
    if (report.problemCount > 0) {
        complain(QStringLiteral("%1: %2 in %3 of %4; nothing was imported")
                     .arg(invocation.file, counted(report.problemCount, "problem", "problems"),
                          counted(report.badRows, "bad row", "bad rows"), counted(report.rows, "row", "rows")));
        return kFailed;
    }
    if (invocation.dryRun) {
        say(stdout, QStringLiteral("%1: %2 checked, all good; nothing was written (--dry-run)\n")
                        .arg(invocation.file, counted(report.rows, "row", "rows")));
        return 0;
    }
    QString replaced;
    if (invocation.replace)
        replaced = QStringLiteral(", replacing %1").arg(counted(report.replacedRows, "row", "rows"));
    // Rows can be skipped in such a table, so the message splits the total into added and already
    // present. Each arg call fills the lowest markers still open: file and total take %1 and %2,
    // the two numbers %3 and %4, the last call %5 to %7.
    if (CsvImport::takesEachRowOnce(*SchemaCatalog::find(invocation.table))) {
        say(stdout, QStringLiteral("%1: %2: %3 added, %4 already present, in %5 of %6%7\n")
                        .arg(invocation.file, counted(report.rows, "row", "rows"))
                        .arg(report.added)
                        .arg(report.alreadyPresent)
                        .arg(invocation.table, invocation.alias, replaced));
        return 0;
    }
    say(stdout,
        QStringLiteral("%1: imported %2 into %3 of %4%5\n")
            .arg(invocation.file, counted(report.rows, "row", "rows"), invocation.table, invocation.alias, replaced));
    return 0;
}

int exportTable(const Invocation& invocation)
{
    Database db(aliasToOpen(invocation));
    requireTable(db, invocation.table);
    const SchemaCatalog::TableInfo& table = *SchemaCatalog::find(invocation.table);
    const Csv::Cells cells = invocation.forSpreadsheets ? Csv::Cells::ForSpreadsheets : Csv::Cells::Exact;
    qint64 rows = 0;
    if (invocation.file.isEmpty()) {
        QFile output;
        if (!output.open(stdout, QIODevice::WriteOnly))
            throw DataError(QStringLiteral("Cannot write to standard output"), output.errorString());
        rows = CsvExport::run(db, table, invocation.range, output, cells);
        // Buffered output can fail as late as the flush, for example on a full disk; without this
        // test a cut-off export would end with status 0.
        if (!output.flush())
            throw DataError(QStringLiteral("Cannot write to standard output"), output.errorString());
    } else {
        OutputFile output(invocation.file);
        // The lambda brings the row count out through the captured variable. An exception from the
        // export leaves before commit, so commit is reached only after the write has returned.
        output.write([&](QIODevice& device) { rows = CsvExport::run(db, table, invocation.range, device, cells); });
        output.commit();
    }
    // Goes to standard error because standard output may be carrying the CSV itself.
    say(stderr, QStringLiteral("Exported %1 of %2\n").arg(counted(rows, "row", "rows"), invocation.table));
    return 0;
}

int set(const Invocation& invocation)
{
    Database db(AliasLookup::alias(invocation.configFile, invocation.alias));
    requireTable(db, QLatin1String(SchemaCatalog::kSettings));
    if (invocation.setting.isEmpty()) {
        say(stdout, QStringLiteral("%1 (%2):\n").arg(invocation.alias, db.location()));
        for (const auto& setting : PlanningSettings::list(db)) {
            const QString note = setting.note.isEmpty() ? QString() : QStringLiteral("  (%1)").arg(setting.note);
            // Width -10 pads the name on the right: "holidays" gets two spaces besides the one in
            // the format, so the values line up.
            say(stdout, QStringLiteral("  %1 %2%3\n").arg(setting.name, -10).arg(setting.value, note));
        }
        return 0;
    }
    // write returns the earlier value, which is printed as it comes; the new one is in its stored
    // form and goes through shown first.
    const QString before = PlanningSettings::write(db, invocation.setting, invocation.settingValue);
    say(stdout, QStringLiteral("%1 (%2): %3 %4 (was %5)\n")
                    .arg(invocation.alias, db.location(), invocation.setting,
                         PlanningSettings::shown(invocation.settingValue), before));
    return 0;
}

int check(const Invocation& invocation)
{
    DatabaseCheck::Report report;
    try {
        Database db(aliasToOpen(invocation));
        report = DatabaseCheck::run(db);
    } catch (const DataError& error) {
        // Caught here rather than in run, where the status would be 1 and read as problems found.
        complain(error.message());
        return kCheckCouldNotRun;
    }
    if (invocation.json)
        std::fputs(DatabaseCheck::json(report).constData(), stdout);
    else
        say(stdout, DatabaseCheck::text(report));
    return report.clean() ? 0 : kCheckFoundProblems;
}

} // namespace

namespace AdminCommands {

// Parsing has its own try block, so no database is opened until the whole command line is
// accepted, and a usage error ends with status 2 and a pointer to the help.
int run(const QStringList& arguments)
{
    Invocation invocation;
    try {
        invocation = CommandLine::parse(arguments);
        // helpText can throw UsageError too, so it is called inside this block; the Help case
        // below has nothing left to do.
        if (invocation.command == CommandLine::Command::Help)
            say(stdout, CommandLine::helpText(invocation.helpFor));
    } catch (const CommandLine::UsageError& error) {
        complain(error.message());
        say(stderr,
            QStringLiteral("Try '%1 --help' for more information.\n").arg(QLatin1String(CommandLine::kProgram)));
        return kWrongUsage;
    }
    try {
        switch (invocation.command) {
        case CommandLine::Command::Help:
            return 0;
        case CommandLine::Command::Version:
            say(stdout, CommandLine::versionText());
            return 0;
        case CommandLine::Command::Init:
            return initialize(invocation);
        case CommandLine::Command::Import:
            return import(invocation);
        case CommandLine::Command::Export:
            return exportTable(invocation);
        case CommandLine::Command::Check:
            return check(invocation);
        case CommandLine::Command::Set:
            return set(invocation);
        case CommandLine::Command::Demo:
            say(stdout, DemoSet::create(invocation.file) + u'\n');
            return 0;
        }
    } catch (const DataError& error) {
        complain(error.message());
    }
    return kFailed;
}

} // namespace AdminCommands
