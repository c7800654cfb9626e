#include "DataModule.h"

DataModule::DataModule(const DatabaseAliases& aliases)
    : m_guard(aliases)
    , standard1(aliases.standard1)
    , localDb(aliases.localDb)
{
    DataSource6.setEditable(true);
}
