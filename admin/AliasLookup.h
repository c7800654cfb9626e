#pragma once

#include "AliasConfig.h"

// Finds the databases as the window does: in the configuration file named on the command line, else the one in
// force for the window (INSPECTION_PLANNER_DATABASES or the user's databases.ini), else the window's default files.
// No database is created here: a missing file stays missing for opening to report.
namespace AliasLookup {

// One alias; the file needs only its section. Throws DataError naming the file, section or key.
AliasConfig alias(const QString& configFile, const QString& alias);

// Both aliases, for work on the local database that must know the shared one too. Throws DataError as alias().
DatabaseAliases both(const QString& configFile);

} // namespace AliasLookup
