/*
 * Builds the planning board window and carries its commands from key, button, drop or double-click
 * to the data and back to the views. An anchor day and a span decide the shown range; navigation
 * changes one of them and then calls reload(), which refills the board and overdue models
 * together. The day list follows the board's current cell. A move by drop or by typed date passes
 * through requestMove(), which asks about doubts, performs it, pushes it on the undo stack and
 * reads again. Errors in reads, moves and output are reported inside Dialogs::reportingErrors, so
 * each step after a failing one in the same block is skipped.
 */
#include "BoardWindow.h"

#include "BoardCellDelegate.h"
#include "BoardDayModel.h"
#include "BoardExport.h"
#include "BoardModel.h"
#include "BoardPrinter.h"
#include "Clock.h"
#include "DataModule.h"
#include "DateText.h"
#include "Dialogs.h"
#include "GridPrinter.h"
#include "LongWorkProgress.h"
#include "OutputDialogs.h"
#include "OutputFile.h"
#include "OverdueLines.h"
#include "OverdueModel.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// One move on the board's undo stack: made before it is pushed, undone by moving the row back.
class MoveCommand : public QUndoCommand
{
public:
    using Perform = std::function<std::optional<QString>(const PlannedMove& move)>;

    MoveCommand(PlannedMove move, QString toText, Perform perform)
        : m_move(std::move(move))
        , m_toText(std::move(toText))
        , m_perform(std::move(perform))
    {
        // The arrow text names the equipment and both dates, as the undo stack's label for this
        // move.
        setText(QStringLiteral("%1 %2 → %3").arg(m_move.key.equipment, m_move.fromText, m_toText));
    }

    // Moves the row from the date text it now holds back to the day parsed from its former text.
    // When that text is no date, or the move back fails, the command is marked obsolete and
    // QUndoStack deletes it instead of keeping it for redo.
    void undo() override
    {
        const std::optional<QDate> back = DateText::tryParse(m_move.fromText);
        const std::optional<QString> moved =
            back ? m_perform(PlannedMove{m_move.key, m_toText, *back}) : std::optional<QString>();
        if (!moved)
            setObsolete(true);
    }
    void redo() override
    {
        // QUndoStack::push() calls redo() at once, but the row was already moved before the push;
        // without this flag it would be moved twice.
        if (m_first) {
            m_first = false;
            return;
        }
        // The text is taken anew from the result because the next undo() passes it as the text the
        // row is moved from.
        if (const std::optional<QString> moved = m_perform(m_move))
            m_toText = *moved;
        else
            setObsolete(true);
    }

private:
    PlannedMove m_move;
    // The row's date text after the latest forward move; undo() uses it to say where the row
    // stands.
    QString m_toText;
    Perform m_perform;
    bool m_first = true;
};

// Moves a row, reporting a failure; the new date's text when it moved.
std::optional<QString> performMove(QWidget* parent, DataModule& data, const PlannedMove& move)
{
    // Stays empty when the move throws, since the assignment is then never reached; callers take
    // empty as "not moved".
    std::optional<QString> moved;
    Dialogs::reportingErrors(parent, [&] {
        try {
            moved = BoardMoves::move(data, move);
        } catch (const DataError& error) {
            // Wraps the cause in a message saying where the row still is, so the planner sees both
            // the outcome and the reason.
            throw DataError(
                QCoreApplication::translate("BoardWindow", "The row was not moved; it stays on %1.").arg(move.fromText),
                error);
        }
    });
    return moved;
}

// Shared by the read and the write of the check box state in createControls(), which must use the
// same key.
const auto kRocYearsSetting = QStringLiteral("board/rocYears");

} // namespace

