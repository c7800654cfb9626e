/*
 * Builds a fixed-size window with a selection row, a pre-schedule grid and an editable daily grid,
 * and runs its commands. The constructor makes the data components first, then the controls, then
 * binds the grids. The first activation fills in the dates and lets the daily view load. Each
 * command reads the selectors and the two date texts afresh, works on the tables through m_data,
 * and reports in the status text or in a dialog. The two calendars are made only when needed, so
 * their dates are also kept outside them. Changes to the daily schedule are passed on to the board
 * by a signal.
 */
#include "TForm1.h"

#include "BoardWindow.h"
#include "Clock.h"
#include "CommandReport.h"
#include "DailyFilter.h"
#include "DailyRowCheck.h"
#include "DataGrid.h"
#include "DataModule.h"
#include "DateText.h"
#include "Dialogs.h"
#include "Fonts.h"
#include "GridActions.h"
#include "GridCellDelegate.h"
#include "ListCompletion.h"
#include "LongWorkProgress.h"
#include "LookupList.h"
#include "MonthCalendar.h"
#include "PreScheduleReasons.h"
#include "PreScheduler.h"
#include "RecordedResults.h"
#include "RowColours.h"
#include "ScheduleSaving.h"
#include "SchemaCatalog.h"
#include "WaitIndicator.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QResource>
#include <QTimer>

namespace {

// With CustomizeWindowHint only the listed decorations are asked for, so the title bar gets a
// close button but no minimize or maximize button.
constexpr auto kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// The part of the backdrop the window shows: its top-left pixels as the JPEG decodes, stored in the program as they
// lie in memory (32-bit, 0xffRRGGBB, uncompressed; scripts/make-background), so that start-up neither decodes nor
// copies them. Empty should the stored pixels not fit.
QPixmap backdrop(const QSize& size)
{
    // Held on the heap because the byte array must outlive this function: the image below reads
    // from it and frees it through its cleanup function.
    auto bytes =
        std::make_unique<QByteArray>(QResource(QStringLiteral(":/assets/background.rgb32")).uncompressedData());
    // Four bytes a pixel: for 641 by 489 the resource must hold exactly 1,253,796 bytes. The cast
    // comes first so that the product is computed as qsizetype.
    if (bytes->size() != qsizetype(size.width()) * size.height() * 4)
        return {};
    // The const pointer picks QImage's read-only constructor. It has no argument for the line
    // length and expects lines aligned to 32 bits, which four-byte pixels meet at every width.
    const auto* data = reinterpret_cast<const uchar*>(bytes->constData());
    const QImage pixels(
        data, size.width(), size.height(), QImage::Format_RGB32,
        [](void* held) { delete static_cast<QByteArray*>(held); }, bytes.release());
    return QPixmap::fromImage(pixels);
}

// Should the platform never report the window active, the start-up work still runs once it is shown.
constexpr int kActivationFallbackMs = 300;

// The date the calendars show until the activation sets them.
const QDate kDesignDate(2011, 4, 28);

// The pre-schedule and daily views hold date texts of this many characters.
constexpr int kDateTextCharacters = 10;

// Leaves the disabled group alone, so a disabled widget, such as a date box, draws its text in the
// palette's disabled colour.
void paintText(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            palette.setColor(group, role, colour);
    }
    widget->setPalette(palette);
}

