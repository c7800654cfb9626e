/*
 * Gathers the inspections still to be done in a span into one sheet per inspector and turns their
 * lines into printable texts. read() first collects the open daily rows by member, then fills in
 * hours and due dates from InspectionHistories and sorts the lines. titles() and texts() describe
 * the same eight columns, so a change to one needs the same change in the other.
 */
#include "InspectorSheets.h"

#include "BoardExport.h"
#include "DailyRowDone.h"
#include "DataModule.h"
#include "DateText.h"
#include "InspectionHistories.h"
#include "PlanningSetup.h"
#include "RecordedResults.h"
#include "SchemaCatalog.h"
#include "Transaction.h"

#include <QMap>
#include <algorithm>

namespace InspectorSheets {

QList<InspectorSheet> read(DataModule& data, const Selection& selection, QDate from, QDate to)
{
    Database& shared = data.standard1;
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    // Setup, daily rows and histories are read within one read transaction; an exception before
    // commit() leaves it to be rolled back.
    Transaction snapshot(shared, Database::Access::Read, Transaction::Unfinished::RollBack);
    const PlanningSetup setup = PlanningSetup::read(shared);
    QString sql = QStringLiteral("SELECT d.%1, d.%2, d.%3, d.%4, %5 FROM %6 AS d WHERE d.%4 >= ? AND d.%4 <= ?")
                      .arg(daily.member, daily.equipment, daily.kind, daily.date, DailyRowDone::column(shared),
                           shared.quotedTable(QLatin1String(SchemaCatalog::kDaily)));
    QVariantList values{DateText::format(from), DateText::format(to)};
    const QList<std::pair<QString, QString>> chosen{
        {daily.member, selection.member}, {daily.equipment, selection.equipment}, {daily.kind, selection.kind}};
    // An empty choice does not narrow the rows. Values are added in step with their question
    // marks, as they are bound by position.
    for (const auto& [field, value] : chosen) {
        if (!value.isEmpty()) {
            sql += QStringLiteral(" AND d.%1 = ?").arg(field);
            values << value;
        }
    }
    RecordedResults recorded(data.Table3);
    // The map sorts by member, which gives the sheets their order.
    QMap<QString, InspectorSheet> sheets;
    shared.forEachRow(sql, values, [&](const ResultRow& row) {
        const auto day = DateText::storedDay(row.value(3));
        // The query compares dates as stored text, so the parsed day is checked against the span
        // again. Rows without equipment are left off the sheets.
        if (!day || *day < from || *day > to || row.text(1).isEmpty())
            return;
        const InspectionKey key{row.text(0), row.text(1), row.text(2)};
        // Position 4 is where the SELECT above puts DailyRowDone's column; adding a column before
        // it would shift the number.
        if (DailyRowDone::isDone(row, 4, recorded, key, row.text(3)))
            return;
        InspectorSheet& sheet = sheets[key.member];
        sheet.member = key.member;
        // The 0 hours and the missing due date stand in until the histories are read below.
        sheet.lines << InspectorSheet::Line{*day, key.equipment, key.kind, 0, std::nullopt};
    });
    // The histories are narrowed by member alone; the lookups by full key below pick out what the
    // chosen equipment and kind need.
    const InspectionHistories histories(shared, from, to, selection.member);
    snapshot.commit();
    QList<InspectorSheet> ordered;
    for (InspectorSheet& sheet : sheets) {
        for (InspectorSheet::Line& line : sheet.lines) {
            const InspectionKey key{sheet.member, line.equipment, line.kind};
            line.hours = histories.plannedHours(key, setup.kindHours);
            line.due = histories.dueOn(key, line.day);
        }
        // Sorting by equipment and kind within a day gives the same order however the rows
        // arrived.
        std::sort(sheet.lines.begin(), sheet.lines.end(),
                  [](const InspectorSheet::Line& a, const InspectorSheet::Line& b) {
                      return std::tie(a.day, a.equipment, a.kind) < std::tie(b.day, b.equipment, b.kind);
                  });
        ordered << sheet;
    }
    return ordered;
}

QStringList titles()
{
    return {QStringLiteral("日期"),     QStringLiteral("設備代號"), QStringLiteral("檢查項目"),
            QStringLiteral("預定工時"), QStringLiteral("應檢日期"), QStringLiteral("實際工時"),
            QStringLiteral("簽名"),     QStringLiteral("備註")};
}

QString printedDate(QDate day, PrintedYears years)
{
    if (years == PrintedYears::Western)
        return DateText::format(day);
    // 5 March 2026 prints as 115/03/05 after the era name: 2026 - 1911 is 115, and month and day
    // are padded to two digits.
    return QStringLiteral("民國 %1/%2/%3")
        .arg(day.year() - 1911)
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QStringList texts(const InspectorSheet::Line& line, PrintedYears years)
{
    // A line without a due date prints a dash, so that it does not look like a column to fill in
    // by hand.
    return {QStringLiteral("%1 (%2)").arg(printedDate(line.day, years), BoardExport::weekday(line.day)),
            line.equipment,
            line.kind,
            BoardExport::hoursText(line.hours),
            line.due ? printedDate(*line.due, years) : QStringLiteral("—"),
            QString(),
            QString(),
            QString()};
}

} // namespace InspectorSheets
