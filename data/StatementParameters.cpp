/*
 * Copies a statement character by character into its positional form, collecting the names it
 * replaces. "a = :XMBM OR b = :XMBM" becomes "a = ? OR b = ?" with XMBM listed twice, so names and
 * placeholders always pair up by position.
 */
#include "StatementParameters.h"

namespace {
bool startsName(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool continuesName(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}
} // namespace

StatementParameters StatementParameters::parse(const QString& sql)
{
    StatementParameters parsed;
    QString& out = parsed.positionalSql;
    out.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside quotes only the same quote character ends the text. A doubled quote, as in
        // 'it''s', closes and at once reopens it, which comes to the same.
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
            continue;
        }
        if (c == u'-' && i + 1 < sql.size() && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += sql.mid(i, stop - i);
            // One short of the next unread character, as the loop adds one.
            i = stop - 1;
            continue;
        }
        if (c == u':' && i + 1 < sql.size() && sql.at(i + 1) == u':') {
            out += QStringLiteral("::");
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < sql.size() && startsName(sql.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < sql.size() && continuesName(sql.at(end)))
                ++end;
            parsed.names << sql.mid(i + 1, end - i - 1);
            out += u'?';
            i = end - 1;
            continue;
        }
        out += c;
    }
    return parsed;
}