// Qt::Window gives the widget its own window even with a parent. Nothing is read from the data
// here; the first read comes with showEvent().
BoardWindow::BoardWindow(DataModule& dataModule, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_data(dataModule)
    , m_anchor(Clock::today())
{
    setObjectName(QStringLiteral("BoardWindow"));
    setWindowTitle(QStringLiteral("計畫看板"));
    // A child of the window, so the moves on the stack, whose callbacks capture this window, are
    // deleted along with it.
    m_undo = new QUndoStack(this);
    createControls();
    resize(1000, 640);
}

BoardWindow::~BoardWindow() = default;

// Ties a key to a command through an action. The action must be added to the window for its
// shortcut to work, and Qt::WindowShortcut lets it fire whichever child of the window has the
// focus.
void BoardWindow::addKey(const QKeySequence& keys, const QString& text, void (BoardWindow::*command)())
{
    auto* action = new QAction(text, this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, command);
    addAction(action);
}

void BoardWindow::createControls()
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("boardTabs"));
    layout->addWidget(m_tabs);

    auto* boardPage = new QWidget(m_tabs);
    auto* boardLayout = new QVBoxLayout(boardPage);
    auto* bar = new QHBoxLayout;
    // Makes a button in the bar that shares its command with a key. Without a focus policy, a
    // click leaves the keyboard focus in the table where the planner was working.
    const auto button = [&](const QString& name, const QString& text, void (BoardWindow::*command)()) {
        auto* pushButton = new QPushButton(text, boardPage);
        pushButton->setObjectName(name);
        pushButton->setFocusPolicy(Qt::NoFocus);
        connect(pushButton, &QPushButton::clicked, this, command);
        bar->addWidget(pushButton);
    };
    button(QStringLiteral("previousButton"), tr("◀ Previous (Alt+Left)"), &BoardWindow::previous);
    button(QStringLiteral("todayButton"), tr("Today (Ctrl+T)"), &BoardWindow::today);
    button(QStringLiteral("nextButton"), tr("Next (Alt+Right) ▶"), &BoardWindow::next);
    button(QStringLiteral("weekButton"), tr("Week (Ctrl+1)"), &BoardWindow::weekView);
    button(QStringLiteral("monthButton"), tr("Month (Ctrl+2)"), &BoardWindow::monthView);
    m_rocYears = new QCheckBox(QStringLiteral("民國年"), boardPage);
    m_rocYears->setObjectName(QStringLiteral("rocYears"));
    m_rocYears->setFocusPolicy(Qt::NoFocus);
    // Set before toggled is connected, so restoring the stored choice does not write it back.
    m_rocYears->setChecked(QSettings().value(kRocYearsSetting, false).toBool());
    connect(m_rocYears, &QCheckBox::toggled, this, [](bool on) { QSettings().setValue(kRocYearsSetting, on); });
    bar->addWidget(m_rocYears);
    m_range = new QLabel(boardPage);
    m_range->setObjectName(QStringLiteral("rangeLabel"));
    bar->addWidget(m_range, 1);
    boardLayout->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Vertical, boardPage);
    m_boardModel = new BoardModel(this);
    m_board = new QTableView(splitter);
    m_board->setObjectName(QStringLiteral("board"));
    m_board->setModel(m_boardModel);
    m_board->setItemDelegate(new BoardCellDelegate(m_board));
    m_board->setSelectionMode(QAbstractItemView::SingleSelection);
    m_board->setAcceptDrops(true);
    m_board->setDragDropMode(QAbstractItemView::DropOnly);
    m_board->setDropIndicatorShown(true);
    m_board->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_board->horizontalHeader()->setMinimumSectionSize(60);
    // Room for two lines of text and 12 pixels of spare: a font 16 pixels high gives rows of 44.
    m_board->verticalHeader()->setDefaultSectionSize(2 * QFontMetrics(font()).height() + 12);
    connect(m_boardModel, &BoardModel::moveRequested, this, [this](const PlannedMove& move) { requestMove(move); });
    // Must come after setModel(), which gives the view a new selection model; a connection made to
    // an earlier one would not see the cell changes.
    connect(m_board->selectionModel(), &QItemSelectionModel::currentChanged, this, &BoardWindow::showDay);

    auto* dayPage = new QWidget(splitter);
    auto* dayLayout = new QVBoxLayout(dayPage);
    dayLayout->setContentsMargins(0, 0, 0, 0);
    m_dayModel = new BoardDayModel(this);
    m_day = new QTableView(dayPage);
    m_day->setObjectName(QStringLiteral("dayDetail"));
    m_day->setModel(m_dayModel);
    m_day->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_day->setSelectionMode(QAbstractItemView::SingleSelection);
    m_day->setDragEnabled(true);
    m_day->setDragDropMode(QAbstractItemView::DragOnly);
    m_day->horizontalHeader()->setStretchLastSection(true);
    dayLayout->addWidget(m_day);
    auto* moveBar = new QHBoxLayout;
    moveBar->addWidget(new QLabel(tr("Move the selected row to (Ctrl+M):"), dayPage));
    m_moveDate = new QLineEdit(dayPage);
    m_moveDate->setObjectName(QStringLiteral("moveDate"));
    m_moveDate->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    moveBar->addWidget(m_moveDate);
    moveBar->addStretch(1);
    dayLayout->addLayout(moveBar);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    boardLayout->addWidget(splitter);
    // This page has to stay tab 0 and the overdue list tab 1: jumpToOverdue() and exportView() go
    // by these numbers.
    m_tabs->addTab(boardPage, QStringLiteral("計畫看板"));

    m_overdueModel = new OverdueModel(this);
    m_overdue = new QTableView(m_tabs);
    m_overdue->setObjectName(QStringLiteral("overdueList"));
    m_overdue->setModel(m_overdueModel);
    m_overdue->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_overdue->horizontalHeader()->setStretchLastSection(true);
    connect(m_overdue, &QTableView::doubleClicked, this, &BoardWindow::jumpToOverdue);
    m_tabs->addTab(m_overdue, tr("Overdue"));

    addKey(QKeySequence(Qt::ALT | Qt::Key_Left), tr("Previous"), &BoardWindow::previous);
    addKey(QKeySequence(Qt::ALT | Qt::Key_Right), tr("Next"), &BoardWindow::next);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_T), tr("Today"), &BoardWindow::today);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_1), tr("Week"), &BoardWindow::weekView);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_2), tr("Month"), &BoardWindow::monthView);
    addKey(QKeySequence(Qt::Key_F5), tr("Read again"), &BoardWindow::reload);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_M), tr("Move to the date"), &BoardWindow::moveByDate);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_E), tr("Export CSV"), &BoardWindow::exportView);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_P), tr("Print"), &BoardWindow::print);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Z), tr("Undo the last move"), &BoardWindow::undoMove);
}

