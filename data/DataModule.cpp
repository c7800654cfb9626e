#include "DataModule.h"

DataModule::DataModule(const DatabaseAliases& aliases)
    : m_guard(aliases)
    , standard1(aliases.standard1)
    , localDb(aliases.localDb)
{
    for (DataSource* lookup : {&DataSource1, &DataSource2, &DataSource4})
        lookup->setListsAllRows(true);
    DataSource6.setEditable(true);
}
