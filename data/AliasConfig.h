#pragma once

#include <QString>

// Where an alias's database lives, as the engine's configuration file gives it.
enum class Driver
{
    Sqlite,
};

struct AliasConfig
{
    QString alias;
    Driver driver = Driver::Sqlite;
    QString path;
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

// Resolves both aliases from the configuration file, or the embedded default when there is none.
// Throws DataError naming the file, section or key when the configuration is unreadable or incomplete.
DatabaseAliases resolve();

// Reads both aliases from an INI file with sections [standard1] and [Local_DB]. Relative paths are taken from
// the file's folder. Throws DataError as resolve().
DatabaseAliases fromFile(const QString& iniPath);

// Both aliases as SQLite files in the given folder, created with their tables on first use.
DatabaseAliases embeddedDefault(const QString& dataFolder);

} // namespace AliasResolver
