/*
 * Turns field names into column positions once, so that a long read can fetch by number
 * afterwards.
 */
#include "ResultRow.h"

#include "DataError.h"
#include "SchemaCatalog.h"

QStringList ResultRow::columnNames() const
{
    QStringList names;
    for (int i = 0; i < columnCount(); ++i)
        names << columnName(i);
    return names;
}

QList<int> ResultRow::columnsOf(const QStringList& fields, const QString& source) const
{
    const QStringList names = columnNames();
    QList<int> columns;
    // Positions come out in the order of fields, and a field asked for twice gets its position
    // twice.
    for (const QString& field : fields) {
        const qsizetype index = SchemaCatalog::indexOfField(names, field);
        if (index < 0)
            throw DataError(QStringLiteral("%1, field \"%2\": no such field").arg(source, field));
        columns << int(index);
    }
    return columns;
}