// Returns the widget with its own type, so a control can be created, placed and assigned to its
// member in one expression without a cast.
template <typename Widget> Widget* place(Widget* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

// SetUp::Later leaves the set-up of both databases to the other constructor, which calls setUp()
// on each after its start-up checks.
TForm1::TForm1(const DatabaseAliases& aliases, QWidget* parent)
    : TForm1(std::make_unique<WindowDatabases>(aliases, Database::SetUp::Later), parent)
{
}

TForm1::TForm1(std::unique_ptr<WindowDatabases> databases, QWidget* parent)
    : QWidget(parent, kWindowFlags)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("檢查預定排程"));
    setFixedSize(636, 483);
    setFont(Fonts::sans());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);

    // Every start-up check comes before anything is set up, so that a refused start leaves every file as it was.
    m_data = std::make_unique<DataModule>(std::move(databases));
    DailyRowCheck::guard(*m_data);
    auto* waitIndicator = new WaitIndicator(this);
    m_data->standard1.setWaitObserver(waitIndicator->observer());
    m_data->localDb.setWaitObserver(waitIndicator->observer());
    // Must exist before the grids paint or load: the hooks that bindGrids() installs reach the
    // recorded results through this pointer.
    m_recordedResults = std::make_unique<RecordedResults>(m_data->Table3);
    m_calendarDates.fill(kDesignDate);
    // These three run in this order: binding needs the grids, and the tab order needs every
    // control except the calendars, which may still be null.
    createControls();
    bindGrids();
    arrangeTabOrder();
    // After the grids' edit triggers, which switch input methods off for a read-only view.
    for (QWidget* typed : std::initializer_list<QWidget*>{DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3,
                                                          Edit1, Edit2, DBGrid1, DBGrid2})
        typed->setAttribute(Qt::WA_InputMethodEnabled);

    // The daily view is read once, with the filter the activation puts on it.
    m_data->DataSource6.setHeldBack(true);
    // The shared database is set up first: a configured one is not changed, the embedded default gets its tables.
    m_data->standard1.setUp();
    // FormActivate() calls open() on these tables again, together with the other three.
    m_data->Table3.open();
    m_data->Table6.open();
    m_data->localDb.setUp();
    m_data->Table5.open();
    DBGrid1->setFocus();
}

