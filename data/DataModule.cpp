/*
 * Opens both databases behind their guard, then ties the data components to them.
 */
#include "DataModule.h"

WindowDatabases::WindowDatabases(const DatabaseAliases& aliases, Database::SetUp when)
    : guard(aliases)
    , standard1(aliases.standard1, when)
    , localDb(aliases.localDb, when)
{
}

DataModule::DataModule(const DatabaseAliases& aliases, Database::SetUp when)
    : DataModule(std::make_unique<WindowDatabases>(aliases, when))
{
}

// m_databases must stay the first member declared: the references and tables initialise from it.
DataModule::DataModule(std::unique_ptr<WindowDatabases> databases)
    : m_databases(std::move(databases))
    , standard1(m_databases->standard1)
    , localDb(m_databases->localDb)
{
    // A DataSource starts read-only; the daily view takes edits.
    DataSource6.setEditable(true);
}
