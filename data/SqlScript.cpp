/*
 * Turns a script into statements that can run one by one, in a single pass over its characters
 * that tracks the open quote.
 */
#include "SqlScript.h"

#include "DataError.h"

#include <QFile>

namespace SqlScript {

QStringList split(const QString& script)
{
    QStringList statements;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        // Quoted text is copied whole, so a semicolon or "--" in it stays; the doubled quote in
        // 'it''s' closes and reopens at once.
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'-' && i + 1 < script.size() && script.at(i + 1) == u'-') {
            while (i < script.size() && script.at(i) != u'\n')
                ++i;
            // Stands in for the skipped line end: without it "a--x", newline, "b" would join into
            // "ab".
            current += u'\n';
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        if (c == u';') {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement may lack its semicolon.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QStringList fromResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DataError(QStringLiteral("Cannot read the SQL script \"%1\"").arg(path), file.errorString());
    return split(QString::fromUtf8(file.readAll()));
}

} // namespace SqlScript
