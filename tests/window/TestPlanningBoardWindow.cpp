/*
 * Drives the planning board of a real main window with simulated keys, clicks and drags, and
 * checks its texts, models, database rows, files and pixels. The tests share one WindowFixture,
 * which holds the window, a test database and the errors, notices and questions recorded; init()
 * builds it afresh before a test and cleanup() drops it. Within a test, openBoard() comes first,
 * because the helpers find the board through the main window and dereference it. Then clickCell()
 * fills the day's list that detailRows() and dragDetailRow() read. Expected values rest on the
 * rows init() writes around Wednesday 2026/12/16.
 */
#include "BoardModel.h"
#include "BoardWindow.h"
#include "DataGrid.h"
#include "LongWorkProgress.h"
#include "OutputDialogs.h"
#include "RowColours.h"
#include "TestRegistry.h"
#include "WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>

// Counts the events of a type that reach a widget while a condition holds.
class EventCounter : public QObject
{
public:
    EventCounter(QEvent::Type type, std::function<bool()> condition)
        : m_type(type)
        , m_condition(std::move(condition))
    {
    }
    // Installed on the watched widget, this sees an event before the widget does.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The condition is asked at the moment of delivery and only for the wanted type, so a
        // paint before or after the watched period is not counted.
        if (event->type() == m_type && m_condition())
            ++count;
        // False passes the event on, so that counting a paint does not suppress it.
        return false;
    }
    int count = 0;

private:
    QEvent::Type m_type;
    std::function<bool()> m_condition;
};

class TestPlanningBoardWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;

    // Looked up anew on each call; null until a board exists.
    BoardWindow* board() { return m_fixture->window().findChild<BoardWindow*>("BoardWindow"); }
    template <typename Widget> Widget* onBoard(const char* name) { return board()->findChild<Widget*>(name); }
    QString range() { return onBoard<QLabel>("rangeLabel")->text(); }

    // Returns null when no board appears or when it is not exposed or active in time, so callers
    // wrap it in QVERIFY. A second call with the board already open goes the same way and brings
    // it back to the front.
    BoardWindow* openBoard()
    {
        QTest::keyClick(&m_fixture->window(), Qt::Key_B, Qt::ControlModifier);
        BoardWindow* opened = board();
        if (opened && !QTest::qWaitForWindowExposed(opened))
            return nullptr;
        if (opened) {
            // key() sends to the focused widget, so the board has to be the active window before
            // any shortcut is tried.
            opened->activateWindow();
            if (!QTest::qWaitForWindowActive(opened))
                return nullptr;
        }
        return opened;
    }
    void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The focused widget gets the key as it would from a keyboard; the board itself stands in
        // when nothing has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : board();
        QTest::keyClick(target, Qt::Key(keyCode), modifiers);
    }
    // Clicks the cell of an inspector's day.
    void clickCell(const QString& member, const QDate& day)
    {
        auto* view = onBoard<QTableView>("board");
        const auto* model = static_cast<const BoardModel*>(view->model());
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->figures().rows.at(row).member != member)
                continue;
            // Columns count days from the first day shown: with the week starting 2026/12/14, the
            // 17th is column 3. The day must therefore lie in the range on view.
            const QModelIndex cell = model->index(row, int(model->figures().from.daysTo(day)));
            // The cell has to be inside the viewport, or the centre computed next is no place a
            // mouse could click.
            view->scrollTo(cell);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
            return;
        }
        // QFAIL records the failure but leaves only this helper; the calling test runs on.
        QFAIL(qPrintable("no row for " + member));
    }
    // Presses the mouse on a row of the day's list and moves it past the drag distance, as a user starts a drag.
    // The offscreen platform ends a drag at once, so the data the drag carried is handed back (nothing when no drag
    // started); dropOnCell() then gives it to the board as a drop does.
    std::unique_ptr<QMimeData> dragDetailRow(int row)
    {
        auto* detail = onBoard<QTableView>("dayDetail");
        const QPoint from = detail->visualRect(detail->model()->index(row, 0)).center();
        QTest::mousePress(detail->viewport(), Qt::LeftButton, {}, from);
        // Four pixels more than the drag distance, so that already the first move is far enough
        // from the press.
        const QPoint away(QApplication::startDragDistance() + 4, 0);
        // Two moves are needed: an item view goes into its dragging state on the first and starts
        // the drag on the next.
        for (const QPoint& to : {from + away, from + 2 * away}) {
            // The left button is given as held, since a move without it is mere hovering and
            // starts no drag.
            QMouseEvent move(QEvent::MouseMove, to, detail->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(detail->viewport(), &move);
        }
        QTest::mouseRelease(detail->viewport(), Qt::LeftButton, {}, from + 2 * away);
        // The view is the parent of the QDrag it starts, which makes the finished drag findable
        // here. None means that the row refused to be dragged.
        const QDrag* drag = detail->findChild<QDrag*>();
        if (!drag || !drag->mimeData())
            return nullptr;
        // The mime data belongs to the QDrag and goes with it, so every format is copied before
        // the drag is deleted.
        auto copy = std::make_unique<QMimeData>();
        for (const QString& format : drag->mimeData()->formats())
            copy->setData(format, drag->mimeData()->data(format));
        // Removed at once, or the next call could find this old drag and report one that never
        // started.
        delete drag;
        return copy;
    }
    // Drags data over the centre of an inspector's day and drops it there, through the board's own drag and drop
    // handling; false when the board refused it over that day (then nothing is dropped).
    bool dropOnCell(const QMimeData& data, const QString& member, QDate day)
    {
        auto* view = onBoard<QTableView>("board");
        const auto* model = static_cast<const BoardModel*>(view->model());
        int row = 0;
        while (row < model->rowCount() && model->figures().rows.at(row).member != member)
            ++row;
        // The inspector must have a row and the day must be on view, as the drop point comes from
        // this cell.
        const QModelIndex cell = model->index(row, int(model->figures().from.daysTo(day)));
        const QPoint at = view->visualRect(cell).center();
        // Qt's order for a drag is kept: enter, then move, then either drop or leave. The same
        // data and point go through all of them.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent over(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &over);
        // The view answers for the cell under the pointer by accepting or ignoring the move event,
        // and this is where a refusal shows.
        if (!over.isAccepted()) {
            // A refused drag still has to end, so that the view gives up its dragging state before
            // the next attempt.
            QDragLeaveEvent leave;
            QApplication::sendEvent(view->viewport(), &leave);
            return false;
        }
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &drop);
        return true;
    }
    // Joins the first five columns of each listed row, giving for example
    // "E1|W|1|planned|2026/12/21": equipment, item, hours, state and due date.
    QStringList detailRows()
    {
        QStringList rows;
        const QAbstractItemModel* model = onBoard<QTableView>("dayDetail")->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList fields;
            for (int column = 0; column < 5; ++column)
                fields << model->index(row, column).data().toString();
            rows << fields.join(u'|');
        }
        return rows;
    }

