/*
 * Gives the admin tests short ways to import and export CSV in memory, to write files and to run
 * the admin program. Imports and exports go through buffers instead of files, while runProgram()
 * starts a real process in an environment kept apart from the user's own.
 */
#include "AdminHelpers.h"

#include "Database.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

QByteArray csvLines(const QStringList& lines)
{
    // An empty list still gives one line break.
    return (lines.join(u'\n') + u'\n').toUtf8();
}

CsvImport::Report importBytes(Database& db, const QString& table, const QByteArray& bytes,
                              const CsvImport::Options& options)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The table must be one the catalog knows, as the result of find() is used directly.
    return CsvImport::run(db, *SchemaCatalog::find(table), buffer, options);
}

QString exportText(Database& db, const QString& table, const std::optional<CsvExport::DailyRange>& range)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvExport::run(db, *SchemaCatalog::find(table), range, buffer);
    QByteArray bytes = buffer.data();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes.replace("\r\n", "\n"));
}

QStringList problemsOf(const CsvImport::Report& report)
{
    QStringList problems;
    // The field and the text are filled in by one call, so a "%3" inside the field is not taken
    // for a placeholder.
    for (const auto& problem : report.problems)
        problems << QStringLiteral("%1|%2|%3").arg(problem.line).arg(problem.field, problem.text);
    return problems;
}

QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder + u'/' + name;
    QFile file(path);
    // A short write counts as a failure too, and qFatal() ends the whole test program.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
    return path;
}

ProgramRun runProgram(const QStringList& arguments, const QString& locale)
{
    // The user's own configuration and data folders stay out of reach.
    static QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The folder is static, so all runs within one test program share it: what one run stores
    // there, a later run finds.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // A value set in the developer's own environment would otherwise reach the program.
    environment.remove(QStringLiteral("INSPECTION_PLANNER_DATABASES"));
    environment.insert(QStringLiteral("LC_ALL"), locale);
    // LANGUAGE can take precedence over LC_ALL when the language of messages is chosen, which
    // would defeat the given locale.
    environment.remove(QStringLiteral("LANGUAGE"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ADMIN_PROGRAM), arguments);
    ProgramRun run;
    // The limit is five minutes. A program that does not start, does not finish in time or crashes
    // leaves the exit code at -1 and both texts empty.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
