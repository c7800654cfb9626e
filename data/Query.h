#pragma once

#include "Database.h"
#include "Record.h"
#include "StatementParameters.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>

// A statement component: its text is a list of lines, cleared and rebuilt before each use, with named
// parameters bound by name. Opening runs it and reads its rows completely; the cursor then walks them.
class Query
{
public:
    Query(Database& database, QString name);

    const QString& name() const { return m_name; }
    Database& database() const { return m_database; }

    // Every change of the statement rebuilds the parameter list and forgets the values bound before.
    void clearSql();
    void addLine(const QString& line);
    QString sql() const { return m_lines.join(u'\n'); }
    // Each parameter once, in order of first appearance, without the colon.
    QStringList parameterNames() const;

    // Throw DataError when the statement has no parameter of that name (compared without regard to case).
    void bindText(const QString& name, const QString& value);
    void bindDate(const QString& name, QDate value);

    // Runs the statement and stands on its first row; does nothing when already open. Throws DataError when a
    // parameter has no value or the engine rejects the statement.
    void open();
    void close();
    // Runs the statement and hands its rows to a callback one by one, holding none of them: for statements whose
    // rows may not fit in memory. The query stays closed. Throws DataError as open(), or what the callback throws.
    void forEachRow(const std::function<void(const Record& row)>& row);
    // The same, the rows read in place, for reads too large for a value object per field.
    void forEachRowInPlace(const std::function<void(const ResultRow& row)>& row);
    // Runs the statement, a FROM clause with its conditions, as a grouped read of the latest day of a date column
    // for each group of key columns (Database::forEachLatestDay). The query stays closed. Throws DataError as open().
    void forEachLatestDay(const QStringList& keyColumns, const QString& dateColumn,
                          const std::function<void(const Database::LatestDay& group)>& group);
    bool isActive() const { return m_active; }

    // For statements that yield no rows. Throw DataError as open().
    bool isPrepared() const { return m_prepared; }
    void prepare();
    void execute();

    void first();
    void next();
    bool atEnd() const;
    int recordCount() const { return int(m_result.rows.size()); }
    // The current row; all fields null when the query yielded none. Throws DataError when closed.
    Record row() const;

private:
    void rebuildParameters();
    void bind(const QString& name, const QVariant& value);
    QVariantList boundValues() const;
    QString describe() const;

    Database& m_database;
    QString m_name;
    QStringList m_lines;
    StatementParameters m_parameters;
    QHash<QString, QVariant> m_values; // by lower-case name
    bool m_prepared = false;
    bool m_active = false;
    ResultSet m_result;
    int m_position = 0;
};
