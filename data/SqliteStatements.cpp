/*
 * Takes SQL text and values to SQLite and hands the result rows to a callback. A run looks its
 * text up in a hash of compiled statements, compiling it on first use, binds the values, steps
 * through the rows and resets the statement for the next run. The in-use mark on a hash entry
 * keeps a nested run of the same text from disturbing the outer one. Errors are not thrown but
 * copied from the connection into the caller's Failure.
 */
#include "SqliteStatements.h"

#include <QScopeGuard>
#include <sqlite3.h>

namespace {

// A view of the row the statement stands on, with no data of its own. One object serves a whole
// run, so a callback that wants to keep a row must copy it out, as value() does.
class SqliteRow : public ResultRow
{
public:
    explicit SqliteRow(sqlite3_stmt* statement)
        : m_statement(statement)
    {
    }

    int columnCount() const override { return sqlite3_column_count(m_statement); }
    QString columnName(int column) const override
    {
        return QString::fromUtf8(sqlite3_column_name(m_statement, column));
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    QByteArrayView utf8(int column) const override
    {
        // Text first, length second: sqlite3_column_text may convert the value to UTF-8, and the
        // byte count must describe the converted text. The view points into SQLite's memory and
        // ends with the next step or reset.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return text ? QByteArrayView(text, sqlite3_column_bytes(m_statement, column)) : QByteArrayView();
    }
    double number(int column) const override { return sqlite3_column_double(m_statement, column); }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    QVariant value(int column) const override
    {
        // Follows the type of the value in this row, which in SQLite may differ from the column's
        // declared type.
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                              sqlite3_column_bytes(m_statement, column));
        default:
            return QString::fromUtf8(utf8(column));
        }
    }

private:
    sqlite3_stmt* m_statement;
};

int bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        // Bytes are UTF-8 text already: bound in place, the value outlives the statement's run.
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_text(statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(value.constData());
        // The length is in bytes, two for each QChar: "abc" is passed as 6.
        return sqlite3_bind_text16(statement, index, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
    }
    default: {
        const QString text = value.toString();
        // The converted text dies with this block, so SQLite has to take its own copy.
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

SqliteStatements::SqliteStatements(sqlite3* connection)
    : m_connection(connection)
{
}

SqliteStatements::~SqliteStatements()
{
    clear();
}

void SqliteStatements::clear()
{
    for (const Kept& kept : std::as_const(m_kept))
        sqlite3_finalize(kept.statement);
    m_kept.clear();
}

bool SqliteStatements::fail(Failure& failure) const
{
    // SQLite keeps only the latest error of a connection, so this must come before any further
    // call on it; compile() therefore calls it ahead of sqlite3_finalize.
    failure.code = sqlite3_errcode(m_connection);
    failure.message = QString::fromUtf8(sqlite3_errmsg(m_connection));
    return false;
}

sqlite3_stmt* SqliteStatements::compile(const QString& sql, Failure& failure)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        fail(failure);
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

bool SqliteStatements::prepare(const QString& sql, Failure& failure)
{
    if (m_kept.contains(sql))
        return true;
    sqlite3_stmt* statement = compile(sql, failure);
    if (!statement)
        return false;
    m_kept.insert(sql, Kept{statement, false});
    return true;
}

bool SqliteStatements::run(const QString& sql, const QVariant* values, qsizetype count,
                           const std::function<void(const ResultRow&)>& row, Failure& failure)
{
    if (!prepare(sql, failure))
        return false;
    Kept& kept = m_kept[sql];
    // A statement already running further up (a callback running its own statement again) gets a copy of its own.
    const bool borrowed = !kept.inUse;
    sqlite3_stmt* statement = borrowed ? kept.statement : compile(sql, failure);
    if (!statement)
        return false;
    if (borrowed)
        kept.inUse = true;
    // Runs on every way out, a throwing callback included. The reset ends the read, and clearing
    // the bindings drops the pointers into the caller's values.
    const auto release = qScopeGuard([&] {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        // Looked up again, because a callback may have prepared other statements and so moved the
        // hash entries, leaving the earlier reference dangling.
        if (borrowed)
            m_kept[sql].inUse = false;
        else
            sqlite3_finalize(statement);
    });

    for (qsizetype i = 0; i < count; ++i) {
        // SQLite numbers parameters from 1, so values[0] goes to parameter 1.
        if (bind(statement, int(i) + 1, values[i]) != SQLITE_OK)
            return fail(failure);
    }
    const SqliteRow current(statement);
    for (;;) {
        const int stepped = sqlite3_step(statement);
        if (stepped == SQLITE_DONE)
            return true;
        if (stepped != SQLITE_ROW)
            return fail(failure);
        // Without a callback the rows are still stepped through, so that the statement runs to its
        // end.
        if (row)
            row(current);
    }
}

QStringList SqliteStatements::columnNames(const QString& sql) const
{
    QStringList names;
    const auto kept = m_kept.constFind(sql);
    if (kept == m_kept.cend())
        return names;
    for (int i = 0; i < sqlite3_column_count(kept->statement); ++i)
        names << QString::fromUtf8(sqlite3_column_name(kept->statement, i));
    return names;
}

int SqliteStatements::changes() const
{
    return sqlite3_changes(m_connection);
}

qint64 SqliteStatements::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_connection);
}
