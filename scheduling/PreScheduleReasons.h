#pragma once

#include <QStringList>

class DataSource;

// What a pre-schedule row keeps of the run that placed it (a ReasonTrail), read through the grid's view: shown as
// the row's tooltip, and as two more columns of its printout and export. A row without a trail (placed by an
// earlier version, or written by another tool) shows nothing there.
namespace PreScheduleReasons {

// The whole trail in the planner's words, one step a line.
QString toolTip(const DataSource& view, int row);

// The due date (or that it was never done), and why the row left it: the moves in one text.
QStringList columnTitles();
QStringList columnsOfRow(const DataSource& view, int row);

} // namespace PreScheduleReasons
