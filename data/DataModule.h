#pragma once

#include "AliasConfig.h"
#include "DataSource.h"
#include "Database.h"
#include "LocalDatabaseGuard.h"
#include "LookupSource.h"
#include "Query.h"
#include "Table.h"

#include <memory>

// The two databases of a window, connected and checked. Apart from the components, which are Qt objects of the
// window's thread, so that they can be opened on another thread while the window's start-up goes on.
struct WindowDatabases
{
    // Connects both aliases. Throws DataError when a database cannot be reached, or the local database is the
    // shared file or in use by another window. With SetUp::Later the databases change nothing until their setUp(),
    // so that the window can finish its own start-up checks first.
    explicit WindowDatabases(const DatabaseAliases& aliases, Database::SetUp when = Database::SetUp::Now);

    // First: no database is opened before the local one is known to be this window's alone.
    LocalDatabaseGuard guard;
    Database standard1;
    Database localDb;
};

// The data components of the main window: the two databases behind their aliases, the table and query
// components through which every command reaches the data, and the sources that link tables to widgets.
// Nothing here needs a widget, so the commands and their tests use it directly. The fixed component names
// are the names the planners' documentation uses.
class DataModule
{
    std::unique_ptr<WindowDatabases> m_databases;

public:
    // Connects both aliases as WindowDatabases does; no table is opened yet. Throws DataError.
    explicit DataModule(const DatabaseAliases& aliases, Database::SetUp when = Database::SetUp::Now);
    // On databases opened already.
    explicit DataModule(std::unique_ptr<WindowDatabases> databases);

    Database& standard1;
    Database& localDb;

    Table Table1{standard1, QStringLiteral("Check_Member.db")};
    Table Table2{standard1, QStringLiteral("Check_Equipment.db")};
    Table Table3{standard1, QStringLiteral("Check_Results.DB"), SchemaCatalog::entryOf(SchemaCatalog::kResults).member};
    Table Table4{standard1, QStringLiteral("Check_Kind.DB")};
    Table Table5{localDb, QStringLiteral("Check_Schedule.db")};
    // The daily view shows the schedule in date order.
    Table Table6{standard1, QStringLiteral("Check_Daily.db"), SchemaCatalog::entryOf(SchemaCatalog::kDaily).date};
    Table Table7{standard1, QStringLiteral("Check_Daily.db")};

    Query Query1{standard1, QStringLiteral("Query1")};
    Query Query2{standard1, QStringLiteral("Query2")};
    Query Query3{localDb, QStringLiteral("Query3")};
    Query Query4{standard1, QStringLiteral("Query4")};

    LookupSource DataSource1{Table1, SchemaCatalog::table(SchemaCatalog::kMembers).fields.first().name};
    LookupSource DataSource2{Table2, SchemaCatalog::table(SchemaCatalog::kEquipment).fields.first().name};
    LookupSource DataSource4{Table4, SchemaCatalog::table(SchemaCatalog::kKinds).fields.first().name};
    DataSource DataSource5{Table5};
    DataSource DataSource6{Table6};
};
