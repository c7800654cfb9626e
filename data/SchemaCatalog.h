#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The tables the tool works on, by the names the planners use: their fields, what each holds, which fields make an
// entry, and the indexes the commands need. Everything that names a table's fields (the engines' CREATE statements,
// the commands, the grids, the admin tool's import, export and check) reads them here; only these names reach a
// statement, and whatever a file or an option says is compared with them. Nothing here fails.
namespace SchemaCatalog {

inline constexpr auto kStandard1 = "standard1";
inline constexpr auto kLocalDb = "Local_DB";

enum class FieldKind
{
    Text,
    DateText, // a date text (yyyy/mm/dd) in a text field
    Date,     // a calendar day, stored as the engine stores dates
    Days,     // a whole, positive number of days, in an integer column
    Number,
    Hours, // a number of hours, not negative
    Flag,  // 1 or 0, in an integer column
};

struct Field
{
    QString name;
    FieldKind kind = FieldKind::Text;
    bool required = false; // never null
    // Added to a table after the table was first made: a local table that lacks it gains it.
    bool addedLater = false;
    // The master table whose first field must hold each value; an import refuses any other.
    QString references = {};
};

struct Index
{
    QString name;
    QStringList fields;
};

// The four fields that identify an inspection on a day: member, equipment, kind and date.
struct EntryFields
{
    QString member;
    QString equipment;
    QString kind;
    QString date;

    QStringList list() const { return {member, equipment, kind, date}; }
};

struct TableInfo
{
    QString name;
    QString alias; // whose database holds it
    QList<Field> fields = {};
    bool firstFieldIsKey = false; // no two rows share their first field
    std::optional<EntryFields> entry = {};
    QList<Index> indexes = {};
    // A key field of the table's own for editing its rows in a grid, on engines whose rows have no built-in key.
    QString editKey = {};
    // Indexes that earlier versions made and that only slow the table down.
    QStringList droppedIndexes = {};
    // A shared database made before the table existed, or by other tools, may lack it: nothing in it is then in
    // force, and everything else works as before.
    bool optional = false;

    QStringList fieldNames() const;
    const Field* field(const QString& fieldName) const;
};

inline constexpr auto kMembers = "Check_Member";
inline constexpr auto kEquipment = "Check_Equipment";
inline constexpr auto kKinds = "Check_Kind";
inline constexpr auto kItems = "Check_Item";
inline constexpr auto kResponsibilities = "Check_Response";
inline constexpr auto kResults = "Check_Results";
inline constexpr auto kDaily = "Check_Daily";
inline constexpr auto kPreSchedule = "Check_Schedule";
inline constexpr auto kPreScheduleReason = "Temp_REASON"; // why a row stands on its day
// Planning rules a site may configure; without rows, nothing of them is in force.
inline constexpr auto kCalendar = "Check_Calendar";
inline constexpr auto kCapacity = "Check_Capacity";
inline constexpr auto kKindHours = "Check_KindHours";
inline constexpr auto kSettings = "Check_Settings";

// Every table, the shared database's first.
const QList<TableInfo>& tables();
// The table of that name, whatever the letter case; nullptr when there is none.
const TableInfo* find(const QString& name);
// One of the tables above, by its constant.
const TableInfo& table(const char* name);
// The entry fields of the results, the daily schedule or the pre-schedule.
const EntryFields& entryOf(const char* table);
// The tables of an alias, in the order of tables().
QStringList namesOf(const QString& alias);
// Whether a field of any table holds calendar days as the engine stores dates.
bool isDateField(const QString& field);

// Where a field stands in a list of field names, whatever the letter case of either; -1 when it is not there.
// Engines differ in the case they give names (PostgreSQL folds unquoted names to lower case).
qsizetype indexOfField(const QStringList& names, const QString& field);

} // namespace SchemaCatalog
