/*
 * Sets up one test's pair of databases and hands out every way to reach them. The constructors
 * settle where the shared database lives, and aliases() turns that into the settings which the
 * fixture rows, the configuration files and the data components all start from. On a server, the
 * schema must therefore exist before aliases() is first called.
 */
#include "TestDatabases.h"

#include "Database.h"
#include "TestConfigurationFile.h"

#include <QAtomicInt>
#include <QFile>

TestDatabases::TestDatabases()
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder");
    if (onPostgresql()) {
        // The schema stays empty here; aliases() fills in the created one's name on a copy.
        m_server = testServerAlias(QStringLiteral("standard1"), {});
        m_schema = std::make_unique<ServerSchema>(testServerAdministrator());
    }
    m_rows = std::make_unique<FixtureRows>(aliases());
}

// Uses the given server whatever PLANNER_TEST_BACKEND says.
TestDatabases::TestDatabases(const AliasConfig& server)
    : m_server(server)
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder");
    m_ownAdministrator = std::make_unique<Database>(server);
    m_schema = std::make_unique<ServerSchema>(*m_ownAdministrator);
    m_rows = std::make_unique<FixtureRows>(aliases());
}

TestDatabases::~TestDatabases()
{
    // Every connection to the schema ends before it is dropped.
    m_data.reset();
    m_rows.reset();
    // A server connection of our own is still open here, since members are destroyed only after
    // this body.
    m_schema.reset();
}

QString TestDatabases::schema() const
{
    return m_schema ? m_schema->name() : QString();
}

Database& TestDatabases::serverAdministrator()
{
    if (!m_server)
        qFatal("the shared test database is on no server");
    return m_ownAdministrator ? *m_ownAdministrator : testServerAdministrator();
}

DatabaseAliases TestDatabases::aliases() const
{
    DatabaseAliases aliases = AliasResolver::embeddedDefault(m_dir.path());
    if (m_server) {
        aliases.standard1 = *m_server;
        aliases.standard1.schema = schema();
    }
    return aliases;
}

TestConfiguration TestDatabases::configuration(const QString& localPath, std::optional<int> busyTimeoutMs) const
{
    TestConfiguration configuration;
    // Left unset on SQLite, which makes the writer name standard1.db.
    if (m_server)
        configuration.server = aliases().standard1;
    configuration.localPath = localPath;
    configuration.busyTimeoutMs = busyTimeoutMs;
    return configuration;
}

void TestDatabases::createFiles()
{
    // The files exist before a configuration names them.
    shared();
    local();
}

QString TestDatabases::configurationFile()
{
    createFiles();
    const QString path = m_dir.filePath(QStringLiteral("databases.ini"));
    // A file already written is kept, so later calls return it unchanged.
    if (QFile::exists(path))
        return path;
    return writeConfigurationFile(path, configuration(QStringLiteral("Local_DB.db"), std::nullopt));
}

QString TestDatabases::configurationFileFor(const QString& localPath, int busyTimeoutMs)
{
    createFiles();
    // Shared by all instances: the run's first call writes desktop0.ini, the next desktop1.ini,
    // even in another folder.
    static QAtomicInt counter;
    const QString path = m_dir.filePath(QStringLiteral("desktop%1.ini").arg(counter.fetchAndAddRelaxed(1)));
    return writeConfigurationFile(path, configuration(localPath, busyTimeoutMs));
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
