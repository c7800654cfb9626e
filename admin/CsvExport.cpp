/*
 * Writes one table as CSV in a single read transaction. run writes the header, then takes one of
 * two paths: the daily schedule is read by key through Table, with a done or planned word added to
 * each row, while any other table is streamed from one ordered SELECT. Both paths turn values into
 * texts through Record and textsOf, and both return the number of data rows, leaving out the
 * header.
 */
#include "CsvExport.h"

#include "Csv.h"
#include "DailyFilter.h"
#include "Database.h"
#include "DateText.h"
#include "RecordedResults.h"
#include "RowStateWords.h"
#include "Table.h"
#include "Transaction.h"

namespace {

const QString kDailyTable = QStringLiteral("Check_Daily");
// Rows read by key at a time for the daily schedule.
constexpr int kRowsPerRead = 256;

// Texts come in the order of the given fields, which the daily export relies on when it picks them
// by position.
QStringList textsOf(const Record& record, const QStringList& fields)
{
    QStringList texts;
    for (const auto& field : fields)
        texts << record.text(field);
    return texts;
}

// The daily view's rows: their keys in the view's order, then the rows a page at a time with the engine's answer
// whether each was done; rows the engine cannot answer for are looked up one by one, as the view does.
qint64 writeDailySchedule(Database& db, const SchemaCatalog::TableInfo& info,
                          const std::optional<CsvExport::DailyRange>& range, Csv::Writer& writer)
{
    Table daily(db, info.name, SchemaCatalog::entryOf(SchemaCatalog::kDaily).date);
    Table results(db, QStringLiteral("Check_Results"));
    // The filter is in place before the table opens and its keys are read; without a range the
    // keys cover the whole table.
    if (range) {
        daily.setFilter(dailyFilter(range->selection, DateText::format(range->from), DateText::format(range->to)));
        daily.setFiltered(true);
    }
    daily.open();
    RecordedResults recorded(results);
    const QString doneExpression = recorded.doneExpression(daily);
    const QList<qint64> keys = daily.keys();
    qint64 written = 0;
    // With 600 keys the pages hold 256, 256 and 88, as mid stops at the end of the list.
    for (qsizetype start = 0; start < keys.size(); start += kRowsPerRead) {
        const QList<qint64> page = keys.mid(start, kRowsPerRead);
        const Table::KeyedRows rows = daily.rowsWithKeys(page, {doneExpression});
        // Going by the page's keys keeps the view's order. A key that brought back no row is
        // skipped and not counted.
        for (const qint64 key : page) {
            const auto values = rows.rows.constFind(key);
            if (values == rows.rows.cend())
                continue;
            const Record record(rows.columns, *values, info.name);
            QStringList texts = textsOf(record, info.fieldNames());
            const QVariant done = record.value(QStringLiteral("extra1"));
            // A null means the engine gave no answer. The first four texts are then member,
            // equipment, kind and date, so the table's field order matters here.
            const bool isDone = done.isNull()
                                    ? recorded.stateOf(texts[0], texts[1], texts[2], texts[3]) == DailyRowState::Done
                                    : done.toInt() == 1;
            texts << RowStateWords::of(isDone ? DailyRowState::Done : DailyRowState::Planned);
            writer.write(texts);
            ++written;
        }
    }
    return written;
}

qint64 writeTable(Database& db, const SchemaCatalog::TableInfo& info, Csv::Writer& writer)
{
    const QStringList fields = info.fieldNames();
    QStringList names;
    QStringList order;
    for (const auto& field : fields) {
        names << db.quotedField(info.name, field);
        // Engines differ in where they sort nulls by default, so the place is spelled out.
        order << names.last() + QStringLiteral(" NULLS FIRST");
    }
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(names.join(QStringLiteral(", ")), db.quotedTable(info.name), order.join(QStringLiteral(", ")));
    const auto columns = std::make_shared<const QStringList>(fields);
    qint64 written = 0;
    db.forEachRow(sql, {}, [&](const ResultRow& query) {
        QVariantList values;
        for (qsizetype i = 0; i < fields.size(); ++i)
            values << query.value(int(i));
        writer.write(textsOf(Record(columns, values, info.name), fields));
        ++written;
    });
    return written;
}

} // namespace

namespace CsvExport {

bool hasStateColumn(const SchemaCatalog::TableInfo& table)
{
    return table.name == kDailyTable;
}

qint64 run(Database& db, const SchemaCatalog::TableInfo& table, const std::optional<DailyRange>& range,
           QIODevice& output, Csv::Cells cells)
{
    Transaction snapshot(db, Database::Access::Read, Transaction::Unfinished::RollBack);
    Csv::Writer writer(output, cells);
    QStringList header = table.fieldNames();
    // One test decides both the extra title and the extra word, so the header and the rows have
    // the same number of cells.
    const bool daily = hasStateColumn(table);
    if (daily)
        header << RowStateWords::title();
    writer.write(header);
    return daily ? writeDailySchedule(db, table, range, writer) : writeTable(db, table, writer);
}

} // namespace CsvExport
