#pragma once

#include "DailyFilter.h"

#include <QObject>
#include <functional>
#include <optional>

class DataGrid;
class Table;

// The print and export commands of a grid: "列印…" and "匯出 CSV…" in its context menu, and Ctrl+P and Ctrl+E
// while the grid has the focus. Failures go to the error report; no exception leaves a command. What an export
// wrote is told to the window's status text.
class GridActions : public QObject
{
    Q_OBJECT

public:
    using Say = std::function<void(const QString& text)>;
    // The range and selection of the run that made the pre-schedule; nothing when this window made none.
    using LastRun = std::function<std::optional<DailyQuery>()>;

    // The pre-schedule: printed under its title, the range and selection of its run and its row count, its rows in
    // blue as its grid shows them, each with its due date and reason; exported with them too.
    static void attachToPreSchedule(DataGrid* grid, Say say, LastRun lastRun);
    // The daily view: printed under its date range and selection, its rows coloured by the results as on screen;
    // exported with a column saying which are done.
    static void attachToDailySchedule(DataGrid* grid, Table& results, Say say);

private:
    GridActions(DataGrid* grid, Table* results, Say say, LastRun lastRun);

    void print();
    void exportCsv();
    // Throws DataError when the row in edit cannot be stored.
    void settleEdit();
    // The printout's title lines, for a view of so many rows.
    QStringList title(int rows) const;

    DataGrid* m_grid;
    Table* m_results;
    Say m_say;
    LastRun m_lastRun;
};
