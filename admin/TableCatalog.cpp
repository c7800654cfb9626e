/*
 * Holds the fixed list of tables with their fields, and answers look-ups by name and by alias from
 * it. The list is built on the first call of tables() and lives until the program ends, so the
 * references and pointers handed out stay valid.
 */
#include "TableCatalog.h"

namespace TableCatalog {

QStringList TableInfo::fieldNames() const
{
    QStringList names;
    for (const auto& field : fields)
        names << field.name;
    return names;
}

const QList<TableInfo>& tables()
{
    using enum FieldKind;
    // The order counts, as namesOf() keeps it. A table without the final true may repeat its first
    // field from row to row.
    static const QList<TableInfo> all{
        {"Check_Member", kStandard1, {{"Member_ID", Text}}, true},
        {"Check_Equipment", kStandard1, {{"Equipment_ID", Text}}, true},
        {"Check_Kind", kStandard1, {{"Kind_ID", Text}, {"Kind_Freq", Days}}, true},
        {"Check_Item", kStandard1, {{"Item_ID", Text}, {"Item_check", Text}}},
        {"Check_Response", kStandard1, {{"Response_MEMBER", Text}, {"Response_EQMT", Text}}},
        {"Check_Results",
         kStandard1,
         {{"Results_MEMBER", Text},
          {"Results_EQMT", Text},
          {"Results_ITEM", Text},
          {"Results_DATE", Date},
          {"Results_Workh", Number}}},
        {"Check_Daily",
         kStandard1,
         {{"Daily_MEMBER", Text}, {"Daily_EQMT", Text}, {"Daily_ITEM", Text}, {"Daily_DATE", DateText}}},
        {"Check_Schedule",
         kLocalDb,
         {{"Temp_MEMBER", Text}, {"Temp_EQMT", Text}, {"Temp_ITEM", Text}, {"Temp_DATE", DateText}}},
    };
    return all;
}

// "check_daily" finds Check_Daily, but a name with blanks around it finds nothing.
const TableInfo* find(const QString& name)
{
    for (const auto& table : tables()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

QStringList namesOf(const QString& alias)
{
    QStringList names;
    for (const auto& table : tables()) {
        // Compared exactly, unlike the name in find(): "local_db" would give an empty list.
        if (table.alias == alias)
            names << table.name;
    }
    return names;
}

} // namespace TableCatalog