// The week starts on Monday: dayOfWeek() runs from 1 to 7, so a Wednesday (3) goes back 2 days and
// a Sunday (7) goes back 6. A month starts on day 1 of the anchor's month.
QDate BoardWindow::firstDay() const
{
    if (m_span == Span::Week)
        return m_anchor.addDays(1 - m_anchor.dayOfWeek());
    return QDate(m_anchor.year(), m_anchor.month(), 1);
}

// The last day is included in the range: a week ends on the Sunday 6 days after firstDay(), a
// month on its own last date, leap years counted by daysInMonth().
QDate BoardWindow::lastDay() const
{
    if (m_span == Span::Week)
        return firstDay().addDays(6);
    return QDate(m_anchor.year(), m_anchor.month(), m_anchor.daysInMonth());
}

// An invalid day falls back to today, and the span returns to a week whatever was shown before.
void BoardWindow::showFor(const Selection& selection, QDate day)
{
    m_selection = selection;
    m_anchor = day.isValid() ? day : Clock::today();
    m_span = Span::Week;
    // show() sends no show event to a window already visible, so the read is made here; a hidden
    // window gets its read from showEvent() instead.
    if (isVisible())
        reload();
    show();
    raise();
    activateWindow();
}

// Reads at each show event, so a board opened again does not keep figures from before it was
// hidden.
void BoardWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
}

// A hidden board needs no read now, as showing it reads anyway.
void BoardWindow::dailyScheduleChanged()
{
    if (isVisible())
        reload();
}

void BoardWindow::reload()
{
    // While a read waits on its progress dialog, a second one would interleave with it: it is made afterwards.
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    readShownData();
    m_reading = false;
    // The flag is cleared before the repeat, so several requests made during one read end in a
    // single further read, which uses the anchor and span as they then stand.
    if (std::exchange(m_readAgain, false))
        reload();
}

// Reads figures and overdue work completely before touching a model. An exception or an empty
// result from either read leaves the function early, with both lists and the range label still
// matching each other.
void BoardWindow::readShownData()
{
    Dialogs::reportingErrors(this, [this] {
        LongWorkProgress progress(this, tr("Reading the board…"));
        const QDate today = Clock::today();
        // The current cell is remembered as inspector and day, not as row and column, because the
        // same position may mean another inspector or day in the new figures.
        const QModelIndex current = m_board->currentIndex();
        const QString member = current.isValid()
                                   ? m_boardModel->headerData(current.row(), Qt::Vertical, Qt::DisplayRole).toString()
                                   : QString();
        const QDate day = current.isValid() ? m_boardModel->figures().dayAt(current.column()) : QDate();
        const ReadProgress reading = [&progress](int done, int total) {
            return progress.update(done, total);
        };
        std::optional<BoardFigures> figures =
            BoardFigures::read(m_data, m_selection, firstDay(), lastDay(), today, reading);
        if (!figures)
            return;
        std::optional<OverdueWork> overdue = OverdueWork::read(m_data, m_selection, today, reading);
        if (!overdue)
            return;
        m_boardModel->setFigures(std::move(*figures), today);
        m_overdueModel->setLines(OverdueLines(std::move(*overdue)));
        m_range->setText(QStringLiteral("%1 – %2").arg(DateText::format(firstDay()), DateText::format(lastDay())));
        // The old day list belongs to the previous figures; selectCell() fills it again if the
        // remembered cell is still on the board.
        m_dayModel->setInspections({});
        if (!member.isEmpty())
            selectCell(member, day);
    });
}