// Left to the QWidget base destructor, the children would be deleted after the members, m_data
// among them, were gone. Only direct children are listed, because each deletes its own children
// and must not be deleted twice.
TForm1::~TForm1()
{
    // The controls go before the data components they show.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Positions are fixed pixels in a window of 636 by 483. Each control gets the window as its
// parent, which owns it.
void TForm1::createControls()
{
    const QFont kai = Fonts::kai();
    const auto label = [&](const char* name, const QRect& geometry, const QString& text) {
        auto* widget = place(new QLabel(text, this), name, geometry);
        widget->setFont(kai);
        return widget;
    };
    const auto button = [&](const char* name, const QRect& geometry, const QString& text, bool kaiFont) {
        auto* widget = place(new QPushButton(text, this), name, geometry);
        if (kaiFont)
            widget->setFont(kai);
        return widget;
    };
    const auto lookupList = [&](const char* name, const QRect& geometry, LookupSource& source) {
        auto* widget = place(new LookupList(this), name, geometry);
        widget->setFont(kai);
        paintText(widget, Fonts::kBlue);
        // Nothing has been picked yet, so bind() leaves the selector without a current row, and
        // selection() reads an empty text from it.
        widget->bind(source);
        return widget;
    };
    const auto dateBox = [&](const char* name, const QRect& geometry) {
        auto* widget = place(new QLineEdit(this), name, geometry);
        widget->setFont(kai);
        paintText(widget, Fonts::kBlue);
        // The planner cannot type a date. The text comes from the activation or from a calendar,
        // in both cases written by DateText::format().
        widget->setEnabled(false);
        return widget;
    };

    // Back to front: later controls lie on top of earlier ones.
    Image1 = place(new QLabel(this), "Image1", QRect(0, 0, 641, 489));
    // The label is 5 pixels wider and 6 higher than the window, which cuts off the rest. Its size
    // must match the stored picture, or backdrop() returns an empty pixmap.
    Image1->setPixmap(backdrop(Image1->size()));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4 = label("Label4", QRect(8, 16, 70, 13), QStringLiteral("人員帳號："));
    Label1 = label("Label1", QRect(184, 12, 70, 13), QStringLiteral("設備代號："));
    Label2 = label("Label2", QRect(408, 12, 70, 13), QStringLiteral("項目代號："));
    Label3 = label("Label3", QRect(8, 44, 70, 13), QStringLiteral("檢查日期："));
    Label5 = label("Label5", QRect(232, 44, 14, 13), QStringLiteral("To"));
    DBLookupComboBox1 = lookupList("DBLookupComboBox1", QRect(80, 8, 105, 21), m_data->DataSource1);
    DBGrid1 = place(new DataGrid(this), "DBGrid1", QRect(8, 112, 305, 353));
    Button1 = button("Button1", QRect(24, 72, 57, 33), QStringLiteral("預排"), true);
    Button2 = button("Button2", QRect(128, 72, 57, 33), QStringLiteral("儲存"), true);
    DBLookupComboBox2 = lookupList("DBLookupComboBox2", QRect(256, 8, 145, 21), m_data->DataSource2);
    DBLookupComboBox3 = lookupList("DBLookupComboBox3", QRect(480, 8, 145, 21), m_data->DataSource4);
    Edit1 = dateBox("Edit1", QRect(80, 40, 121, 21));
    Button3 = button("Button3", QRect(200, 40, 17, 25), QStringLiteral(".."), false);
    Edit2 = dateBox("Edit2", QRect(256, 40, 121, 21));
    Button4 = button("Button4", QRect(376, 40, 17, 25), QStringLiteral(".."), false);
    Button5 = button("Button5", QRect(440, 72, 75, 33), QStringLiteral("日程查詢"), true);
    DBGrid2 = place(new DataGrid(this), "DBGrid2", QRect(328, 112, 305, 353));
    // The strip below the grids, free of every other control, in the window's own font.
    StatusText = place(new QLabel(this), "StatusText", QRect(8, 466, 625, 17));

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
}

// Sets up both grids through one local helper, then installs the hooks for colours, tooltips,
// printing and the board. No table has been opened by the constructor at this point.
void TForm1::bindGrids()
{
    const QFont titleFont = Fonts::sans();
    const auto setUp = [&](DataGrid* grid, DataSource& source, const QList<DataSource::Column>& columns, bool editable,
                           GridCellDelegate* delegate) {
        source.setColumns(columns);
        grid->horizontalHeader()->setFont(titleFont);
        // Titles keep the window's text colour even where the grid's own text is blue.
        QPalette titles = grid->horizontalHeader()->palette();
        // Without a colour group, setColor() covers the disabled group too, unlike paintText().
        for (const auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
            titles.setColor(role, palette().color(QPalette::WindowText));
        grid->horizontalHeader()->setPalette(titles);
        grid->horizontalHeader()->setFixedHeight(QFontMetrics(titleFont).height() + 6);
        grid->verticalHeader()->setFixedWidth(11);
        // Rows are 4 pixels higher than the grid's font: a font 13 pixels high gives rows of 17.
        // The minimum keeps a row from being dragged lower than its text.
        grid->verticalHeader()->setMinimumSectionSize(QFontMetrics(grid->font()).height() + 4);
        grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid->font()).height() + 4);
        // Bound once the headers have their sizes, so that the titles are not measured for sizes already fixed.
        grid->bind(source, editable);
        grid->setItemDelegate(delegate);
    };

    // Both grids show an entry's four fields under the same titles.
    const auto entryColumns = [](const char* table) {
        const auto& entry = SchemaCatalog::entryOf(table);
        // The order counts: the column widths and the completion lists below go by position, 0 for
        // the member up to 3 for the date.
        return QList<DataSource::Column>{{entry.member, QStringLiteral("人員帳號")},
                                         {entry.equipment, QStringLiteral("設備代號")},
                                         {entry.kind, QStringLiteral("檢查項目")},
                                         {entry.date, QStringLiteral("檢查日期")}};
    };
    // The font has to be set before setUp(), which works out the row height from it.
    DBGrid1->setFont(Fonts::sans());
    paintText(DBGrid1, Fonts::kBlue);
    setUp(DBGrid1, m_data->DataSource5, entryColumns(SchemaCatalog::kPreSchedule), false,
          new GridCellDelegate(DBGrid1));
    // Together 268 pixels; with the 11 of the row header, 26 of the grid's 305 remain for its
    // frame and a scroll bar.
    const int preScheduleWidths[] = {65, 70, 68, 65};
    for (int column = 0; column < 4; ++column)
        DBGrid1->setColumnWidth(column, preScheduleWidths[column]);

    // Columns 0 to 2 complete from the same sources as the three selectors; the date column has no
    // list.
    setUp(DBGrid2, m_data->DataSource6, entryColumns(SchemaCatalog::kDaily), true,
          new ListCompletion(DBGrid2, [this](const QModelIndex& cell) { return DBGrid2DrawColumnCell(cell); },
                             {{0, &m_data->DataSource1}, {1, &m_data->DataSource2}, {2, &m_data->DataSource4}}));
    const int dailyWidths[] = {63, 68, 72};
    for (int column = 0; column < 3; ++column)
        DBGrid2->setColumnWidth(column, dailyWidths[column]);
    // The date column is as wide as its field's text, and never narrower than its title.
    const int fieldWidth = kDateTextCharacters * QFontMetrics(DBGrid2->font()).horizontalAdvance(u'0') + 4;
    // For example, digits 6 pixels wide give 10 * 6 + 4 = 64, and a title of 44 pixels gives 48,
    // so the column becomes 64 wide.
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(QStringLiteral("檢查日期")) + 4;
    DBGrid2->setColumnWidth(3, std::max(fieldWidth, titleWidth));

    m_data->DataSource6.setExtraExpressions(
        [this] { return QStringList{m_recordedResults->doneExpression(m_data->Table6)}; });
    // Row states are asked for by row number, and after a reset the same number may stand for
    // another entry.
    connect(&m_data->DataSource6, &QAbstractItemModel::modelReset, this, [this] { m_recordedResults->forget(); });

    const auto say = [this](const QString& text) {
        this->say(text);
    };
    m_data->DataSource5.setRowToolTip(&PreScheduleReasons::toolTip);
    // Reads the member at each call, so a printout made later carries the latest run, not the one
    // known when the grid was bound.
    GridActions::attachToPreSchedule(DBGrid1, say, [this] { return m_preScheduleRun; });
    GridActions::attachToDailySchedule(DBGrid2, m_data->Table3, say);

    // One action shared by the window and both grids, so the text, shortcut and handler are
    // defined once. The window-wide context makes Ctrl+B work whichever control has the focus.
    auto* board = new QAction(QStringLiteral("計畫看板…"), this);
    board->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    board->setShortcutContext(Qt::WindowShortcut);
    connect(board, &QAction::triggered, this, &TForm1::openBoard);
    addAction(board);
    DBGrid1->addAction(board);
    DBGrid2->addAction(board);
    // Passes the source's signal on as the window's own, which Button2Click() also emits, so the
    // board needs only one connection.
    connect(&m_data->DataSource6, &DataSource::tableChanged, this, &TForm1::dailyScheduleChanged);
}

