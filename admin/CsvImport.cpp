#include "CsvImport.h"

#include "CsvExport.h"
#include "Database.h"
#include "DateText.h"
#include "OfficeCalendar.h"
#include "Record.h"
#include "RowStateWords.h"
#include "Table.h"
#include "Transaction.h"

#include <QHash>
#include <QIODevice>
#include <QSet>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using SchemaCatalog::FieldKind;

// Rows per append: few statements, and a batch's memory stays small.
constexpr int kRowsPerBatch = 1000;
// The column of a file that is no field of the table: the state column of an export.
constexpr int kLeftOut = -1;

// Hours of a capacity or an inspection: at most a leap year's.
constexpr int kMostHours = 366 * 24;

struct Converted
{
    QVariant value;
    QString problem; // empty when the text was good
};

// How a column of the file fills its field.
enum class Reading
{
    AsField,     // as the field's kind takes it
    CompactDate, // the office calendar's 西元日期
    DayOff,      // the office calendar's 是否放假: 0 a working day, 2 a day off
};

struct FileColumn
{
    int field = kLeftOut;
    Reading reading = Reading::AsField;
};

// A row of a keyed table, as the file or the table gave it.
struct KeyedRow
{
    qint64 line = 0; // 0: the table holds it
    QStringList texts;
};

QStringList textsOf(const QVariantList& values)
{
    QStringList texts;
    for (const auto& value : values)
        texts << value.toString();
    return texts;
}

class Importer
{
public:
    Importer(Database& db, const SchemaCatalog::TableInfo& table, const CsvImport::Options& options)
        : m_db(db)
        , m_info(table)
        , m_options(options)
        , m_table(db, table.name)
        , m_fields(table.fieldNames())
        , m_shownNames(m_fields)
        , m_eachRowOnce(CsvImport::takesEachRowOnce(table))
    {
    }

    CsvImport::Report run(QIODevice& file, const CsvImport::Progress& progress)
    {
        std::optional<Transaction> transaction;
        // A large file adds to indexes in no order: a small page cache would spill and read pages back all along.
        std::optional<Database::LargeCache> cache;
        if (!m_options.dryRun) {
            transaction.emplace(m_db, Database::Access::Write, Transaction::Unfinished::RollBack);
            cache.emplace(m_db, CsvImport::kPageCacheKiB);
        }
        for (const auto& field : m_fields)
            m_db.quotedField(m_info.name, field); // fails at once on a table that lacks a field
        if (m_options.replace && !m_options.dryRun)
            m_report.replacedRows = m_db.execute(QStringLiteral("DELETE FROM %1").arg(m_db.quotedTable(m_info.name)));
        if (m_info.firstFieldIsKey && !m_options.replace)
            readStoredKeys();
        readReferencedKeys();

        Csv::Reader reader(file, m_options.encoding);
        readRows(reader, progress);
        if (m_report.problemCount > 0 && m_options.encoding == Csv::Encoding::Utf8 && reader.readsAsBig5()) {
            m_report.notes << QStringLiteral("the file is not UTF-8 but reads as Big5: import it with "
                                             "--encoding big5");
        }
        if (transaction && m_report.problemCount == 0) {
            transaction->commit();
            m_report.written = true;
            m_report.alreadyPresent = m_report.rows - m_report.added;
        }
        return m_report;
    }

private:
    void readRows(Csv::Reader& reader, const CsvImport::Progress& progress)
    {
        const std::optional<Csv::Row> header = reader.next();
        if (!header) {
            addProblem(1, {}, QStringLiteral("the file is empty; its first row must name the fields"));
            return;
        }
        if (!readHeader(*header))
            return;
        while (const std::optional<Csv::Row> row = reader.next()) {
            readRow(*row);
            if (progress)
                progress(reader.bytesRead(), m_report.rows);
        }
        appendBatch();
    }

    void addProblem(qint64 line, const QString& field, const QString& text)
    {
        ++m_report.problemCount;
        if (m_report.problems.size() < CsvImport::kMaxProblems)
            m_report.problems << CsvImport::Problem{line, field, text};
    }

