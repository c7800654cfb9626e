#include "SchemaCatalog.h"

namespace SchemaCatalog {

QStringList TableInfo::fieldNames() const
{
    QStringList names;
    for (const auto& field : fields)
        names << field.name;
    return names;
}

const Field* TableInfo::field(const QString& fieldName) const
{
    for (const auto& candidate : fields) {
        if (candidate.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &candidate;
    }
    return nullptr;
}

const QList<TableInfo>& tables()
{
    using enum FieldKind;
    static const QList<TableInfo> all{
        {.name = kMembers, .alias = kStandard1, .fields = {{"Member_ID", Text, true}}, .firstFieldIsKey = true},
        {.name = kEquipment, .alias = kStandard1, .fields = {{"Equipment_ID", Text, true}}, .firstFieldIsKey = true},
        {.name = kKinds,
         .alias = kStandard1,
         .fields = {{"Kind_ID", Text, true}, {"Kind_Freq", Days}},
         .firstFieldIsKey = true},
        {.name = kItems,
         .alias = kStandard1,
         .fields = {{"Item_ID", Text, true}, {"Item_check", Text, true}},
         .indexes = {{"Check_Item_Join", {"Item_ID", "Item_check"}}}},
        {.name = kResponsibilities,
         .alias = kStandard1,
         .fields = {{"Response_MEMBER", Text, true}, {"Response_EQMT", Text, true}},
         .indexes = {{"Check_Response_Member", {"Response_MEMBER", "Response_EQMT"}},
                     {"Check_Response_Eqmt", {"Response_EQMT"}}}},
        {.name = kResults,
         .alias = kStandard1,
         .fields = {{"Results_MEMBER", Text},
                    {"Results_EQMT", Text},
                    {"Results_ITEM", Text},
                    {"Results_DATE", Date},
                    {"Results_Workh", Number}},
         .entry = EntryFields{"Results_MEMBER", "Results_EQMT", "Results_ITEM", "Results_DATE"},
         // The window's results table is ordered by member; the latest result and the day's hours are read by
         // inspection; the hours from a day on by date.
         .indexes = {{"Check_Results_Member", {"Results_MEMBER"}},
                     {"Check_Results_Inspection", {"Results_MEMBER", "Results_EQMT", "Results_ITEM", "Results_DATE"}},
                     {"Check_Results_Date", {"Results_DATE"}}}},
        {.name = kDaily,
         .alias = kStandard1,
         .fields = {{"Daily_MEMBER", Text}, {"Daily_EQMT", Text}, {"Daily_ITEM", Text}, {"Daily_DATE", DateText}},
         .entry = EntryFields{"Daily_MEMBER", "Daily_EQMT", "Daily_ITEM", "Daily_DATE"},
         // Saving looks up whole entries; the daily view pages through a date range in date order.
         .indexes = {{"Check_Daily_Entry", {"Daily_MEMBER", "Daily_EQMT", "Daily_ITEM", "Daily_DATE"}},
                     {"Check_Daily_Date", {"Daily_DATE"}}},
         .editKey = "Daily_KEY"},
        // The working calendar: each day a working day or not, and its name ("中華民國開國紀念日", "補行上班").
        {.name = kCalendar,
         .alias = kStandard1,
         .fields = {{"Calendar_DATE", Date, true}, {"Calendar_WORKING", Flag, true}, {"Calendar_NAME", Text}},
         .firstFieldIsKey = true,
         .optional = true},
        // Each inspector's hours on a working day, and the hours an inspection of a kind takes.
        {.name = kCapacity,
         .alias = kStandard1,
         .fields = {{.name = "Member_ID", .kind = Text, .required = true, .references = kMembers},
                    {"Hours_Per_Day", Hours, true}},
         .firstFieldIsKey = true,
         .optional = true},
        {.name = kKindHours,
         .alias = kStandard1,
         .fields = {{.name = "Kind_ID", .kind = Text, .required = true, .references = kKinds}, {"Hours", Hours, true}},
         .firstFieldIsKey = true,
         .optional = true},
        // Shared settings, so that every desktop plans alike.
        {.name = kSettings,
         .alias = kStandard1,
         .fields = {{"Setting_NAME", Text, true}, {"Setting_VALUE", Text}},
         .firstFieldIsKey = true,
         .optional = true},
        {.name = kPreSchedule,
         .alias = kLocalDb,
         // Why each row stands on its day, as the run that made it saw it.
         .fields = {{"Temp_MEMBER", Text},
                    {"Temp_EQMT", Text},
                    {"Temp_ITEM", Text},
                    {"Temp_DATE", DateText},
                    {.name = kPreScheduleReason, .kind = Text, .addedLater = true}},
         .entry = EntryFields{"Temp_MEMBER", "Temp_EQMT", "Temp_ITEM", "Temp_DATE"},
         // Runs keep their own duplicate check; an index would only slow their appends.
         .droppedIndexes = {"Check_Schedule_Entry"}},
    };
    return all;
}

const TableInfo* find(const QString& name)
{
    for (const auto& table : tables()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

const TableInfo& table(const char* name)
{
    const TableInfo* found = find(QLatin1String(name));
    Q_ASSERT(found);
    return *found;
}

const EntryFields& entryOf(const char* name)
{
    const TableInfo& info = table(name);
    Q_ASSERT(info.entry);
    return *info.entry;
}

QStringList namesOf(const QString& alias)
{
    QStringList names;
    for (const auto& table : tables()) {
        if (table.alias == alias)
            names << table.name;
    }
    return names;
}

bool isDateField(const QString& field)
{
    const QString name = field.trimmed();
    for (const auto& table : tables()) {
        for (const auto& candidate : table.fields) {
            if (candidate.kind == FieldKind::Date && candidate.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

qsizetype indexOfField(const QStringList& names, const QString& field)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace SchemaCatalog
