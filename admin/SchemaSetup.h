#pragma once

#include "AliasConfig.h"

#include <QStringList>

// Creates the tables of an alias in an empty database (a SQLite file, made when missing, or the configured database
// and schema on a PostgreSQL server), all in one transaction, and optionally lets a planner role do on the server
// what the window needs and nothing more.
namespace SchemaSetup {

// The privileges given to a planner role: reading every shared table, and changing the daily schedule only.
inline constexpr auto kPlannerWritableTable = "Check_Daily";

struct Outcome
{
    QStringList tables;   // created (by upgrade(): added)
    QString location;     // where: the file, or the server, database and role
    QString closedSchema; // the schema in which every role could create objects, and only its owner may now
};

// Creates the tables. plannerRole, when not empty, is granted the planner's privileges
// (PostgreSQL only). On a server, a schema in which every role may create objects (public on clusters upgraded from
// before PostgreSQL 15) is closed to them: a role's own table or function there could stand in for the tables'.
// Throws DataError, having changed nothing (a file it created is removed again): when the database holds any of the
// eight tables already, the planner role does not exist or is asked for on SQLite, the schema is open to every role
// and this role may not close it, the file or server cannot be reached, or a statement fails.
Outcome initialize(const AliasConfig& config, const QString& plannerRole = {});

// Adds to an existing shared database the catalogue's tables it lacks (those later versions added, such as the
// planning rules' tables), with their indexes, in one transaction; the tables it holds stay as they are. The rest is
// as initialize(): the schema closed to every role, the planner role, when given, granted its privileges on every
// shared table. Nothing missing is no failure. Throws DataError, having changed nothing: the database does not
// exist or cannot be reached, the role does not exist or is asked for on SQLite, or a statement fails.
Outcome upgrade(const AliasConfig& config, const QString& plannerRole = {});

} // namespace SchemaSetup
