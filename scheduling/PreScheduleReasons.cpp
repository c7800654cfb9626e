/*
 * Turns the reason stored with a pre-schedule row into a tooltip or into the texts of two columns.
 * Both go through placedRow, because describing a trail also takes the member and day now in the
 * row.
 */
#include "PreScheduleReasons.h"

#include "DataSource.h"
#include "DateText.h"
#include "ReasonTrail.h"
#include "SchemaCatalog.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PreScheduleReasons", text);
}

struct PlacedRow
{
    std::optional<ReasonTrail> trail;
    QString member;
    QDate day;
};

PlacedRow placedRow(const DataSource& view, int row)
{
    const auto& entry = SchemaCatalog::entryOf(SchemaCatalog::kPreSchedule);
    // A date that cannot be parsed becomes an invalid QDate rather than an error.
    return {ReasonTrail::decode(view.fieldText(row, QLatin1String(SchemaCatalog::kPreScheduleReason))),
            view.fieldText(row, entry.member), DateText::tryParse(view.fieldText(row, entry.date)).value_or(QDate())};
}

} // namespace

QString PreScheduleReasons::toolTip(const DataSource& view, int row)
{
    const PlacedRow placed = placedRow(view, row);
    return placed.trail ? placed.trail->describe(placed.member, placed.day).join(u'\n') : QString();
}

QStringList PreScheduleReasons::columnTitles()
{
    return {QStringLiteral("應檢日期"), QStringLiteral("排定原因")};
}

QStringList PreScheduleReasons::columnsOfRow(const DataSource& view, int row)
{
    const PlacedRow placed = placedRow(view, row);
    // Two empty texts, not an empty list, keep the row in step with columnTitles().
    if (!placed.trail)
        return {QString(), QString()};
    const QString due = placed.trail->due ? DateText::format(*placed.trail->due) : tr("never done");
    return {due, placed.trail->movesDescribed(placed.member, placed.day).join(u' ')};
}