// Finds the inspector's row by name and the column by counting days from the first one shown: with
// a range from Monday, Wednesday is column 2. A day outside the range, an invalid day or an
// unknown inspector changes nothing.
void BoardWindow::selectCell(const QString& member, QDate day)
{
    const BoardFigures& figures = m_boardModel->figures();
    if (day < figures.from || day > figures.to)
        return;
    for (int row = 0; row < figures.rows.size(); ++row) {
        if (figures.rows.at(row).member == member) {
            m_board->setCurrentIndex(m_boardModel->index(row, int(figures.from.daysTo(day))));
            // Called directly because setCurrentIndex() signals nothing when the index is already
            // current, and the day list may have just been emptied.
            showDay();
            return;
        }
    }
}

// Turns the current cell into an inspector and a day through the same figures the board shows,
// then reads that day's inspections. No current cell empties the list.
void BoardWindow::showDay()
{
    const QModelIndex current = m_board->currentIndex();
    if (!current.isValid()) {
        m_dayModel->setInspections({});
        return;
    }
    Dialogs::reportingErrors(this, [&] {
        const BoardFigures& figures = m_boardModel->figures();
        m_dayModel->setInspections(readBoardDay(m_data, m_selection, figures.rows.at(current.row()).member,
                                                figures.dayAt(current.column()), Clock::today()));
    });
}

// Steps the anchor, not the range. addMonths() shortens the day where needed, so March 31 becomes
// the last day of February; the month shown is right, since it depends on the year and month
// alone.
void BoardWindow::previous()
{
    m_anchor = m_span == Span::Week ? m_anchor.addDays(-7) : m_anchor.addMonths(-1);
    reload();
}

void BoardWindow::next()
{
    m_anchor = m_span == Span::Week ? m_anchor.addDays(7) : m_anchor.addMonths(1);
    reload();
}

void BoardWindow::today()
{
    m_anchor = Clock::today();
    reload();
}

// Keeps the anchor, so the week shown is the one holding the anchor day, even when coming from a
// month.
void BoardWindow::weekView()
{
    m_span = Span::Week;
    reload();
}

void BoardWindow::monthView()
{
    m_span = Span::Month;
    reload();
}

void BoardWindow::jumpToOverdue(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_overdueModel->rowCount())
        return;
    // Copied, because reload() below replaces the lines in the model.
    const OverdueLine line = m_overdueModel->lines().at(index.row());
    // The planned day comes first, then the due day; a line with neither opens the current week.
    const std::optional<QDate> day = line.planned ? line.planned : line.due;
    const QString member = line.key.member;
    m_span = Span::Week;
    m_anchor = day.value_or(Clock::today());
    m_tabs->setCurrentIndex(0);
    reload();
    // Has to follow reload(), since the cell is looked up in the figures of the new week.
    selectCell(member, m_anchor);
}

// The way both drops and typed dates take. Returns false when the planner declines or the move
// fails; the board is read again in either case.
bool BoardWindow::requestMove(const PlannedMove& move)
{
    bool moved = false;
    Dialogs::reportingErrors(this, [&] {
        // The hours come from the day list, matched by key and date text; a row not found there
        // counts as 0 hours in the capacity check.
        MilliHours hours = 0;
        for (const BoardInspection& inspection : m_dayModel->inspections()) {
            if (inspection.key == move.key && inspection.dateText == move.fromText)
                hours = inspection.hours;
        }
        const MoveConcerns concerns = BoardMoves::concernsOf(m_data, move, hours, Clock::today());
        QStringList doubts;
        if (concerns.nonWorkingDay) {
            doubts << tr("%1 is not a working day%2.")
                          .arg(DateText::format(move.to),
                               concerns.dayName.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(concerns.dayName));
        }
        if (concerns.overCapacity()) {
            doubts << tr("%1 would have %2 h booked on %3, over the %4 h available.")
                          .arg(move.key.member, BoardExport::hoursText(concerns.bookedAfter), DateText::format(move.to),
                               BoardExport::hoursText(*concerns.capacity));
        }
        // Both doubts go into one question, a line each; without doubts the move is made unasked.
        if (!doubts.isEmpty() && !Dialogs::confirm(this, doubts.join(u'\n') + u'\n' + tr("Move the row there anyway?")))
            return;
        const std::optional<QString> toText = performMove(this, m_data, move);
        if (!toText)
            return;
        moved = true;
        // Pushed after the move succeeded, so a failed one never reaches the stack. The callback
        // reads the board again itself, because undo does not pass through requestMove(), and so
        // it asks no questions either.
        m_undo->push(new MoveCommand(move, *toText, [this](const PlannedMove& back) {
            const std::optional<QString> result = performMove(this, m_data, back);
            reload();
            return result;
        }));
    });
    reload();
    return moved;
}