    Converted convert(FieldKind kind, const QString& text) const
    {
        // Other tools would read a text cut off at the NUL, and a server refuses it without saying where.
        if (text.contains(QChar(0)))
            return {{}, QStringLiteral("a NUL character")};
        const QString trimmed = text.trimmed();
        const auto problem = [&](const QString& what) {
            return Converted{{}, QStringLiteral("\"%1\" %2").arg(text, what)};
        };
        switch (kind) {
        case FieldKind::Text:
            // A null text would be bound as NULL.
            return {text.isNull() ? QStringLiteral("") : text, {}};
        case FieldKind::DateText:
        case FieldKind::Date: {
            if (trimmed.isEmpty())
                return {kind == FieldKind::Date ? QVariant() : QVariant(QStringLiteral("")), {}};
            const bool roc = m_options.dateForm == CsvImport::DateForm::RepublicOfChina;
            const auto day = roc ? DateText::rocDay(trimmed) : DateText::storedDay(trimmed);
            if (roc && !day)
                return problem(QStringLiteral("is not a date in the Republic of China year (114/01/10 or 1140110)"));
            if (!day && DateText::rocDay(trimmed)) {
                return problem(QStringLiteral("is not a date; it looks like a date in the Republic of China year, "
                                              "which --date-form roc reads"));
            }
            if (!day)
                return problem(QStringLiteral("is not a date"));
            return {kind == FieldKind::Date ? m_db.storedDate(*day) : QVariant(DateText::format(*day)), {}};
        }
        case FieldKind::Days:
        case FieldKind::Number:
        case FieldKind::Hours:
        case FieldKind::Flag: {
            if (trimmed.isEmpty())
                return {};
            bool ok = false;
            const double number = trimmed.toDouble(&ok);
            if (!ok || !std::isfinite(number))
                return problem(QStringLiteral("is not a number"));
            if (kind == FieldKind::Number)
                return {number, {}};
            if (kind == FieldKind::Hours && number < 0)
                return problem(QStringLiteral("is a negative number of hours"));
            // Planning sums hours in thousandths: a value beyond any real one would overflow them.
            if (kind == FieldKind::Hours && number > kMostHours)
                return problem(QStringLiteral("is more hours than a year holds (%1)").arg(kMostHours));
            if (kind == FieldKind::Hours)
                return {number, {}};
            if (kind == FieldKind::Flag) {
                return number == 0 || number == 1 ? Converted{int(number), {}}
                                                  : problem(QStringLiteral("is neither 1 (yes) nor 0 (no)"));
            }
            if (number != std::trunc(number) || number < std::numeric_limits<int>::min() ||
                number > std::numeric_limits<int>::max())
                return problem(QStringLiteral("is not a whole number"));
            // Pre-scheduling steps by it: a kind that never comes round again would be skipped.
            if (number <= 0)
                return problem(QStringLiteral("is not a positive number of days"));
            return {int(number), {}};
        }
        }
        return {};
    }

    Converted read(const FileColumn& column, const QString& text) const
    {
        const SchemaCatalog::Field& field = m_info.fields[column.field];
        Converted converted;
        switch (column.reading) {
        case Reading::AsField:
            converted = convert(field.kind, text);
            break;
        case Reading::CompactDate:
            if (const auto day = DateText::compactDay(text))
                converted.value = m_db.storedDate(*day);
            else
                converted.problem = QStringLiteral("\"%1\" is not a date written yyyymmdd (20250101)").arg(text);
            break;
        case Reading::DayOff:
            if (const auto working = OfficeCalendar::workingOf(text))
                converted.value = *working ? 1 : 0;
            else
                converted.problem = QStringLiteral("\"%1\" is neither 0 (a working day) nor 2 (a day off)").arg(text);
            break;
        }
        if (!converted.problem.isEmpty())
            return converted;
        if (field.required && converted.value.isNull())
            return {{}, QStringLiteral("needs a value")};
        const auto referenced = m_referencedKeys.constFind(column.field);
        if (referenced != m_referencedKeys.cend() && !referenced->contains(converted.value.toString()))
            return {{}, QStringLiteral("\"%1\" is not in %2").arg(text, field.references)};
        return converted;
    }

