/*
 * Narrows a statement to the chosen parts of a selection, first by adding lines, then by binding
 * their values. Both functions skip a part by the same test for an empty text, so with the same
 * selection lines and values match.
 */
#include "Selection.h"

#include "Query.h"

void addSelectionLines(Query& query, const Selection& selection, const SelectionLines& lines)
{
    if (!selection.member.isEmpty())
        query.addLine(lines.member);
    if (!selection.equipment.isEmpty())
        query.addLine(lines.equipment);
    if (!selection.kind.isEmpty())
        query.addLine(lines.kind);
}

void bindSelection(Query& query, const Selection& selection)
{
    if (!selection.member.isEmpty())
        query.bindText(QStringLiteral("XMBM"), selection.member);
    if (!selection.equipment.isEmpty())
        query.bindText(QStringLiteral("XEQMT"), selection.equipment);
    if (!selection.kind.isEmpty())
        query.bindText(QStringLiteral("XITEM"), selection.kind);
}
