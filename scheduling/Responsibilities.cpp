/*
 * Builds and runs the joined query of responsibilities, equipment items and kinds, and turns its
 * rows into ResponsibilityRow values. The frequency stays as the database gave it until
 * ResponsibilityRow::read() converts it, so reading the list does not fail on a bad one. Repeated
 * texts go through a cache, so that equal members, equipment and kinds share one string.
 */
#include "Responsibilities.h"

#include "DataError.h"
#include "Query.h"
#include "Record.h"

#include <QCoreApplication>
#include <QHash>

namespace {

void buildResponsibilitiesQuery(Query& query, const Selection& selection)
{
    query.close();
    query.clearSql();
    // Ends inside the Where clause, so that each selection line can follow with its own And; the
    // ordering has to come after them.
    query.addLine(QStringLiteral(
        "Select * From Check_Response,Check_Item,Check_Kind Where Response_EQMT=Item_ID AND Item_check=Kind_ID "));
    addSelectionLines(query, selection,
                      {QStringLiteral(" And Response_MEMBER  = :XMBM "),
                       QStringLiteral(" And Response_EQMT  = :XEQMT "), QStringLiteral(" And Item_check  = :XITEM ")});
    query.addLine(QStringLiteral(" ORDER BY Response_MEMBER,Response_EQMT "));
    bindSelection(query, selection);
}

} // namespace

Responsibility ResponsibilityRow::read() const
{
    Responsibility read = responsibility;
    const auto days = Record::toWholeNumber(frequency);
    if (!days) {
        const QString problem = QStringLiteral("Kind \"%1\" of %2 / %3: Kind_Freq \"%4\" is not a whole number")
                                    .arg(read.kind, read.member, read.equipment, frequency.toString());
        // The outer message is for the planner, in the planner's language; the inner one names the
        // database field.
        throw DataError(QCoreApplication::translate("PreScheduler",
                                                    "The kind \"%1\" of the responsibility %2 / %3 has the "
                                                    "frequency \"%4\", which is not a whole number of days; "
                                                    "correct it among the kinds.")
                            .arg(read.kind, read.member, read.equipment, frequency.toString()),
                        DataError(problem));
    }
    read.frequencyDays = *days;
    return read;
}

namespace {

// The texts of many rows, each made once: rows repeat the same members, equipment and kinds.
class SharedTexts
{
public:
    QString text(const ResultRow& row, int column)
    {
        const QByteArrayView bytes = row.utf8(column);
        // Looks up without copying the row's bytes; only a text not met before is copied, as the
        // key inserted below.
        const auto found = m_texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (found != m_texts.cend())
            return *found;
        const QString text = row.isNull(column) ? QString() : QString::fromUtf8(bytes);
        // Bounds the cache by dropping it whole once it holds more than 65536 texts. Strings
        // already handed out stay valid, since each QString shares ownership of its data.
        if (m_texts.size() > kKept)
            m_texts.clear();
        m_texts.insert(bytes.toByteArray(), text);
        return text;
    }

private:
    static constexpr int kKept = 1 << 16;
    QHash<QByteArray, QString> m_texts;
};

} // namespace

std::vector<ResponsibilityRow> readResponsibilities(Query& query, const Selection& selection, ReadSteps* steps)
{
    buildResponsibilitiesQuery(query, selection);
    std::vector<ResponsibilityRow> rows;
    QList<int> fields;
    SharedTexts texts;
    query.forEachRowInPlace([&](const ResultRow& row) {
        if (steps)
            steps->row();
        // Column positions are looked up once, at the first row.
        if (fields.isEmpty()) {
            fields = row.columnsOf({QStringLiteral("Response_MEMBER"), QStringLiteral("Response_EQMT"),
                                    QStringLiteral("Kind_ID"), QStringLiteral("Kind_Freq")},
                                   query.name());
        }
        // The 0 is a placeholder that read() replaces.
        rows.push_back({{texts.text(row, fields[0]), texts.text(row, fields[1]), texts.text(row, fields[2]), 0},
                        row.value(fields[3])});
    });
    return rows;
}