// Runs once from the constructor and again whenever a calendar is made, rebuilding the whole chain
// so that the new calendar takes its place in it.
void TForm1::arrangeTabOrder()
{
    QList<QWidget*> order{DBGrid1,           Button1,        DBLookupComboBox1, Button2,        DBLookupComboBox2,
                          DBLookupComboBox3, Edit1,          Button3,           MonthCalendar1, Edit2,
                          Button4,           MonthCalendar2, Button5,           DBGrid2};
    // A calendar not made yet has no place to take.
    order.removeAll(nullptr);
    // setTabOrder() moves the second widget behind the first, so the pairs must be linked from
    // front to back.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// Returns the member itself by reference, so that calendar() can store the new widget in it. Null
// until then; callers that must not create a calendar ask here.
MonthCalendar*& TForm1::calendarOf(CalendarSlot slot)
{
    return slot == CalendarSlot::Start ? MonthCalendar1 : MonthCalendar2;
}

// Makes the calendar on first use, with the date kept for its slot, and returns the same widget
// from then on.
MonthCalendar* TForm1::calendar(CalendarSlot slot)
{
    MonthCalendar*& widget = calendarOf(slot);
    if (widget)
        return widget;
    const bool start = slot == CalendarSlot::Start;
    widget = place(new MonthCalendar(this), start ? "MonthCalendar1" : "MonthCalendar2", QRect(56, 64, 267, 154));
    widget->setSelectedDate(m_calendarDates[std::size_t(slot)]);
    widget->setAttribute(Qt::WA_InputMethodEnabled);
    // Where it would lie had it been made with the other controls: on its button, under the next control.
    widget->stackUnder(start ? static_cast<QWidget*>(Edit2) : Button5);
    // Without an explicit hide(), a calendar made before the window is first shown would appear
    // together with it.
    widget->hide();
    // Qt emits activated for a double click on a date and also for Return or Enter.
    connect(widget, &QCalendarWidget::activated, this,
            start ? &TForm1::MonthCalendar1DblClick : &TForm1::MonthCalendar2DblClick);
    arrangeTabOrder();
    return widget;
}

void TForm1::setCalendarDate(CalendarSlot slot, QDate date)
{
    m_calendarDates[std::size_t(slot)] = date;
    if (MonthCalendar* made = calendarOf(slot))
        made->setSelectedDate(date);
}

// Once made, the calendar is asked first: a date the planner clicks changes its selection but not
// m_calendarDates.
QDate TForm1::calendarDate(CalendarSlot slot)
{
    const MonthCalendar* made = calendarOf(slot);
    return made ? made->selectedDate() : m_calendarDates[std::size_t(slot)];
}

void TForm1::hideCalendar(CalendarSlot slot)
{
    if (MonthCalendar* made = calendarOf(slot))
        made->hide();
}

void TForm1::toggleCalendar(CalendarSlot slot)
{
    MonthCalendar* widget = calendar(slot);
    widget->setHidden(!widget->isHidden());
}

Selection TForm1::selection() const
{
    return {DBLookupComboBox1->currentText(), DBLookupComboBox2->currentText(), DBLookupComboBox3->currentText()};
}

// Starts FormActivate() exactly once, on the first activation or, failing that, from a timer after
// the window is shown.
bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        // Set before the call, because FormActivate() may open an error report, and closing that
        // activates the window again.
        m_activated = true;
        FormActivate();
    } else if (event->type() == QEvent::Show && !m_activated) {
        // The flag is checked again when the timer fires, since the activation usually comes
        // first. With this as its context the timer does nothing once the window is destroyed.
        QTimer::singleShot(kActivationFallbackMs, this, [this] {
            if (!m_activated) {
                m_activated = true;
                FormActivate();
            }
        });
    }
    return QWidget::event(event);
}