    // A keyed table that takes a row given again only once needs the whole row to compare; others only its key.
    void readStoredKeys()
    {
        QStringList columns;
        for (const auto& field : m_identicalTakenOnce ? m_fields : m_fields.mid(0, 1))
            columns << m_db.quotedField(m_info.name, field);
        const QString sql =
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), m_db.quotedTable(m_info.name));
        m_db.forEachRow(sql, {}, [&](const ResultRow& query) {
            KeyedRow stored;
            for (int i = 1; i < columns.size(); ++i)
                stored.texts << query.value(i).toString();
            m_storedKeys.insert(query.value(0).toString(), stored);
        });
    }

    // The master tables' keys that fields referring to them must hold.
    void readReferencedKeys()
    {
        for (int field = 0; field < m_info.fields.size(); ++field) {
            const QString& target = m_info.fields[field].references;
            if (target.isEmpty())
                continue;
            const SchemaCatalog::TableInfo& table = *SchemaCatalog::find(target);
            QSet<QString>& keys = m_referencedKeys[field];
            m_db.forEachRow(
                QStringLiteral("SELECT %1 FROM %2")
                    .arg(m_db.quotedField(table.name, table.fields.first().name), m_db.quotedTable(table.name)),
                {}, [&](const ResultRow& query) { keys.insert(query.value(0).toString()); });
        }
    }

    bool readHeader(const Csv::Row& header)
    {
        if (!header.problem.isEmpty()) {
            addProblem(header.line, {}, header.problem);
            return false;
        }
        if (m_info.name == QLatin1String(SchemaCatalog::kCalendar) && OfficeCalendar::isOfficeHeader(header.fields))
            return readOfficeHeader(header);
        QList<bool> named(m_fields.size(), false);
        for (const auto& name : header.fields) {
            const qsizetype index = SchemaCatalog::indexOfField(m_fields, name.trimmed());
            if (index < 0 && CsvExport::hasStateColumn(m_info) && RowStateWords::isTitle(name)) {
                // The export's own column: what the results say of each row, no field of the table.
                m_report.notes << QStringLiteral("the column \"%1\" is the export's done or planned; it was left out")
                                      .arg(name.trimmed());
                m_columns << FileColumn{};
                continue;
            }
            if (index < 0) {
                addProblem(header.line, name,
                           QStringLiteral("%1 has no such field (its fields: %2)")
                               .arg(m_info.name, m_fields.join(QStringLiteral(", "))));
            } else if (named[index]) {
                addProblem(header.line, name, QStringLiteral("named twice"));
            } else {
                named[index] = true;
            }
            m_columns << FileColumn{int(index)};
        }
        // A field later versions added may be missing from files that earlier ones wrote.
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            if (!named[i] && !m_info.fields.at(i).addedLater)
                addProblem(header.line, m_fields[i], QStringLiteral("the first row does not name this field"));
        }
        return m_report.problemCount == 0;
    }

    // The office's calendar file: its columns fill the calendar's fields, and problems name them as the file does.
    bool readOfficeHeader(const Csv::Row& header)
    {
        using OfficeCalendar::Column;
        QList<bool> named(m_fields.size(), false);
        for (const auto& name : header.fields) {
            const Column column = OfficeCalendar::columnOf(name);
            FileColumn reading;
            if (column == Column::Date)
                reading = {fieldIndex("Calendar_DATE"), Reading::CompactDate};
            else if (column == Column::DayOff)
                reading = {fieldIndex("Calendar_WORKING"), Reading::DayOff};
            else if (column == Column::Note)
                reading = {fieldIndex("Calendar_NAME")};
            if (column == Column::Other) {
                addProblem(header.line, name,
                           QStringLiteral("the office calendar has no such column (its columns: %1, %2, %3, %4)")
                               .arg(QStringView(OfficeCalendar::kDate), QStringView(OfficeCalendar::kWeekday),
                                    QStringView(OfficeCalendar::kDayOff), QStringView(OfficeCalendar::kNote)));
            } else if (reading.field != kLeftOut && named[reading.field]) {
                addProblem(header.line, name, QStringLiteral("named twice"));
            } else if (reading.field != kLeftOut) {
                named[reading.field] = true;
                m_shownNames[reading.field] = name.trimmed();
            }
            m_columns << reading;
        }
        for (const auto& [field, name] : {std::pair{fieldIndex("Calendar_DATE"), OfficeCalendar::kDate},
                                          std::pair{fieldIndex("Calendar_WORKING"), OfficeCalendar::kDayOff}}) {
            if (!named[field])
                addProblem(header.line, QString::fromUtf16(name), QStringLiteral("the first row does not name it"));
        }
        if (m_report.problemCount == 0) {
            m_report.notes << QStringLiteral("read as the office calendar: %1 the day, %2 2 a day off and 0 a working "
                                             "day, %3 its name; %4 left out")
                                  .arg(QStringView(OfficeCalendar::kDate), QStringView(OfficeCalendar::kDayOff),
                                       QStringView(OfficeCalendar::kNote), QStringView(OfficeCalendar::kWeekday));
        }
        return m_report.problemCount == 0;
    }

    int fieldIndex(const char* name) const { return int(SchemaCatalog::indexOfField(m_fields, QLatin1String(name))); }

    void readRow(const Csv::Row& row)
    {
        ++m_report.rows;
        const qint64 problemsBefore = m_report.problemCount;
        if (!row.problem.isEmpty()) {
            addProblem(row.line, {}, row.problem);
        } else if (row.fields.size() != m_columns.size()) {
            addProblem(
                row.line, {},
                QStringLiteral("%1 fields, but the first row names %2").arg(row.fields.size()).arg(m_columns.size()));
        } else {
            QVariantList values(m_fields.size());
            QString keyText;
            for (qsizetype index = 0; index < row.fields.size(); ++index) {
                const FileColumn& column = m_columns[index];
                if (column.field == kLeftOut)
                    continue;
                const Converted converted = read(column, row.fields[index]);
                if (!converted.problem.isEmpty())
                    addProblem(row.line, m_shownNames[column.field], converted.problem);
                values[column.field] = converted.value;
                if (column.field == 0)
                    keyText = row.fields[index];
            }
            const bool taken = !m_info.firstFieldIsKey || m_report.problemCount > problemsBefore ||
                               takesKey(row.line, keyText, values);
            // Once a row is bad nothing will be kept, so the rest are only checked.
            if (taken && m_report.problemCount == 0 && !m_options.dryRun) {
                m_batch << values;
                if (m_batch.size() >= kRowsPerBatch * m_fields.size())
                    appendBatch();
            }
        }
        if (m_report.problemCount > problemsBefore)
            ++m_report.badRows;
    }

    // Whether a row's key is new. A table that takes a row given again once skips a row the file or the table gave
    // already with the same values, and refuses one that says otherwise; other keyed tables refuse any key given again.
    bool takesKey(qint64 line, const QString& keyText, const QVariantList& values)
    {
        const QString key = values.first().toString();
        const QStringList texts = m_identicalTakenOnce ? textsOf(values.mid(1)) : QStringList();
        const QString otherwise = m_identicalTakenOnce ? QStringLiteral(", saying otherwise") : QString();
        if (const auto seen = m_keyRows.constFind(key); seen != m_keyRows.cend()) {
            if (m_identicalTakenOnce && seen->texts == texts)
                return false;
            addProblem(line, m_shownNames.first(),
                       QStringLiteral("\"%1\" is on line %2 already%3").arg(keyText).arg(seen->line).arg(otherwise));
            return false;
        }
        m_keyRows.insert(key, {line, texts});
        if (const auto stored = m_storedKeys.constFind(key); stored != m_storedKeys.cend()) {
            if (m_identicalTakenOnce && stored->texts == texts)
                return false;
            addProblem(line, m_shownNames.first(),
                       QStringLiteral("\"%1\" is in the table already%2").arg(keyText, otherwise));
            return false;
        }
        return true;
    }

    void appendBatch()
    {
        if (!m_batch.isEmpty() && m_report.problemCount == 0) {
            if (m_eachRowOnce && !m_info.firstFieldIsKey) {
                m_report.added += m_table.appendMissingValues(m_fields, m_batch);
            } else {
                m_table.appendValues(m_fields, m_batch);
                m_report.added += m_batch.size() / m_fields.size();
            }
        }
        m_batch.clear();
    }

    Database& m_db;
    const SchemaCatalog::TableInfo& m_info;
    const CsvImport::Options& m_options;
    Table m_table;
    const QStringList m_fields;
    QStringList m_shownNames; // of each field, as problems name it
    const bool m_eachRowOnce;
    const bool m_identicalTakenOnce = m_info.firstFieldIsKey && m_eachRowOnce;
    QList<FileColumn> m_columns; // of the file
    // Keys of a keyed table: few rows, so all are kept to find a value given twice.
    QHash<QString, KeyedRow> m_storedKeys;
    QHash<QString, KeyedRow> m_keyRows;
    QHash<int, QSet<QString>> m_referencedKeys; // by field
    QVariantList m_batch;                       // row after row
    CsvImport::Report m_report;
};

} // namespace

namespace CsvImport {

bool takesEachRowOnce(const SchemaCatalog::TableInfo& table)
{
    // Saving skips the rows the daily schedule holds; an import of an export, or of a file given twice, does too. A
    // calendar file overlapping another, or given again, says the same of the same days.
    return table.name == QLatin1String(SchemaCatalog::kDaily) || table.name == QLatin1String(SchemaCatalog::kCalendar);
}

Report run(Database& db, const SchemaCatalog::TableInfo& table, QIODevice& file, const Options& options,
           const Progress& progress)
{
    return Importer(db, table, options).run(file, progress);
}

} // namespace CsvImport
