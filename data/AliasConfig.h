#pragma once

#include <QString>

// The engine behind an alias.
enum class Driver
{
    Sqlite,
    Postgresql,
};

// Where an alias's database lives, as the engine's configuration file gives it.
struct AliasConfig
{
    QString alias;
    Driver driver = Driver::Sqlite;
    // SQLite: the database file.
    QString path;
    // PostgreSQL: the server and the role; the password comes from libpq's own password file or environment.
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString sslMode;
    QString schema; // where the tables are, when not in the role's default schema
    // How long a statement waits for another user's lock before it fails.
    int busyTimeoutMs = 10000;
    // Only the embedded default may create its database; a configured file must already exist.
    bool createIfMissing = false;
};

struct DatabaseAliases
{
    AliasConfig standard1;
    AliasConfig localDb;
};

namespace AliasResolver {

inline constexpr auto kEnvironmentVariable = "INSPECTION_PLANNER_DATABASES";

// The configuration file in force: the path in INSPECTION_PLANNER_DATABASES when set, else databases.ini in the
// user's configuration folder for inspection-planner.
QString configurationFile();

// The folder of the embedded default's databases: inspection-planner in the user's data folder.
QString defaultDataFolder();

// Resolves both aliases from the configuration file, or the embedded default when there is none.
// Throws DataError naming the file, section or key when the configuration is unreadable or incomplete.
DatabaseAliases resolve();

// Reads both aliases from an INI file with sections [standard1] and [Local_DB]. Relative paths are taken from
// the file's folder; "; comment" or "# comment" after a value is no part of it. Throws DataError as resolve().
DatabaseAliases fromFile(const QString& iniPath);

// One alias of an INI file, for tools that need only one. Throws DataError as resolve().
AliasConfig aliasFromFile(const QString& iniPath, const QString& alias);

// Both aliases as SQLite files in the given folder, created with their tables on first use.
DatabaseAliases embeddedDefault(const QString& dataFolder);

} // namespace AliasResolver
