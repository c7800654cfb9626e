#pragma once

#include "BoardMoves.h"
#include "Selection.h"

#include <QDate>
#include <QWidget>

class BoardDayModel;
class BoardModel;
class DataModule;
class OverdueModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QUndoStack;

// The planning board ("計畫看板"): each inspector's week or month, a day's inspections, and the overdue list, in a
// window of its own beside the main window. It reads when shown, on F5 and when told the daily schedule changed;
// planned rows move by drag or by a date and a key, and Ctrl+Z undoes the moves made since it opened.
class BoardWindow : public QWidget
{
    Q_OBJECT

public:
    enum class Span
    {
        Week,
        Month,
    };

    explicit BoardWindow(DataModule& dataModule, QWidget* parent = nullptr);
    ~BoardWindow() override;

    // Shows the board on a selection and the week of a day, and brings it to the front.
    void showFor(const Selection& selection, QDate day);
    // Reads the shown span and the overdue list again; a failure or a cancelled read leaves the board as it was. A
    // long read shows its progress, and the windows repaint meanwhile.
    void reload();
    // The main window changed the daily schedule: read again when shown.
    void dailyScheduleChanged();

    Span span() const { return m_span; }
    QDate firstDay() const;
    QDate lastDay() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void readShownData();
    void addKey(const QKeySequence& keys, const QString& text, void (BoardWindow::*command)());
    void previous();
    void next();
    void today();
    void weekView();
    void monthView();
    void showDay();
    void jumpToOverdue(const QModelIndex& index);
    void moveByDate();
    void exportView();
    // The view as shown, then a sheet per inspector, through the print preview.
    void print();
    void undoMove();
    // Moves a row after asking where the day or the hours call for it; true when it moved.
    bool requestMove(const PlannedMove& move);
    void selectCell(const QString& member, QDate day);

    DataModule& m_data;
    Selection m_selection;
    QDate m_anchor;
    Span m_span = Span::Week;
    bool m_reading = false;
    bool m_readAgain = false;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_range = nullptr;
    QTableView* m_board = nullptr;
    QTableView* m_day = nullptr;
    QTableView* m_overdue = nullptr;
    QLineEdit* m_moveDate = nullptr;
    QCheckBox* m_rocYears = nullptr;
    BoardModel* m_boardModel = nullptr;
    BoardDayModel* m_dayModel = nullptr;
    OverdueModel* m_overdueModel = nullptr;
    QUndoStack* m_undo = nullptr;
};
