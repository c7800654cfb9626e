#include "DemoSet.h"

#include "AliasConfig.h"
#include "Clock.h"
#include "Csv.h"
#include "CsvImport.h"
#include "DataError.h"
#include "Database.h"
#include "DateText.h"
#include "SchemaSetup.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The day the demo's files were written for.
const QDate kWrittenFor(2025, 1, 15);

const QStringList kTables{QStringLiteral("Check_Member"),   QStringLiteral("Check_Equipment"),
                          QStringLiteral("Check_Kind"),     QStringLiteral("Check_Item"),
                          QStringLiteral("Check_Response"), QStringLiteral("Check_Results"),
                          QStringLiteral("Check_Daily")};

// A demo file as CSV with every date field (yyyy-mm-dd or yyyy/mm/dd) moved on by so many days, in its own form.
QByteArray movedOn(const QString& table, qint64 days)
{
    static const QRegularExpression date(QStringLiteral("^\\d{4}([-/])\\d{2}[-/]\\d{2}$"));
    QFile file(QStringLiteral(":/demo/%1.csv").arg(table));
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot read the demo file \"%1\"").arg(file.fileName()), file.errorString());
    QBuffer moved;
    moved.open(QIODevice::WriteOnly);
    Csv::Reader reader(file, Csv::Encoding::Utf8);
    Csv::Writer writer(moved);
    while (const std::optional<Csv::Row> row = reader.next()) {
        QStringList fields = row->fields;
        for (QString& field : fields) {
            const QRegularExpressionMatch match = date.match(field);
            if (const auto day = match.hasMatch() ? DateText::storedDay(field) : std::nullopt) {
                const QString separator = match.captured(1);
                field = day->addDays(days).toString(QStringLiteral("yyyy%1MM%1dd").arg(separator));
            }
        }
        writer.write(fields);
    }
    return moved.data();
}

void import(Database& shared, const QString& table, qint64 days)
{
    QByteArray csv = movedOn(table, days);
    QBuffer file(&csv);
    file.open(QIODevice::ReadOnly);
    const CsvImport::Report report = CsvImport::run(shared, *SchemaCatalog::find(table), file, {});
    if (report.problemCount > 0) {
        const CsvImport::Problem& first = report.problems.constFirst();
        throw DataError(QStringLiteral("The demo's %1, line %2: %3").arg(table).arg(first.line).arg(first.text));
    }
}

} // namespace

namespace DemoSet {

QString create(const QString& folder)
{
    const QDir demo(folder);
    const QString configuration = demo.filePath(QStringLiteral("databases.ini"));
    if (QFileInfo::exists(configuration))
        return configuration;

    const QString parent = QFileInfo(demo.absolutePath()).absolutePath();
    if (!QDir().mkpath(parent))
        throw DataError(QStringLiteral("Cannot create the folder \"%1\" for the demo").arg(parent));
    QTemporaryDir staging(QDir(parent).filePath(QStringLiteral("inspection-planner-demo.XXXXXX")));
    if (!staging.isValid())
        throw DataError(QStringLiteral("Cannot create a folder for the demo in \"%1\"").arg(parent),
                        staging.errorString());
    const QString stagedConfiguration = QDir(staging.path()).filePath(QStringLiteral("databases.ini"));
    QFile ini(stagedConfiguration);
    const QByteArray text = "; Demo databases of inspection-planner\n[standard1]\ndriver = sqlite\npath = "
                            "standard1.db\n\n[Local_DB]\ndriver = sqlite\npath = Local_DB.db\n";
    if (!ini.open(QIODevice::WriteOnly) || ini.write(text) != text.size() || !ini.flush())
        throw DataError(QStringLiteral("Cannot write \"%1\"").arg(stagedConfiguration), ini.errorString());
    ini.close();

    const DatabaseAliases aliases = AliasResolver::fromFile(stagedConfiguration);
    SchemaSetup::initialize(aliases.standard1);
    SchemaSetup::initialize(aliases.localDb);
    {
        Database shared(aliases.standard1);
        const qint64 days = kWrittenFor.daysTo(Clock::today());
        for (const QString& table : kTables)
            import(shared, table, days);
    }
    QDir(demo.absolutePath()).removeRecursively();
    if (!QDir().rename(staging.path(), demo.absolutePath()))
        throw DataError(QStringLiteral("Cannot move the demo into \"%1\"").arg(demo.absolutePath()));
    staging.setAutoRemove(false);
    return configuration;
}

} // namespace DemoSet
