#pragma once

#include <QObject>

class DataGrid;
class Table;

// The print and export commands of a grid: "列印…" and "匯出 CSV…" in its context menu, and Ctrl+P and Ctrl+E
// while the grid has the focus. Failures go to the error report; no exception leaves a command.
class GridActions : public QObject
{
    Q_OBJECT

public:
    // The pre-schedule: printed under its title and row count, its rows in blue as its grid shows them.
    static void attachToPreSchedule(DataGrid* grid);
    // The daily view: printed under its date range and selection, its rows coloured by the results as on screen;
    // exported with a column saying which are done.
    static void attachToDailySchedule(DataGrid* grid, Table& results);

private:
    GridActions(DataGrid* grid, Table* results);

    void print();
    void exportCsv();
    // Throws DataError when the row in edit cannot be stored.
    void settleEdit();
    // The printout's title lines, for a view of so many rows.
    QStringList title(int rows) const;

    DataGrid* m_grid;
    Table* m_results;
};
