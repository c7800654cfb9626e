/*
 * Checks a daily row typed by hand before it is stored, and brings its date into the table's form.
 * The guard installs the check on the daily view's source; the check itself knows the master
 * tables only through three lookup functions, so it can run with other lists. Problems come back
 * as text, which the guard turns into a DataError to stop the store.
 */
#include "DailyRowCheck.h"

#include "DataError.h"
#include "DataModule.h"
#include "DateText.h"

#include <QCoreApplication>

namespace {

// Field names are matched without regard to case, so a differently cased spelling of a column is
// still checked.
bool isField(const FieldValue& value, const char* field)
{
    return value.field.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
}

QString noDate()
{
    return QCoreApplication::translate("DailyRowCheck", "The row has no date; type the day of the inspection as "
                                                        "yyyy/mm/dd.");
}

// The problem with a typed identifier, or empty text; an empty identifier restricts nothing and is no problem.
QString listProblem(const FieldValue& value, const DailyRowCheck::Lists& lists)
{
    if (value.text.isEmpty())
        return {};
    if (isField(value, "Daily_MEMBER") && !lists.members(value.text)) {
        return QCoreApplication::translate("DailyRowCheck", "The member \"%1\" is not in the list of members "
                                                            "(Check_Member); type or pick one that the list offers.")
            .arg(value.text);
    }
    if (isField(value, "Daily_EQMT") && !lists.equipment(value.text)) {
        return QCoreApplication::translate("DailyRowCheck", "The equipment \"%1\" is not in the list of equipment "
                                                            "(Check_Equipment); type or pick one that the list offers.")
            .arg(value.text);
    }
    if (isField(value, "Daily_ITEM") && !lists.kinds(value.text)) {
        return QCoreApplication::translate("DailyRowCheck", "The kind \"%1\" is not in the list of kinds "
                                                            "(Check_Kind); type or pick one that the list offers.")
            .arg(value.text);
    }
    return {};
}

// The returned function keeps a reference to the table, which must outlive it, and its own copy of
// the field name. Each call runs a query, so a value added to the master table meanwhile is found.
DailyRowCheck::IsListed listedIn(Table& table, const QString& field)
{
    return [&table, field](const QString& value) {
        Database& db = table.database();
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                                .arg(db.quotedTable(table.tableName()), db.quotedField(table.tableName(), field));
        return !db.select(sql, {value}).rows.isEmpty();
    };
}

} // namespace

namespace DailyRowCheck {

// Stops at the first problem in the order of the typed fields. A date that came earlier may by
// then have been rewritten in the list.
QString check(QList<FieldValue>& typed, bool newRow, const Lists& lists)
{
    bool dateTyped = false;
    for (FieldValue& value : typed) {
        if (!isField(value, "Daily_DATE")) {
            // A field that is neither the date nor one of the three identifiers passes here
            // without a check.
            if (const QString problem = listProblem(value, lists); !problem.isEmpty())
                return problem;
            continue;
        }
        dateTyped = true;
        // Blanks alone count as no date, even in a stored row: clearing its date is refused.
        if (value.text.trimmed().isEmpty())
            return noDate();
        const auto day = DateText::storedDay(value.text);
        if (!day) {
            return QCoreApplication::translate("DailyRowCheck", "The date \"%1\" is not a date; type the day of the "
                                                                "inspection as yyyy/mm/dd.")
                .arg(value.text);
        }
        // Written through the reference into the caller's list, so the rewritten text is what the
        // caller goes on to store or compare.
        value.text = DateText::format(*day);
    }
    // A stored row whose date was not typed passes, since only changed fields are given; a new row
    // must bring one.
    return newRow && !dateTyped ? noDate() : QString();
}

Lists listsIn(DataModule& data)
{
    return {listedIn(data.Table1, QStringLiteral("Member_ID")), listedIn(data.Table2, QStringLiteral("Equipment_ID")),
            listedIn(data.Table4, QStringLiteral("Kind_ID"))};
}

void guard(DataModule& data)
{
    // The lists are captured by value and live as long as the check, but they still refer to the
    // data module's tables.
    data.DataSource6.setRowCheck([lists = listsIn(data)](QList<FieldValue>& typed, bool newRow) {
        const QString problem = check(typed, newRow, lists);
        if (!problem.isEmpty()) {
            // The planner's problem comes first, joined to a second error that says which table
            // and action it concerns.
            throw DataError(
                problem, DataError(QCoreApplication::translate("DailyRowCheck", "Table \"Check_Daily\": a row typed in "
                                                                                "the daily grid was not stored")));
        }
    });
}

} // namespace DailyRowCheck
