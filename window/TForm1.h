#pragma once

#include "AliasConfig.h"
#include "DailyFilter.h"

#include <QDate>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class BoardWindow;
class DataGrid;
class RecordedResults;
class DataModule;
struct WindowDatabases;
class LookupList;
class MonthCalendar;
class QLabel;
class QLineEdit;
class QPushButton;
class Table;

// The one window of the tool ("檢查預定排程"). It owns every control and data component; its handlers read the
// window's inputs, call the scheduling logic and turn a failure into the error report.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // Creates the controls and data components and opens the results, pre-schedule and daily tables.
    // Throws DataError when a database or one of those tables cannot be opened, having changed no file.
    explicit TForm1(const DatabaseAliases& aliases, QWidget* parent = nullptr);
    // The same on databases connected already (with their set-up left for later).
    explicit TForm1(std::unique_ptr<WindowDatabases> databases, QWidget* parent = nullptr);
    ~TForm1() override;

    DataModule& data() { return *m_data; }

    // The selection and date range as the window holds them.
    Selection selection() const;

    // The font colour of a data cell of the daily grid: red for a done inspection, blue for a planned one, none
    // (the grid's own colours) for a row without equipment.
    std::optional<QColor> DBGrid2DrawColumnCell(const QModelIndex& cell);

signals:
    // The daily schedule was saved into or a row of it stored or deleted.
    void dailyScheduleChanged();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void bindGrids();
    void arrangeTabOrder();

    // The two calendars are made when first shown: a successful activation hides them before the window is seen, so
    // most starts never need them. Until made, a calendar's date is kept here.
    enum class CalendarSlot
    {
        Start,
        End
    };
    MonthCalendar*& calendarOf(CalendarSlot slot);
    // The calendar, made hidden at its place among the controls when it does not exist yet.
    MonthCalendar* calendar(CalendarSlot slot);
    void setCalendarDate(CalendarSlot slot, QDate date);
    QDate calendarDate(CalendarSlot slot);
    void hideCalendar(CalendarSlot slot);
    void toggleCalendar(CalendarSlot slot);
    // The tables the window opens on activation and closes on closing, in that order.
    QList<Table*> windowTables() const;

    void FormActivate();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void MonthCalendar1DblClick();
    void MonthCalendar2DblClick();
    void applyDailyFilter();
    // Opens the planning board on the selection and the week of the start date, or brings it to the front.
    void openBoard();
    // Says in the strip below the grids what a command did.
    void say(const QString& text);

    std::unique_ptr<DataModule> m_data;
    std::unique_ptr<RecordedResults> m_recordedResults;
    bool m_activated = false;
    // The range and selection of the run that made the pre-schedule, for its printout's title.
    std::optional<DailyQuery> m_preScheduleRun;
    BoardWindow* m_board = nullptr;

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    LookupList* DBLookupComboBox1 = nullptr;
    LookupList* DBLookupComboBox2 = nullptr;
    LookupList* DBLookupComboBox3 = nullptr;
    DataGrid* DBGrid1 = nullptr;
    DataGrid* DBGrid2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    MonthCalendar* MonthCalendar1 = nullptr;
    MonthCalendar* MonthCalendar2 = nullptr;
    std::array<QDate, 2> m_calendarDates;
    QLabel* StatusText = nullptr;
};
