#pragma once

#include <QTableView>

class DataSource;

// A grid over a data source with the keys of the planners' database grids: typing edits a cell, leaving a row
// stores it (and a row that cannot be stored keeps the cursor, in edit, until it is stored or undone), Insert or
// Down past the last row adds one (dropped again when left unchanged), Escape undoes the row's edit, Ctrl+Delete
// deletes the current row after the question "Delete record?". A read-only grid only shows its rows. A changed row
// is never dropped unasked when the window closes.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);

    void bind(DataSource& source, bool editable);
    DataSource* dataSource() const { return m_source; }
    bool isEditable() const { return m_editable; }

    // Stores the row in edit before the cursor leaves it for another row; false (after the error report) when it
    // could not be stored.
    bool mayLeaveRow(int row, int nextRow);
    // Before the window closes: a row changed or added and not stored yet (a cell still being typed into counts) is
    // stored, dropped or kept, as the planner answers. False when the window is to stay open: the planner said so,
    // or the row could not be stored (after the error report).
    bool mayClose();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addRow();
    void deleteCurrentRow();
    void moveDownOrAdd();

    DataSource* m_source = nullptr;
    bool m_editable = false;
};
