#pragma once

#include "AliasConfig.h"

// The window's first start: with nothing configured (no configuration file in force and no shared database in the
// default folder) the planner says what to work on, and no database is created without that word.
namespace FirstStart {

// Whether nothing is configured.
bool isNeeded();

// Where the demo set lives: the folder ./scripts/run uses too.
QString demoFolder();

// Creates both default databases in the default folder, empty but for their tables; later starts open them without
// asking. Throws DataError, leaving no file it made behind.
DatabaseAliases createEmptyDatabases();

// Makes a configuration file the one in force from now on: reads both aliases from it, then writes them, with
// absolute paths, to the user's configuration file. Throws DataError, having written nothing, when the file does
// not name both aliases or the user's file cannot be written.
DatabaseAliases adoptConfiguration(const QString& iniPath);

} // namespace FirstStart
