#pragma once

#include <QString>

class Query;

// What the planner picked in the three selectors; an empty text means no restriction on that field.
struct Selection
{
    QString member;
    QString equipment;
    QString kind;
};

// The lines a statement adds for the chosen parts of a selection, each naming its parameter :XMBM, :XEQMT or
// :XITEM.
struct SelectionLines
{
    QString member;
    QString equipment;
    QString kind;
};

// Adds the lines of the chosen parts, in the order member, equipment, kind.
void addSelectionLines(Query& query, const Selection& selection, const SelectionLines& lines);
// Binds the chosen parts; called once the whole statement stands, since each added line forgets bound values.
// Throws DataError when the statement lacks a parameter.
void bindSelection(Query& query, const Selection& selection);
