#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tables the tool works on, by the names the planners use, and what each field holds. Only these names reach a
// statement; whatever a file or an option says is compared with them, never put into one. Nothing here fails.
namespace TableCatalog {

inline constexpr auto kStandard1 = "standard1";
inline constexpr auto kLocalDb = "Local_DB";

enum class FieldKind
{
    Text,
    DateText, // a date text (yyyy/mm/dd) in a text field
    Date,     // the one date field, stored as a date
    Days,     // a whole, positive number of days, in an integer column
    Number,
};

struct Field
{
    QString name;
    FieldKind kind = FieldKind::Text;
};

struct TableInfo
{
    QString name;
    QString alias; // whose database holds it
    QList<Field> fields;
    bool firstFieldIsKey = false; // no two rows share their first field

    QStringList fieldNames() const;
};

// The eight tables, the shared database's first.
const QList<TableInfo>& tables();
// The table of that name, whatever the letter case; nullptr when there is none.
const TableInfo* find(const QString& name);
// The tables of an alias, in the order of tables().
QStringList namesOf(const QString& alias);

} // namespace TableCatalog
