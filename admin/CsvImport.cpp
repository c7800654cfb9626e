#include "CsvImport.h"

#include "CsvExport.h"
#include "Database.h"
#include "DateText.h"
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

struct Converted
{
    QVariant value;
    QString problem; // empty when the text was good
};

class Importer
{
public:
    Importer(Database& db, const SchemaCatalog::TableInfo& table, const CsvImport::Options& options)
        : m_db(db)
        , m_info(table)
        , m_options(options)
        , m_table(db, table.name)
        , m_fields(table.fieldNames())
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
            if (kind == FieldKind::Hours)
                return number < 0 ? problem(QStringLiteral("is a negative number of hours")) : Converted{number, {}};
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

    void readStoredKeys()
    {
        const QString sql = QStringLiteral("SELECT %1 FROM %2")
                                .arg(m_db.quotedField(m_info.name, m_fields.first()), m_db.quotedTable(m_info.name));
        m_db.forEachRow(sql, {}, [&](const ResultRow& query) { m_storedKeys.insert(query.value(0).toString()); });
    }

    bool readHeader(const Csv::Row& header)
    {
        if (!header.problem.isEmpty()) {
            addProblem(header.line, {}, header.problem);
            return false;
        }
        QList<bool> named(m_fields.size(), false);
        for (const auto& name : header.fields) {
            const qsizetype index = SchemaCatalog::indexOfField(m_fields, name.trimmed());
            if (index < 0 && CsvExport::hasStateColumn(m_info) && RowStateWords::isTitle(name)) {
                // The export's own column: what the results say of each row, no field of the table.
                m_report.notes << QStringLiteral("the column \"%1\" is the export's done or planned; it was left out")
                                      .arg(name.trimmed());
                m_fieldOfColumn << kLeftOut;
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
            m_fieldOfColumn << int(index);
        }
        // A field later versions added may be missing from files that earlier ones wrote.
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            if (!named[i] && !m_info.fields.at(i).addedLater)
                addProblem(header.line, m_fields[i], QStringLiteral("the first row does not name this field"));
        }
        return m_report.problemCount == 0;
    }

    void readRow(const Csv::Row& row)
    {
        ++m_report.rows;
        const qint64 problemsBefore = m_report.problemCount;
        if (!row.problem.isEmpty()) {
            addProblem(row.line, {}, row.problem);
        } else if (row.fields.size() != m_fieldOfColumn.size()) {
            addProblem(row.line, {},
                       QStringLiteral("%1 fields, but the first row names %2")
                           .arg(row.fields.size())
                           .arg(m_fieldOfColumn.size()));
        } else {
            QVariantList values(m_fields.size());
            for (qsizetype column = 0; column < row.fields.size(); ++column) {
                const int field = m_fieldOfColumn[column];
                if (field == kLeftOut)
                    continue;
                const Converted converted = convert(m_info.fields[field].kind, row.fields[column]);
                if (!converted.problem.isEmpty())
                    addProblem(row.line, m_fields[field], converted.problem);
                values[field] = converted.value;
            }
            if (m_info.firstFieldIsKey)
                checkKey(row.line, values.first().toString());
            // Once a row is bad nothing will be kept, so the rest are only checked.
            if (m_report.problemCount == 0 && !m_options.dryRun) {
                m_batch << values;
                if (m_batch.size() >= kRowsPerBatch * m_fields.size())
                    appendBatch();
            }
        }
        if (m_report.problemCount > problemsBefore)
            ++m_report.badRows;
    }

    void checkKey(qint64 line, const QString& key)
    {
        if (const auto seen = m_keyLines.constFind(key); seen != m_keyLines.cend()) {
            addProblem(line, m_fields.first(), QStringLiteral("\"%1\" is on line %2 already").arg(key).arg(*seen));
            return;
        }
        m_keyLines.insert(key, line);
        if (m_storedKeys.contains(key))
            addProblem(line, m_fields.first(), QStringLiteral("\"%1\" is in the table already").arg(key));
    }

    void appendBatch()
    {
        if (!m_batch.isEmpty() && m_report.problemCount == 0) {
            if (m_eachRowOnce) {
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
    const bool m_eachRowOnce;
    QList<int> m_fieldOfColumn; // the field of each column of the file, or kLeftOut
    // Keys of a keyed table: few rows, so all are kept to find a value given twice.
    QSet<QString> m_storedKeys;
    QHash<QString, qint64> m_keyLines;
    QVariantList m_batch; // row after row
    CsvImport::Report m_report;
};

} // namespace

namespace CsvImport {

bool takesEachRowOnce(const SchemaCatalog::TableInfo& table)
{
    // Saving skips the rows the daily schedule holds; an import of an export, or of a file given twice, does too.
    return table.name == QLatin1String("Check_Daily");
}

Report run(Database& db, const SchemaCatalog::TableInfo& table, QIODevice& file, const Options& options,
           const Progress& progress)
{
    return Importer(db, table, options).run(file, progress);
}

} // namespace CsvImport
