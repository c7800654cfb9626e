/*
 * Opens the database of one alias and passes statements to its engine connection, which
 * connection() hands out or refuses with a DataError while the set-up is still due. The
 * constructor connects and checks first, and setUp() then creates what is missing in one
 * transaction. Table names and columns are looked up on first use and kept in m_tables; quoted
 * names, column lists and row keys are drawn from there, and createTables() removes the entries of
 * the tables it goes through.
 */
#include "Database.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// A quote inside the name is doubled, so that it cannot end the identifier: a"b becomes "a""b".
QString quoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool isLocalAlias(const AliasConfig& config)
{
    return config.alias == QLatin1String(SchemaCatalog::kLocalDb);
}

// Usable before there is a connection, because location() then falls back to the configured path.
[[noreturn]] void failOn(const Database& database, const QString& what, const QString& engineText = {})
{
    throw DataError(QCoreApplication::translate("Database", "Database \"%1\" (%2): %3")
                        .arg(database.alias(), database.location(), what),
                    engineText);
}

} // namespace

Database::Database(const AliasConfig& config, SetUp when)
    : m_config(config)
{
    // A file still to be made is made by setUp(), so that a refused start-up leaves none behind.
    const bool fileToMake =
        config.driver == Driver::Sqlite && config.createIfMissing && !QFileInfo::exists(config.path);
    // Only SetUp::Later with a file still to be made leaves the connection unset; an existing
    // database is opened and checked even when its set-up waits.
    if (when == SetUp::Now || !fileToMake) {
        m_connection = EngineConnection::open(config);
        if (isLocalAlias(config))
            checkLocalTable();
    }
    if (when == SetUp::Now)
        setUp();
}

QString Database::location() const
{
    return m_connection ? connection().location() : m_config.path;
}

EngineConnection& Database::connection() const
{
    if (!m_connection)
        failOn(*this, QCoreApplication::translate("Database", "the database is not set up yet"));
    return *m_connection;
}

Database::~Database() = default;

// A missing table passes, since createTables() will make it. A table that is there must have its
// original fields; those marked addedLater are let through because createTables() can add them.
void Database::checkLocalTable()
{
    const auto* preSchedule = tableNames(QLatin1String(SchemaCatalog::kPreSchedule));
    if (!preSchedule)
        return;
    for (const auto& field : SchemaCatalog::table(SchemaCatalog::kPreSchedule).fields) {
        if (!field.addedLater && SchemaCatalog::indexOfField(preSchedule->columns, field.name) < 0)
            failOn(*this, QCoreApplication::translate("Database", "the table \"%1\" has no field \"%2\"")
                              .arg(QLatin1String(SchemaCatalog::kPreSchedule), field.name));
    }
}

void Database::setUp()
{
    // Already open unless the constructor left the file to be made here.
    if (!m_connection)
        m_connection = EngineConnection::open(m_config);
    // The embedded default and the local working table are ours to create; a configured shared file is not.
    if (config().createIfMissing || isLocalAlias(config())) {
        // One transaction: all the tables or none, and one write to the disk.
        begin(Access::Write);
        try {
            createTables();
            commit();
        } catch (const DataError&) {
            // The failure may itself have ended the transaction, for instance in commit(), so it
            // is rolled back only while one is open. The original error is what the caller gets.
            if (inTransaction())
                rollback();
            throw;
        }
    }
    // Runs after the commit, because SQLite cannot switch to or from a write-ahead journal inside
    // a transaction.
    connection().setUp(isLocalAlias(m_config));
}

QString Database::columnDefinition(const SchemaCatalog::Field& field, bool isKey) const
{
    QString column = field.name + u' ' + connection().columnType(field.kind);
    if (field.required)
        column += QStringLiteral(" NOT NULL");
    if (isKey)
        column += QStringLiteral(" PRIMARY KEY");
    return column;
}

void Database::createTables()
{
    // Names stay unquoted, so that a server keeps them in lower case and statements may write them in any case.
    for (const auto& table : SchemaCatalog::tables()) {
        // The catalogue covers more than one alias; each database creates only its own tables.
        if (table.alias != config().alias)
            continue;
        if (const auto* present = tableNames(table.name)) {
            // Our own local tables gain what later versions added; the shared ones are the site's.
            for (const auto& field : table.fields) {
                if (field.addedLater && SchemaCatalog::indexOfField(present->columns, field.name) < 0) {
                    // The table's present spelling is quoted, as it may differ in case from the
                    // catalogue's. The field is never declared a key, which SQLite does not allow
                    // for an added column.
                    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                .arg(quoteName(present->name), columnDefinition(field, false)));
                }
            }
        } else {
            QStringList columns;
            if (!table.editKey.isEmpty()) {
                // An empty answer means that the engine needs no column of its own for the edit
                // key.
                if (const QString key = connection().editKeyColumn(table.editKey); !key.isEmpty())
                    columns << key;
            }
            // The key is recognised by address: only the first element of the list can be the
            // primary key, and only where the table says so.
            for (const auto& field : table.fields)
                columns << columnDefinition(field, table.firstFieldIsKey && &field == &table.fields.first());
            execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(QStringLiteral(", "))));
            // Indexes are created only along with a new table; one that was already there gets
            // none here.
            for (const auto& index : table.indexes) {
                execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                            .arg(index.name, table.name, connection().indexColumns(index.fields)));
            }
        }
        for (const auto& index : table.droppedIndexes)
            execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(index));
        // The kept entry may lack the fields just added, so the next lookup asks the engine again.
        m_tables.remove(table.name.toLower());
    }
}