// A row in edit is settled first, and a refusal there keeps the window open with its tables
// untouched. An error while closing the tables is reported and does not stop the window from
// closing.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (!DBGrid2->mayClose()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

QList<Table*> TForm1::windowTables() const
{
    return {&m_data->Table1, &m_data->Table2, &m_data->Table3, &m_data->Table4, &m_data->Table5, &m_data->Table6};
}

// Opens the tables, sets the default date range and applies the daily filter. The filter is
// reached only when every step before it succeeded.
void TForm1::FormActivate()
{
    Dialogs::reportingErrors(this, [this] {
        try {
            for (Table* table : windowTables())
                table->open();
            // The trip through text gives the calendar the very date that Edit1 shows.
            setCalendarDate(CalendarSlot::Start, DateText::parse(DateText::format(Clock::today())));
            Edit1->setText(DateText::format(calendarDate(CalendarSlot::Start)));
            // From 28 April this gives 28 May, a range of 31 days counting both ends.
            Edit2->setText(DateText::format(calendarDate(CalendarSlot::Start).addDays(30)));
            setCalendarDate(CalendarSlot::End, DateText::parse(Edit2->text()));
        } catch (...) {
            // Stopped before it hides them, the activation leaves both calendars shown, as the window was designed,
            // already behind its report.
            calendar(CalendarSlot::Start)->show();
            calendar(CalendarSlot::End)->show();
            throw;
        }
        hideCalendar(CalendarSlot::Start);
        hideCalendar(CalendarSlot::End);
        applyDailyFilter();
    });
    // Outside the error boundary on purpose of order: it also runs after a failed activation,
    // which would otherwise leave the daily view held back.
    m_data->DataSource6.setHeldBack(false);
}

void TForm1::FormClose()
{
    Dialogs::reportingErrors(this, [this] {
        for (Table* table : windowTables())
            table->close();
    });
}