void BoardWindow::moveByDate()
{
    const QModelIndex row = m_day->currentIndex();
    if (!row.isValid() || row.row() >= m_dayModel->rowCount())
        return;
    const BoardInspection& inspection = m_dayModel->inspections().at(row.row());
    if (!BoardDayModel::movable(inspection)) {
        Dialogs::showNotice(this, tr("%1 / %2 is done; a done inspection stays on the day it was done.")
                                      .arg(inspection.key.equipment, inspection.key.kind));
        return;
    }
    const std::optional<QDate> to = DateText::tryParse(m_moveDate->text());
    if (!to) {
        Dialogs::showNotice(
            this, tr("\"%1\" is not a date; type the day to move the row to as yyyy/mm/dd.").arg(m_moveDate->text()));
        return;
    }
    // The move holds its own copies of key and date text, as the read at the end of requestMove()
    // empties the list that inspection refers to.
    requestMove(PlannedMove{inspection.key, inspection.dateText, *to});
}

// Does nothing on an empty stack.
void BoardWindow::undoMove()
{
    m_undo->undo();
}

// Writes what the models hold, without a new read: the overdue lines when that tab is in front,
// the board's figures otherwise.
void BoardWindow::exportView()
{
    Dialogs::reportingErrors(this, [this] {
        const bool overdue = m_tabs->currentIndex() == 1;
        const QString name = overdue ? tr("overdue-%1").arg(DateText::format(Clock::today()))
                                     : tr("board-%1-%2").arg(DateText::format(firstDay()), DateText::format(lastDay()));
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString path = OutputDialogs::chooseExportFile(
            this, QStringLiteral("匯出 CSV"),
            QDir(folder).filePath(QString(name).replace(u'/', u'-') + QStringLiteral(".csv")));
        if (path.isEmpty())
            return;
        OutputFile file(path);
        file.write([&](QIODevice& device) {
            if (overdue)
                BoardExport::writeOverdue(m_overdueModel->lines(), device);
            else
                BoardExport::writeFigures(m_boardModel->figures(), device);
        });
        // Reached when the writer returned without throwing; a cancelled file choice has left
        // earlier.
        file.commit();
    });
}

// The board part prints the figures on screen, while the inspectors' sheets are read now for the
// same range and selection.
void BoardWindow::print()
{
    Dialogs::reportingErrors(this, [this] {
        const QList<InspectorSheet> sheets = InspectorSheets::read(m_data, m_selection, firstDay(), lastDay());
        // An empty filter means no restriction, so the heading prints the word for "all" in its
        // place.
        const auto chosen = [](const QString& value) {
            return value.isEmpty() ? QStringLiteral("全部") : value;
        };
        // BoardPrinter keeps a reference to the figures, not a copy, so the model's figures and
        // this object must both last until the preview returns.
        const BoardPrinter printout(
            m_boardModel->figures(), sheets,
            QStringLiteral("人員帳號：%1　設備代號：%2　檢查項目：%3")
                .arg(chosen(m_selection.member), chosen(m_selection.equipment), chosen(m_selection.kind)),
            m_rocYears->isChecked() ? PrintedYears::RepublicOfChina : PrintedYears::Western);
        QPrinter printer(QPrinter::HighResolution);
        GridPrinter::setUp(printer, QStringLiteral("計畫看板 %1").arg(DateText::format(firstDay())));
        // Set after setUp(), so landscape holds whatever the common setup chose.
        printer.setPageOrientation(QPageLayout::Landscape);
        OutputDialogs::previewPrintout(this, printer, [&](QPrinter& target) { printout.print(target); });
    });
}
