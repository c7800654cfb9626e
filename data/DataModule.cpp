/*
 * Guards, then connects both databases, and makes the source over Table6 editable.
 */
#include "DataModule.h"

DataModule::DataModule(const DatabaseAliases& aliases, Database::SetUp when)
    : m_guard(aliases)
    , standard1(aliases.standard1, when)
    , localDb(aliases.localDb, when)
{
    DataSource6.setEditable(true);
}