private slots:
    void init()
    {
        // A Wednesday in mid-week leaves days before and after it in the same week, so missed and
        // planned rows are on view together.
        m_fixture = std::make_unique<WindowFixture>(QDate(2026, 12, 16));
        FixtureRows& rows = m_fixture->db.rows();
        Database& shared = m_fixture->db.shared();
        rows.inOneTransaction([&] {
            rows.addResponsibility("m1", "E1", "W", 7);
            rows.addResponsibility("m1", "E2", "M", 30);
            rows.addResponsibility("m2", "E5", "M", 30);
            // An M inspection takes 2 hours and m1 has 4 a day. On 2026/12/17 m1 has a W of 1 hour
            // and an M of 2, so 3 of 4 hours are planned.
            rows.setKindHours("M", 2);
            rows.setCapacity("m1", 4);
            rows.addCalendarDay("2026/12/18", false, "測試假日");
            // Matches the daily row of the same day below, which makes that one done. E1 is on a
            // 7-day interval, so it is next due on 2026/12/21.
            rows.addResult("m1", "E1", "W", shared.storedDate(QDate(2026, 12, 14)), 1);
            rows.addResult("m1", "E9", "M", shared.storedDate(QDate(2026, 12, 16)), 5);
            rows.addDaily("m1", "E1", "W", "2026/12/14");
            // The day before the start date and without a result: this is the missed row that
            // several tests look for.
            rows.addDaily("m1", "E2", "M", "2026/12/15");
            rows.addDaily("m1", "E1", "W", "2026/12/17");
            rows.addDaily("m1", "E2", "M", "2026/12/17");
            rows.addDaily("m2", "E5", "M", "2026/12/16");
        });
        QVERIFY(m_fixture->showAndActivate());
    }
    void cleanup()
    {
        // This setting is static and outlives the fixture, so a test that lowered it to 0 must not
        // pass that on to the next.
        LongWorkProgress::setShowAfter(std::chrono::milliseconds(500));
        // The responders capture local variables of their test by reference, and those are gone by
        // now; the responder must not be called again.
        OutputDialogs::setResponder(std::nullopt);
        m_fixture.reset();
    }

    // Ctrl+B and the grids' menus open one board on the week of the start date; the keys move through the weeks.
    void opensOnTheWeekAndFollowsTheKeys()
    {
        for (const char* grid : {"DBGrid1", "DBGrid2"}) {
            QStringList texts;
            for (const QAction* action : m_fixture->find<QTableView>(grid)->actions())
                texts << action->text();
            QVERIFY(texts.contains("計畫看板…"));
        }
        QVERIFY(openBoard());
        QVERIFY(board()->isVisible());
        QCOMPARE(range(), QString("2026/12/14 – 2026/12/20"));
        auto* view = onBoard<QTableView>("board");
        // Column 2 is Wednesday the 16th, the start date, marked with a dot; column 4 is the
        // holiday on the 18th.
        QCOMPARE(view->model()->headerData(2, Qt::Horizontal).toString(), QString("12/16 (三) ●"));
        QCOMPARE(view->model()->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("測試假日"));
        QCOMPARE(view->model()->headerData(0, Qt::Vertical).toString(), QString("m1"));

        // Asking again must reuse the open board, so the count below stays at one.
        QVERIFY(openBoard());
        QCOMPARE(m_fixture->window().findChildren<BoardWindow*>().size(), 1);

        // The steps build on each other. Ctrl+2 turns the week of the 21st into December,
        // Alt+Right goes on to January, Ctrl+T returns to the start date but keeps the month view,
        // and Ctrl+1 then shows the week of the 16th.
        const QList<std::tuple<int, Qt::KeyboardModifiers, QString>> steps{
            {Qt::Key_Right, Qt::AltModifier, "2026/12/21 – 2026/12/27"},
            {Qt::Key_2, Qt::ControlModifier, "2026/12/01 – 2026/12/31"},
            {Qt::Key_Right, Qt::AltModifier, "2027/01/01 – 2027/01/31"},
            {Qt::Key_T, Qt::ControlModifier, "2026/12/01 – 2026/12/31"},
            {Qt::Key_1, Qt::ControlModifier, "2026/12/14 – 2026/12/20"},
            {Qt::Key_Left, Qt::AltModifier, "2026/12/07 – 2026/12/13"},
        };
        for (const auto& [keyCode, modifiers, expected] : steps) {
            key(keyCode, modifiers);
            QCOMPARE(range(), expected);
        }
        QVERIFY(m_fixture->errors.isEmpty());
    }

    // A click on a day lists its inspections; F5 shows what another desktop changed.
    void aDayInDetailAndReadingAgain()
    {
        QVERIFY(openBoard());
        clickCell("m1", QDate(2026, 12, 17));
        // E1 was last done on 2026/12/14 and is due 7 days later, on the 21st. E2 has no result,
        // so there is no date to count from.
        QCOMPARE(detailRows(), (QStringList{"E1|W|1|planned|2026/12/21", "E2|M|2|planned|never done"}));
        clickCell("m1", QDate(2026, 12, 15));
        QCOMPARE(detailRows(), (QStringList{"E2|M|2|planned, not done|never done"}));
        // Written straight to the database, so the board hears nothing of it until it reads again.
        m_fixture->db.rows().addDaily("m2", "E5", "M", "2026/12/17");
        // Row 1 is m2 and column 3 is the 17th. After F5 the index is fetched anew, because a
        // plain QModelIndex is not to be kept across a change of the model.
        const QModelIndex cell = onBoard<QTableView>("board")->model()->index(1, 3);
        QVERIFY(cell.data().toString().startsWith("planned 0,"));
        key(Qt::Key_F5);
        QVERIFY(onBoard<QTableView>("board")->model()->index(1, 3).data().toString().startsWith("planned 1,"));
    }

    // A long read shows its progress, and the board repaints meanwhile; a cancelled read leaves it as it was.
    void repaintsWhileItReads_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("read to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    void repaintsWhileItReads()
    {
        QFETCH(bool, cancel);
        QVERIFY(openBoard());
        QAbstractItemModel* overdue = onBoard<QTableView>("overdueList")->model();
        // Watches the overdue model for the rest of the test and fails it if the model breaks the
        // rules of Qt's item models while it is being refilled or the read is cancelled.
        const QAbstractItemModelTester checked(overdue, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int linesBefore = overdue->rowCount();
        // Three more missed rows, which a read to the end shows.
        FixtureRows& rows = m_fixture->db.rows();
        rows.inOneTransaction([&] {
            // All three dates lie before the start date and have no result, so each adds one
            // overdue line.
            for (const char* date : {"2026/08/10", "2026/09/10", "2026/10/10"})
                rows.addDaily("m2", "E5", "M", date);
        });
        QWidget* grid = onBoard<QTableView>("board")->viewport();
        const auto progressShown = [&] {
            const QList<QProgressDialog*> dialogs = board()->findChildren<QProgressDialog*>();
            return std::any_of(dialogs.cbegin(), dialogs.cend(),
                               [](const QProgressDialog* d) { return d->isVisible(); });
        };
        EventCounter paints(QEvent::Paint, progressShown);
        grid->installEventFilter(&paints);
        // With no delay the progress dialog appears however short the read is.
        LongWorkProgress::setShowAfter(std::chrono::milliseconds(0));
        bool seenReading = false;
        // Queued before the key press, this can run only when events are processed. It finds the
        // dialog visible only if the read itself lets events through; after the read seenReading
        // would stay false.
        QTimer::singleShot(0, this, [&] {
            seenReading = progressShown();
            // Asks for a repaint in the middle of the read; the counter takes it only if it
            // arrives while the dialog is still up.
            grid->update();
            for (auto* dialog : board()->findChildren<QProgressDialog*>()) {
                if (cancel)
                    dialog->cancel();
            }
        });
        key(Qt::Key_F5);
        QVERIFY(seenReading);
        QVERIFY(!progressShown());
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        // A cancelled read must not leave part of the new rows: the list has either its old length
        // or exactly three more.
        QCOMPARE(overdue->rowCount(), cancel ? linesBefore : linesBefore + 3);
        // Asked only of the full read, as a cancelled one may close its dialog before the repaint
        // is delivered.
        if (!cancel)
            QVERIFY(paints.count > 0);
    }

    // Saving in the main window shows on the open board at once.
    void aSaveInTheMainWindowShowsOnTheBoard()
    {
        QVERIFY(openBoard());
        // This row is in the pre-schedule and not yet in the daily schedule, so the board goes on
        // saying "planned 0" until the save.
        m_fixture->db.rows().addSchedule("m2", "E5", "M", "2026/12/17");
        const auto planned = [&] {
            // The text before the first comma of the cell, which is the planned count.
            return onBoard<QTableView>("board")->model()->index(1, 3).data().toString().section(u',', 0, 0);
        };
        QCOMPARE(planned(), QString("planned 0"));
        QTest::mouseClick(m_fixture->find<QPushButton>("Button2"), Qt::LeftButton);
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        QCOMPARE(planned(), QString("planned 1"));
    }

    // The rendered week shows done, planned and late in their colours and the holiday shaded.
    void aRenderedWeekShowsItsColours()
    {
        // The README's picture is this board in the planners' language, saved where the variable says.
        const QString picture = qEnvironmentVariable("PLANNER_BOARD_PICTURE");
        // Lives to the end of the function, so that the language holds both while the board is
        // opened and when the picture is taken.
        std::optional<TraditionalChinese> chinese;
        if (!picture.isEmpty())
            chinese.emplace();
        QVERIFY(openBoard());
        const QImage image = onBoard<QTableView>("board")->viewport()->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            // The mask drops the alpha byte, 0xFFFF0000 becoming 0xFF0000, so that pixels and
            // expected colours are compared by red, green and blue alone.
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y) & 0xFFFFFF);
        }
        // The colours come from the functions the program defines them in, so a changed palette
        // needs no change here. Matches are exact: blended edge pixels of the text do not count.
        const QList<std::pair<const char*, QColor>> expected{
            {"done", *fontColourOf(DailyRowState::Done)},
            {"planned", *fontColourOf(DailyRowState::Planned)},
            {"late", lateColour()},
            {"holiday", nonWorkingDayShade()},
            {"full day", *loadColour(DayLoad::Over)},
        };
        for (const auto& [what, colour] : expected)
            QVERIFY2(colours.contains(colour.rgb() & 0xFFFFFF), what);
        if (!picture.isEmpty()) {
            // Done after the colours were checked; the picture then also shows a filled day list.
            clickCell("m1", QDate(2026, 12, 17));
            QVERIFY(board()->grab().save(picture));
        }
    }

    // A planned row moves by a date and Ctrl+M, back with Ctrl+Z; a done row stays; a holiday is asked about.
    void movingByKeyAndUndoing()
    {
        QVERIFY(openBoard());
        clickCell("m1", QDate(2026, 12, 17));
        auto* detail = onBoard<QTableView>("dayDetail");
        // Row 0 is E1, the W inspection. Ctrl+M moves the current row, so it has to be set after
        // the click has filled the list.
        detail->setCurrentIndex(detail->model()->index(0, 0));
        QTest::keyClicks(onBoard<QLineEdit>("moveDate"), "2026/12/21");
        key(Qt::Key_M, Qt::ControlModifier);
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        // Both halves are checked, the new day present and the old one gone, so neither a copy nor
        // a loss passes for a move.
        QVERIFY(m_fixture->db.rows().inDaily().contains(entry("m1", "E1", "W", "2026/12/21")));
        QVERIFY(!m_fixture->db.rows().inDaily().contains(entry("m1", "E1", "W", "2026/12/17")));
        key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(m_fixture->db.rows().inDaily().contains(entry("m1", "E1", "W", "2026/12/17")));
        QVERIFY(!m_fixture->db.rows().inDaily().contains(entry("m1", "E1", "W", "2026/12/21")));

        // Onto the holiday: asked first, and left where it was when the planner says no.
        const QStringList before = m_fixture->db.rows().inDaily();
        m_fixture->answer = false;
        clickCell("m1", QDate(2026, 12, 17));
        detail->setCurrentIndex(detail->model()->index(0, 0));
        // setText() replaces what the field still holds, where typed keys could be added to it.
        onBoard<QLineEdit>("moveDate")->setText("2026/12/18");
        key(Qt::Key_M, Qt::ControlModifier);
        // Exactly one question also shows that the earlier move to Monday the 21st asked nothing.
        QCOMPARE(m_fixture->questions.size(), 1);
        QVERIFY2(m_fixture->questions.first().contains("測試假日"), qPrintable(m_fixture->questions.first()));
        QCOMPARE(m_fixture->db.rows().inDaily(), before);

        // A done row does not move.
        clickCell("m1", QDate(2026, 12, 14));
        detail->setCurrentIndex(detail->model()->index(0, 0));
        onBoard<QLineEdit>("moveDate")->setText("2026/12/16");
        key(Qt::Key_M, Qt::ControlModifier);
        // The refusal is told as a notice, not recorded as an error.
        QCOMPARE(m_fixture->notices.size(), 1);
        QCOMPARE(m_fixture->db.rows().inDaily(), before);
    }

    // A row dragged from the day's list with the mouse and dropped on another day of its inspector moves; on another
    // inspector's row the board refuses it; a done row cannot be dragged at all.
    void draggingARowWithTheMouse()
    {
        QVERIFY(openBoard());
        clickCell("m1", QDate(2026, 12, 15));
        std::unique_ptr<QMimeData> dragged = dragDetailRow(0);
        QVERIFY(dragged);
        // The same data is offered to m2 first and then to m1, so the refusal can only come from
        // the inspector's row and not from the data.
        QVERIFY(!dropOnCell(*dragged, "m2", QDate(2026, 12, 16)));
        QVERIFY(!m_fixture->db.rows().inDaily().contains(entry("m1", "E2", "M", "2026/12/16")));
        QVERIFY(dropOnCell(*dragged, "m1", QDate(2026, 12, 16)));
        QVERIFY(m_fixture->db.rows().inDaily().contains(entry("m1", "E2", "M", "2026/12/16")));
        QVERIFY(!m_fixture->db.rows().inDaily().contains(entry("m1", "E2", "M", "2026/12/15")));

        clickCell("m1", QDate(2026, 12, 14));
        // Makes sure that the row is done before the drag is tried, so that the missing drag below
        // has that reason.
        QCOMPARE(detailRows().value(0).section(u'|', 3, 3), QString("done"));
        QVERIFY(!dragDetailRow(0));
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
    }

    // Another desktop saving holds the lock: the move says so and the row stays.
    void aMoveDuringAnotherSave()
    {
        // Destroyed first on purpose: a plain assignment would build the new fixture while the old
        // window and database still existed.
        m_fixture.reset();
        m_fixture = std::make_unique<WindowFixture>(QDate(2026, 12, 16));
        // The move waits this long for the lock before it gives up; a short time keeps the test
        // quick.
        m_fixture->busyTimeoutMs = 200;
        // The only daily row in the new database, which lets the last check compare the whole
        // table.
        m_fixture->db.rows().addDaily("m1", "E1", "W", "2026/12/17");
        QVERIFY(m_fixture->showAndActivate());
        QVERIFY(openBoard());
        // A second connection to the same database plays the other desktop.
        Database other(m_fixture->db.aliases().standard1);
        WindowFixture::holdSavingLock(other);
        auto* model = static_cast<BoardModel*>(onBoard<QTableView>("board")->model());
        std::unique_ptr<QMimeData> drag(BoardModel::moveData({"m1", "E1", "W"}, "2026/12/17"));
        // Called directly, without mouse events. Row and column -1 with a valid parent are Qt's
        // way of saying that the drop is on that cell, here m1 on Monday the 14th.
        model->dropMimeData(drag.get(), Qt::MoveAction, -1, -1, model->index(0, 0));
        // Ends the other desktop's transaction and releases the lock before the rows are read
        // back.
        other.execute("COMMIT");
        QCOMPARE(m_fixture->errors.size(), 1);
        QVERIFY2(m_fixture->errors.first().contains("not moved"), qPrintable(m_fixture->errors.first()));
        QCOMPARE(m_fixture->db.rows().inDaily(), QStringList{entry("m1", "E1", "W", "2026/12/17")});
    }

    // Ctrl+P goes through the print preview: the view, then a sheet per inspector.
    void printingTheWeekAndTheSheets()
    {
        const QString pdf = m_fixture->db.folder() + "/board.pdf";
        int printed = 0;
        // The first responder, for file names, stays empty as only printing is used. The second
        // sends the printout to a PDF file and returns true to accept the dialog.
        OutputDialogs::setResponder(OutputDialogs::Responder{{}, [&](QPrinter& printer) {
                                                                 ++printed;
                                                                 printer.setOutputFormat(QPrinter::PdfFormat);
                                                                 printer.setOutputFileName(pdf);
                                                                 return true;
                                                             }});
        QVERIFY(openBoard());
        key(Qt::Key_P, Qt::ControlModifier);
        // One dialog for the whole command: the view and the inspectors' sheets go into the same
        // printout.
        QCOMPARE(printed, 1);
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
    }

    // Ctrl+E writes the week, one line per inspector and day; the overdue tab's double-click jumps to its day.
    void exportAndTheOverdueList()
    {
        const QString path = m_fixture->db.folder() + "/board.csv";
        OutputDialogs::setResponder(OutputDialogs::Responder{[&](const QString&) { return path; }, {}});
        QVERIFY(openBoard());
        key(Qt::Key_E, Qt::ControlModifier);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lines end in CR LF, so splitting at the line feed leaves a carriage return on each: it
        // is trimmed off the heading and spelled out in the row looked for below.
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The three leading bytes are the UTF-8 byte order mark.
        QCOMPARE(lines.first().trimmed(),
                 QByteArray("\xEF\xBB\xBF人員帳號,日期,預定,完成,逾期未完成,預定工時,可用工時"));
        // On the 17th m1 has 2 planned, 0 done and 0 overdue, with 1 + 2 = 3 hours planned of 4
        // available.
        QVERIFY(lines.contains("m1,2026/12/17,2,0,0,3,4\r"));

        onBoard<QTabWidget>("boardTabs")->setCurrentIndex(1);
        auto* overdue = onBoard<QTableView>("overdueList");
        QVERIFY(overdue->model()->rowCount() > 0);
        int missed = -1;
        for (int row = 0; row < overdue->model()->rowCount(); ++row) {
            // Column 6 holds the planned day; the row wanted is E2's of the 15th.
            if (overdue->model()->index(row, 6).data().toString() == "2026/12/15")
                missed = row;
        }
        QVERIFY(missed >= 0);
        // The tab was hidden until now, and a cell has a usable place on screen only once its view
        // is shown.
        QTRY_VERIFY(overdue->isVisible());
        overdue->scrollTo(overdue->model()->index(missed, 1));
        const QRect cell = overdue->visualRect(overdue->model()->index(missed, 1));
        QVERIFY(cell.isValid());
        // A double-click is a click and then the double-click, as a mouse sends them.
        QTest::mouseClick(overdue->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(overdue->viewport(), Qt::LeftButton, {}, cell.center());
        // The jump goes back to the first tab, shows the week of the missed day and selects that
        // day, so its list is filled without a click.
        QCOMPARE(onBoard<QTabWidget>("boardTabs")->currentIndex(), 0);
        QCOMPARE(range(), QString("2026/12/14 – 2026/12/20"));
        QCOMPARE(detailRows(), (QStringList{"E2|M|2|planned, not done|never done"}));
    }
};

REGISTER_TEST(TestPlanningBoardWindow)

#include "TestPlanningBoardWindow.moc"
