#include "TestDatabases.h"

#include "Transaction.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>

namespace {

QStringList rowsOf(Database& database, const QString& sql)
{
    QStringList rows;
    for (const auto& row : database.select(sql, {}).rows) {
        QStringList values;
        for (const auto& value : row)
            values << value.toString();
        rows << values.join(u'|');
    }
    return rows;
}

QString nextSchema()
{
    static QAtomicInt counter;
    return QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
}

// The server's administrator, for creating and dropping the schemas of the tests.
Database& serverAdministrator()
{
    static Database administrator(testServerAlias(QStringLiteral("standard1"), {}));
    return administrator;
}

} // namespace

bool onPostgresql()
{
    return qEnvironmentVariable("PLANNER_TEST_BACKEND") == QLatin1String("postgresql");
}

AliasConfig sqliteAlias(const QString& alias, const QString& path, bool createIfMissing)
{
    AliasConfig config;
    config.alias = alias;
    config.path = path;
    config.createIfMissing = createIfMissing;
    return config;
}

AliasConfig testServerAlias(const QString& alias, const QString& schema, const QString& user)
{
    AliasConfig config;
    config.alias = alias;
    config.driver = Driver::Postgresql;
    config.host = qEnvironmentVariable("PLANNER_TEST_PG_HOST");
    config.port = qEnvironmentVariableIntValue("PLANNER_TEST_PG_PORT");
    config.database = qEnvironmentVariable("PLANNER_TEST_PG_DATABASE");
    config.user = user.isEmpty() ? qEnvironmentVariable("PLANNER_TEST_PG_USER") : user;
    config.schema = schema;
    if (config.host.isEmpty())
        qFatal("PLANNER_TEST_BACKEND=postgresql needs the server the test command starts (PLANNER_TEST_PG_HOST)");
    return config;
}

QString entry(const QString& member, const QString& equipment, const QString& kind, const QString& date)
{
    return QStringList{member, equipment, kind, date}.join(u'|');
}

TestDatabases::TestDatabases()
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder");
    if (onPostgresql()) {
        m_server = testServerAlias(QStringLiteral("standard1"), {});
        createSchema();
    }
}

TestDatabases::TestDatabases(const AliasConfig& server)
    : m_server(server)
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder");
    m_ownAdministrator = std::make_unique<Database>(server);
    createSchema();
}

void TestDatabases::createSchema()
{
    m_schema = nextSchema();
    Database& server = administrator();
    server.execute(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
    server.execute(QStringLiteral("SET search_path = %1").arg(m_schema));
    server.createTables();
    server.execute(QStringLiteral("SET search_path = public"));
}

TestDatabases::~TestDatabases()
{
    m_data.reset();
    m_shared.reset();
    m_local.reset();
    if (!m_schema.isEmpty())
        administrator().execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
}

Database& TestDatabases::administrator()
{
    return m_ownAdministrator ? *m_ownAdministrator : serverAdministrator();
}

DatabaseAliases TestDatabases::aliases() const
{
    DatabaseAliases aliases = AliasResolver::embeddedDefault(m_dir.path());
    if (m_server) {
        aliases.standard1 = *m_server;
        aliases.standard1.schema = m_schema;
    }
    return aliases;
}

QString TestDatabases::configurationFile()
{
    shared(); // the files exist before a configuration names them
    local();
    const QString path = m_dir.filePath(QStringLiteral("databases.ini"));
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        if (m_schema.isEmpty()) {
            file.write("[standard1]\ndriver = sqlite\npath = standard1.db\n\n");
        } else {
            const AliasConfig server = aliases().standard1;
            file.write(QStringLiteral("[standard1]\ndriver = postgresql\nhost = %1\nport = %2\ndatabase = %3\n"
                                      "user = %4\nschema = %5\n\n")
                           .arg(server.host)
                           .arg(server.port)
                           .arg(server.database, server.user, server.schema)
                           .toUtf8());
        }
        file.write("[Local_DB]\ndriver = sqlite\npath = Local_DB.db\n");
    }
    return path;
}