void TForm1::Button1Click()
{
    // Clears the last command's message, so that a failed or stopped run does not leave an old
    // success on display.
    say({});
    Dialogs::reportingErrors(this, [this] {
        LongWorkProgress progress(this, tr("Pre-scheduling…"));
        // A failed run may have emptied the pre-schedule already: it no longer stands for the run before.
        m_preScheduleRun.reset();
        const PreScheduleOutcome outcome =
            preSchedule(*m_data, selection(), Edit1->text(), Edit2->text(),
                        [&progress](int done, int total) { return progress.update(done, total); });
        // Recorded for a stopped run as well, because the rows it wrote are in the pre-schedule
        // and can be printed. The progress dialog is modal, so the inputs are still those the run
        // was given.
        m_preScheduleRun = DailyQuery{selection(), Edit1->text(), Edit2->text()};
        if (!outcome.skippedKinds.isEmpty()) {
            QStringList kinds;
            for (const SkippedKind& skipped : outcome.skippedKinds) {
                // The two-argument arg() fills both places in one pass, so a kind whose name
                // contains "%2" is shown as it is.
                kinds << (skipped.frequency.isEmpty()
                              ? tr("\"%1\" (no frequency)").arg(skipped.kind)
                              : tr("\"%1\" (frequency %2)").arg(skipped.kind, skipped.frequency));
            }
            Dialogs::showNotice(this, tr("These kinds were not pre-scheduled, because their frequency is not a "
                                         "positive number of days: %1. Correct their frequency among the kinds.")
                                          .arg(kinds.join(tr(", "))));
        }
        // A stopped run returns before the status text is written; the notice is its only report.
        if (outcome.stopped) {
            Dialogs::showNotice(this, tr("Pre-scheduling was stopped after %1 of %2 responsibilities. The "
                                         "pre-schedule is partial: it holds only the %3 rows written so far, and "
                                         "saving it saves only those rows.")
                                          .arg(outcome.done)
                                          .arg(outcome.responsibilities)
                                          .arg(outcome.rowsWritten));
            return;
        }
        say(CommandReport::preScheduled(outcome.rowsWritten, Edit1->text(), Edit2->text()));
    });
}

void TForm1::Button2Click()
{
    say({});
    Dialogs::reportingErrors(this, [this] {
        LongWorkProgress progress(this, tr("Saving…"));
        // savePreSchedule() returns only the number appended, so the number read is taken from the
        // last progress call. It stays 0 when there was none.
        int read = 0;
        const int appended = savePreSchedule(*m_data, [&](int done, int total) {
            read = done;
            return progress.update(done, total);
        });
        say(CommandReport::saved(read, appended));
        // With nothing appended the daily schedule has not changed, and the board is not told.
        if (appended > 0)
            emit dailyScheduleChanged();
    });
}

void TForm1::Button3Click()
{
    toggleCalendar(CalendarSlot::Start);
}

void TForm1::Button4Click()
{
    toggleCalendar(CalendarSlot::End);
}

void TForm1::Button5Click()
{
    say({});
    Dialogs::reportingErrors(this, [this] {
        // Filter first, so that the number reported is that of the rows found by the new query.
        applyDailyFilter();
        say(CommandReport::queried(m_data->DataSource6.rowCount(), Edit1->text(), Edit2->text()));
    });
}

// Connected only when the calendar is made, so the pointer is not null here. The daily view keeps
// its filter until Button5 is clicked.
void TForm1::MonthCalendar1DblClick()
{
    Edit1->setText(DateText::format(MonthCalendar1->selectedDate()));
    MonthCalendar1->hide();
}

void TForm1::MonthCalendar2DblClick()
{
    Edit2->setText(DateText::format(MonthCalendar2->selectedDate()));
    MonthCalendar2->hide();
}

// The leading :: selects the free function; the bare name would find this member, which takes no
// arguments.
void TForm1::applyDailyFilter()
{
    ::applyDailyFilter(*m_data, selection(), Edit1->text(), Edit2->text());
}

// An empty text clears both the label and its tooltip.
void TForm1::say(const QString& text)
{
    // A long text (an export's path) is shortened in its middle; the whole stays in the tooltip.
    StatusText->setText(StatusText->fontMetrics().elidedText(text, Qt::ElideMiddle, StatusText->width()));
    StatusText->setToolTip(text);
}

// Depends on the row alone, so all cells of a row share one colour. No value leaves the grid's
// ordinary colours.
std::optional<QColor> TForm1::DBGrid2DrawColumnCell(const QModelIndex& cell)
{
    return fontColourOf(m_recordedResults->stateOfRow(m_data->DataSource6, cell.row()));
}

// The board is made and connected on first use and then kept, so reopening it adds no second
// connection.
void TForm1::openBoard()
{
    Dialogs::reportingErrors(this, [this] {
        if (!m_board) {
            m_board = new BoardWindow(*m_data, this);
            connect(this, &TForm1::dailyScheduleChanged, m_board, &BoardWindow::dailyScheduleChanged);
        }
        // Edit1 is empty until the activation fills it, and stays so if that fails; the board then
        // starts on today.
        m_board->showFor(selection(), DateText::tryParse(Edit1->text()).value_or(Clock::today()));
    });
}
