#pragma once

#include "TableFilter.h"

#include <QList>
#include <QString>
#include <functional>

class DataModule;

// What a daily row typed by hand must be before it is stored: its date a calendar day by the one rule for a date,
// stored in the table's own form (2026-12-20 becomes 2026/12/20) so that the daily view finds it again; its member,
// equipment and kind, when given, among those the master tables list. Only what the planner typed is checked: every
// field of a new row, the changed fields of a stored one.
namespace DailyRowCheck {

// Whether a value stands in a master table. May throw DataError.
using IsListed = std::function<bool(const QString& value)>;

struct Lists
{
    IsListed members;   // Check_Member
    IsListed equipment; // Check_Equipment
    IsListed kinds;     // Check_Kind
};

// Checks the typed fields of a daily row and puts a typed date into the table's form. Returns the problem in the
// planner's words, naming the value and its list; empty text when the row may be stored. A new row needs a date.
// Throws DataError when a list cannot be read.
QString check(QList<FieldValue>& typed, bool newRow, const Lists& lists);

// The lists as the shared database holds them when a value is looked up.
Lists listsIn(DataModule& data);

// Makes the daily view's source check every row before storing it: a row that fails is not stored, stays in edit
// with the values typed, and the store throws DataError carrying the problem.
void guard(DataModule& data);

} // namespace DailyRowCheck