QString TestDatabases::configurationFileFor(const QString& localPath, int busyTimeoutMs)
{
    QFile base(configurationFile());
    if (!base.open(QIODevice::ReadOnly))
        qFatal("cannot read the test configuration");
    QByteArray text = base.readAll();
    text.replace("path = Local_DB.db", "path = " + localPath.toUtf8());
    text.replace("\n\n[Local_DB]", "\nbusy_timeout = " + QByteArray::number(busyTimeoutMs) + "\n\n[Local_DB]");
    static QAtomicInt counter;
    const QString path = m_dir.filePath(QStringLiteral("desktop%1.ini").arg(counter.fetchAndAddRelaxed(1)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write a test configuration");
    return path;
}

DatabaseAliases TestDatabases::configuredAliases()
{
    return AliasResolver::fromFile(configurationFile());
}

DataModule& TestDatabases::data()
{
    if (!m_data)
        m_data = std::make_unique<DataModule>(aliases());
    return *m_data;
}

Database& TestDatabases::shared()
{
    if (!m_shared)
        m_shared = std::make_unique<Database>(aliases().standard1);
    return *m_shared;
}

Database& TestDatabases::local()
{
    if (!m_local)
        m_local = std::make_unique<Database>(aliases().localDb);
    return *m_local;
}

void TestDatabases::addKind(const QString& kind, const QVariant& frequencyDays)
{
    shared().execute(QStringLiteral("INSERT INTO Check_Kind (Kind_ID, Kind_Freq) SELECT ?, ? "
                                    "WHERE NOT EXISTS (SELECT 1 FROM Check_Kind WHERE Kind_ID = ?)"),
                     {kind, frequencyDays, kind});
}

void TestDatabases::addResponsibility(const QString& member, const QString& equipment, const QString& kind,
                                      const QVariant& frequencyDays)
{
    Database& db = shared();
    db.execute(QStringLiteral("INSERT INTO Check_Member (Member_ID) SELECT ? "
                              "WHERE NOT EXISTS (SELECT 1 FROM Check_Member WHERE Member_ID = ?)"),
               {member, member});
    db.execute(QStringLiteral("INSERT INTO Check_Equipment (Equipment_ID) SELECT ? "
                              "WHERE NOT EXISTS (SELECT 1 FROM Check_Equipment WHERE Equipment_ID = ?)"),
               {equipment, equipment});
    addKind(kind, frequencyDays);
    db.execute(QStringLiteral("INSERT INTO Check_Response (Response_MEMBER, Response_EQMT) SELECT ?, ? WHERE NOT "
                              "EXISTS (SELECT 1 FROM Check_Response WHERE Response_MEMBER = ? AND Response_EQMT = ?)"),
               {member, equipment, member, equipment});
    db.execute(QStringLiteral("INSERT INTO Check_Item (Item_ID, Item_check) SELECT ?, ? WHERE NOT "
                              "EXISTS (SELECT 1 FROM Check_Item WHERE Item_ID = ? AND Item_check = ?)"),
               {equipment, kind, equipment, kind});
}

void TestDatabases::addResult(const QString& member, const QString& equipment, const QString& kind,
                              const QVariant& storedDate, const QVariant& hours)
{
    shared().execute(QStringLiteral("INSERT INTO Check_Results (Results_MEMBER, Results_EQMT, Results_ITEM, "
                                    "Results_DATE, Results_Workh) VALUES (?, ?, ?, ?, ?)"),
                     {member, equipment, kind, storedDate, hours});
}

void TestDatabases::addDaily(const QString& member, const QString& equipment, const QString& kind,
                             const QString& dateText)
{
    shared().execute(
        QStringLiteral(
            "INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE) VALUES (?, ?, ?, ?)"),
        {member, equipment, kind, dateText});
}

void TestDatabases::addSchedule(const QString& member, const QString& equipment, const QString& kind,
                                const QString& dateText)
{
    local().execute(
        QStringLiteral("INSERT INTO Check_Schedule (Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE) VALUES (?, ?, ?, ?)"),
        {member, equipment, kind, dateText});
}

bool TestDatabases::terminateServerProcess(qint64 pid)
{
    const auto ended = administrator().select(
        QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE pid = ? AND "
                       "application_name = 'inspection-planner' AND datname = current_database()"),
        {pid});
    return ended.rows.size() == 1 && ended.rows.first().first().toBool();
}

void TestDatabases::inOneTransaction(const std::function<void()>& writes)
{
    Transaction transaction(shared(), Database::Access::Write, Transaction::Unfinished::RollBack);
    writes();
    transaction.commit();
}

QStringList TestDatabases::scheduleRows()
{
    return rowsOf(
        local(),
        QStringLiteral("SELECT Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE FROM Check_Schedule ORDER BY rowid"));
}

QStringList TestDatabases::dailyRows()
{
    Database& db = shared();
    return rowsOf(db, QStringLiteral("SELECT Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE FROM Check_Daily "
                                     "ORDER BY %1")
                          .arg(db.rowKey(QStringLiteral("Check_Daily"))));
}