ResultSet Database::select(const QString& sql, const QVariantList& values)
{
    ResultSet result;
    QStringList names;
    connection().run(
        sql, values.constData(), values.size(),
        [&](const ResultRow& current) {
            // The row handed over is read in place, so its values are collected into a list that
            // outlasts the callback.
            QVariantList row;
            const int count = current.columnCount();
            row.reserve(count);
            for (int i = 0; i < count; ++i)
                row << current.value(i);
            result.rows << std::move(row);
        },
        &names);
    // Shared, so that users of the result can hold on to the names without copying the list.
    result.columns = std::make_shared<const QStringList>(names);
    return result;
}

void Database::forEachRow(const QString& sql, const QVariantList& values, const RowHandler& row, QStringList* columns)
{
    connection().run(sql, values.constData(), values.size(), row, columns);
}

int Database::execute(const QString& sql, const QVariantList& values)
{
    return execute(sql, values.constData(), values.size());
}

int Database::execute(const QString& sql, const QVariant* values, qsizetype count)
{
    connection().run(sql, values, count, {}, nullptr);
    // Read straight after the run, before another statement can change the count.
    return connection().changes();
}

int Database::executeEach(const QString& sql, const QVariant* values, qsizetype perStatement, qsizetype count)
{
    return connection().runEach(sql, values, perStatement, count);
}

bool Database::copyRows(const QString& table, const QStringList& fields, const QVariant* values, qsizetype count)
{
    return connection().copyRows(table, fields, values, count);
}

void Database::prepare(const QString& sql)
{
    connection().prepare(sql);
}

qint64 Database::insert(const QString& table, const QString& sql, const QVariantList& values)
{
    // rowKey() is evaluated before the insert runs, so an unknown table fails without anything
    // being sent to insert.
    return connection().insert(sql, values.constData(), values.size(), rowKey(table));
}

// Returns nullptr for a table that does not exist and does not remember the miss, so a table
// created later is found. The pointer leads into m_tables and is good only until that hash next
// changes.
const EngineConnection::TableNames* Database::tableNames(const QString& table)
{
    const QString lower = table.toLower();
    if (const auto found = m_tables.constFind(lower); found != m_tables.cend())
        return &*found;
    auto found = connection().findTable(table);
    if (!found)
        return nullptr;
    return &*m_tables.insert(lower, std::move(*found));
}

const EngineConnection::TableNames& Database::existingTable(const QString& table)
{
    const auto* names = tableNames(table);
    // failOn() does not return, so names is not null below.
    if (!names)
        failOn(*this, QCoreApplication::translate("Database", "cannot open table \"%1\"").arg(table),
               QCoreApplication::translate("Database", "no such table"));
    return *names;
}

bool Database::hasTable(const QString& table)
{
    return tableNames(table) != nullptr;
}

QStringList Database::columns(const QString& table)
{
    return existingTable(table).columns;
}

QString Database::quotedTable(const QString& table)
{
    return quoteName(existingTable(table).name);
}

// The caller's spelling, with outer blanks removed, only finds the column; the column's own
// spelling is what gets quoted, because case can count in a quoted name.
QString Database::quotedField(const QString& table, const QString& field)
{
    const QStringList& present = existingTable(table).columns;
    const qsizetype index = SchemaCatalog::indexOfField(present, field.trimmed());
    if (index < 0)
        failOn(*this, QCoreApplication::translate("Database", "table \"%1\" has no field \"%2\"").arg(table, field));
    return quoteName(present.at(index));
}

QString Database::rowKey(const QString& table)
{
    return connection().rowKey(existingTable(table));
}

Database::LargeCache::LargeCache(Database& database, int kibibytes)
    : m_restore(database.connection().enlargeCache(kibibytes))
{
}

Database::LargeCache::~LargeCache()
{
    // Empty when the connection gave nothing to undo; calling an empty function would throw.
    if (!m_restore)
        return;
    try {
        // An exception must not leave a destructor, where it would end the program, so a failed
        // restore is swallowed.
        m_restore();
    } catch (const DataError&) {
        // The connection keeps the larger cache; nothing is lost.
    }
}
