#include "DemoSet.h"

#include "AliasConfig.h"
#include "Clock.h"
#include "Csv.h"
#include "CsvImport.h"
#include "DataError.h"
#include "Database.h"
#include "OfficeCalendar.h"
#include "SchemaSetup.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The day the demo's files were written for. Today falls in the week that starts on it, so the week from today
// always holds the week's last day, 2025/02/28, a named holiday (和平紀念日): a newcomer sees one at once.
const QDate kWrittenFor(2025, 2, 22);

// Whether a column of a demo file holds days: a date field of its table, or the office calendar's day.
bool holdsDays(const SchemaCatalog::TableInfo& table, const QString& column)
{
    using enum SchemaCatalog::FieldKind;
    const SchemaCatalog::Field* field = table.field(column);
    return (field && (field->kind == Date || field->kind == DateText)) ||
           OfficeCalendar::columnOf(column) == OfficeCalendar::Column::Date;
}

// A demo file as CSV with every day moved on by so many days, in its own form (2025-01-15, 2025/01/15 or 20250115).
QByteArray movedOn(const SchemaCatalog::TableInfo& table, qint64 days)
{
    static const QRegularExpression date(QStringLiteral("^(\\d{4})([-/]?)(\\d{2})\\2(\\d{2})$"));
    QFile file(QStringLiteral(":/demo/%1.csv").arg(table.name));
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot read the demo file \"%1\"").arg(file.fileName()), file.errorString());
    QBuffer moved;
    moved.open(QIODevice::WriteOnly);
    Csv::Reader reader(file, Csv::Encoding::Utf8);
    Csv::Writer writer(moved);
    QList<bool> dayColumns;
    while (const std::optional<Csv::Row> row = reader.next()) {
        QStringList fields = row->fields;
        if (dayColumns.isEmpty()) {
            for (const QString& name : fields)
                dayColumns << holdsDays(table, name);
        }
        for (qsizetype i = 0; i < fields.size() && i < dayColumns.size(); ++i) {
            const QRegularExpressionMatch match = date.match(fields[i]);
            const QDate day = match.hasMatch() ? QDate(match.captured(1).toInt(), match.captured(3).toInt(),
                                                       match.captured(4).toInt())
                                               : QDate();
            if (dayColumns[i] && day.isValid()) {
                fields[i] = day.addDays(days).toString(QStringLiteral("yyyy%1MM%1dd").arg(match.captured(2)));
            }
        }
        writer.write(fields);
    }
    return moved.data();
}

// The whole weeks from the day the files were written for to the latest day not after today: every day keeps its
// weekday, so that the calendar's weekends and make-up Saturdays stay on Saturdays and Sundays and the rows keep
// their places among them; today falls in the files' first week.
qint64 wholeWeeksTo(QDate today)
{
    const qint64 days = kWrittenFor.daysTo(today);
    const qint64 weeks = days >= 0 ? days / 7 : -((-days + 6) / 7);
    return weeks * 7;
}

void import(Database& shared, const SchemaCatalog::TableInfo& table, qint64 days)
{
    QByteArray csv = movedOn(table, days);
    QBuffer file(&csv);
    file.open(QIODevice::ReadOnly);
    const CsvImport::Report report = CsvImport::run(shared, table, file, {});
    if (report.problemCount > 0) {
        const CsvImport::Problem& first = report.problems.constFirst();
        throw DataError(QStringLiteral("The demo's %1, line %2: %3").arg(table.name).arg(first.line).arg(first.text));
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
        const qint64 days = wholeWeeksTo(Clock::today());
        // In the catalogue's order, masters first: an inspector's hours name a member.
        for (const QString& table : SchemaCatalog::namesOf(QLatin1String(SchemaCatalog::kStandard1)))
            import(shared, *SchemaCatalog::find(table), days);
    }
    QDir(demo.absolutePath()).removeRecursively();
    if (!QDir().rename(staging.path(), demo.absolutePath()))
        throw DataError(QStringLiteral("Cannot move the demo into \"%1\"").arg(demo.absolutePath()));
    staging.setAutoRemove(false);
    return configuration;
}

} // namespace DemoSet
