#include "DataModule.h"
#include "TestRegistry.h"
#include "WindowFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

Q_DECLARE_METATYPE(Dialogs::StoreChoice)

namespace {
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Whether any pixel of the cell's text is close to the colour.
bool cellShowsColour(QTableView* grid, const QModelIndex& cell, const QColor& colour)
{
    const QImage image = grid->viewport()->grab(grid->visualRect(cell)).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 60 && std::abs(pixel.green() - colour.green()) < 60 &&
                std::abs(pixel.blue() - colour.blue()) < 60)
                return true;
        }
    }
    return false;
}
} // namespace

class TestDailyGrid : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;

    QTableView* grid() { return m_fixture->find<QTableView>("DBGrid2"); }
    void click(const char* button) { QTest::mouseClick(m_fixture->find<QPushButton>(button), Qt::LeftButton); }
    QModelIndex cell(int row, int column) { return grid()->model()->index(row, column); }

    // Types into a cell of the daily grid and leaves the editor with Enter, as a user does; the editor hands its text
    // to the model from the event loop, so this waits until the model holds it. Without Enter the editor stays open.
    void typeInto(const QModelIndex& index, const QString& text, bool enter = true)
    {
        grid()->setFocus();
        grid()->setCurrentIndex(index);
        QTest::keyClicks(grid(), text.left(1));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid());
        QTest::keyClicks(editor, text.mid(1));
        if (!enter)
            return;
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(index.data().toString(), text);
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>(QDate(2011, 5, 1));
        TestDatabases& db = m_fixture->db;
        db.rows().addResponsibility("m1", "E1", "W", 7);
        db.rows().addResponsibility("m2", "E2", "W", 7);
        db.rows().addDaily("m1", "E1", "W", "2011/05/02"); // done: a result on the same day
        db.rows().addDaily("m1", "E1", "W", "2011/05/09"); // planned: the result is on another day
        db.rows().addDaily("m1", "", "W", "2011/05/02");   // no equipment: ordinary colours
        db.rows().addDaily("m2", "E2", "W", "2011/04/30"); // before the range
        db.rows().addResult("m1", "E1", "W", "2011-05-02");
        db.rows().addResult("m1", "", "W", "2011-05-02");
    }
    void cleanup() { m_fixture.reset(); }

    void theActivationShowsTheRangeAndTheQueryTheSelection()
    {
        QVERIFY(m_fixture->showAndActivate());
        QCOMPARE(m_fixture->gridRows("DBGrid2"),
                 (QStringList{"m1|E1|W|2011/05/02", "m1||W|2011/05/02", "m1|E1|W|2011/05/09"}));
        m_fixture->db.rows().addDaily("m2", "E2", "W", "2011/05/20");
        auto* members = m_fixture->find<QComboBox>("DBLookupComboBox1");
        members->setFocus();
        QTest::keyClicks(members, "m2");
        click("Button5");
        QCOMPARE(m_fixture->gridRows("DBGrid2"), QStringList{"m2|E2|W|2011/05/20"});
    }

    void doneRowsAreRedPlannedBlue()
    {
        QVERIFY(m_fixture->showAndActivate());
        TForm1& window = m_fixture->window();
        QCOMPARE(window.DBGrid2DrawColumnCell(cell(0, 0)), std::optional<QColor>(kRed));
        QCOMPARE(window.DBGrid2DrawColumnCell(cell(1, 2)), std::optional<QColor>());
        QCOMPARE(window.DBGrid2DrawColumnCell(cell(2, 3)), std::optional<QColor>(kBlue));
        // What the grid paints: every data cell of the row in its colour, whatever the cell's state.
        grid()->setCurrentIndex(cell(0, 1));
        QVERIFY(cellShowsColour(grid(), cell(0, 1), kRed));
        QVERIFY(cellShowsColour(grid(), cell(0, 3), kRed));
        QVERIFY(cellShowsColour(grid(), cell(2, 0), kBlue));
        QVERIFY(!cellShowsColour(grid(), cell(1, 0), kRed));
        QVERIFY(!cellShowsColour(grid(), cell(1, 0), kBlue));
    }

    // A typed date that is no date leaves the row blue and raises nothing while the grid paints.
    void aRowWhoseDateIsNoDateStaysBlue()
    {
        m_fixture->db.rows().addDaily("m1", "E1", "W", "2011/05/0x"); // within the range as text
        QVERIFY(m_fixture->showAndActivate());
        const QStringList shown = m_fixture->gridRows("DBGrid2");
        const int row = int(shown.indexOf("m1|E1|W|2011/05/0x"));
        QVERIFY(row >= 0);
        QCOMPARE(m_fixture->window().DBGrid2DrawColumnCell(cell(row, 0)), std::optional<QColor>(kBlue));
        grid()->viewport()->grab();
        QVERIFY(m_fixture->errors.isEmpty());
    }

    void anEditIsStoredByTheNextQuery()
    {
        QVERIFY(m_fixture->showAndActivate());
        typeInto(cell(2, 3), "2011/05/10");
        QCOMPARE(m_fixture->db.rows().inDaily().at(1), QString("m1|E1|W|2011/05/09"));
        click("Button5");
        QCOMPARE(m_fixture->db.rows().inDaily().at(1), QString("m1|E1|W|2011/05/10"));
        QVERIFY(m_fixture->gridRows("DBGrid2").contains("m1|E1|W|2011/05/10"));
    }

    // Insert adds a row; left unchanged it goes again, typed into it is stored when the user moves on.
    void addingRows()
    {
        QVERIFY(m_fixture->showAndActivate());
        const int before = m_fixture->gridRows("DBGrid2").size();
        grid()->setFocus();
        grid()->setCurrentIndex(cell(0, 0));
        QTest::keyClick(grid(), Qt::Key_Insert);
        QCOMPARE(grid()->model()->rowCount(), before + 1);
        QTest::keyClick(grid(), Qt::Key_Up);
        QCOMPARE(grid()->model()->rowCount(), before);

        grid()->setCurrentIndex(cell(before - 1, 0));
        QTest::keyClick(grid(), Qt::Key_Down); // past the last row
        QCOMPARE(grid()->model()->rowCount(), before + 1);
        typeInto(cell(before, 0), "m2");
        typeInto(cell(before, 3), "2011/05/20");
        grid()->setCurrentIndex(cell(0, 0));
        QVERIFY(m_fixture->db.rows().inDaily().contains("m2|||2011/05/20"));
        QVERIFY(m_fixture->errors.isEmpty());
    }

    // A row typed by hand is stored only when it is sound: its date a calendar day, stored in the table's own form
    // so that the daily query finds it, its member, equipment and kind from their lists. Any other row keeps its
    // edit and the cursor, and the message names the value and the list.
    void aTypedRowIsStoredOnlyWhenSound_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("problem"); // empty: the row is stored
        QTest::addColumn<QString>("stored");
        QTest::newRow("no such month") << 3 << "2011/13/40"
                                       << "The date \"2011/13/40\" is not a date"
                                       << "";
        QTest::newRow("no date at all") << 3 << "soon"
                                        << "The date \"soon\" is not a date"
                                        << "";
        QTest::newRow("ISO date") << 3 << "2011-05-20"
                                  << ""
                                  << "m1|E1|W|2011/05/20";
        QTest::newRow("unpadded date") << 3 << "2011/5/3"
                                       << ""
                                       << "m1|E1|W|2011/05/03";
        QTest::newRow("unknown member") << 0 << "chen_typo"
                                        << "The member \"chen_typo\" is not in the list of members (Check_Member)"
                                        << "";
        QTest::newRow("unknown equipment")
            << 1 << "EQ-999"
            << "The equipment \"EQ-999\" is not in the list of equipment (Check_Equipment)"
            << "";
        QTest::newRow("unknown kind") << 2 << "Q9"
                                      << "The kind \"Q9\" is not in the list of kinds (Check_Kind)"
                                      << "";
        QTest::newRow("a listed member") << 0 << "m2"
                                         << ""
                                         << "m2|E1|W|2011/05/02";
    }
    void aTypedRowIsStoredOnlyWhenSound()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, problem);
        QFETCH(QString, stored);
        QVERIFY(m_fixture->showAndActivate());
        DataSource& daily = m_fixture->window().data().DataSource6;
        const QString before = m_fixture->db.rows().inDaily().first();
        QCOMPARE(m_fixture->gridRows("DBGrid2").first(), before);
        typeInto(cell(0, column), typed);
        QTest::keyClick(grid(), Qt::Key_Down);
        if (!problem.isEmpty()) {
            QCOMPARE(m_fixture->errors.size(), 1);
            QVERIFY2(m_fixture->errors.first().contains("The row was not stored") &&
                         m_fixture->errors.first().contains(problem),
                     qPrintable(m_fixture->errors.first()));
            QCOMPARE(grid()->currentIndex().row(), 0);
            QVERIFY(daily.isEditing());
            QCOMPARE(cell(0, column).data().toString(), typed);
            QCOMPARE(m_fixture->db.rows().inDaily().first(), before);
            // The other ways of storing the row meet the same check.
            click("Button5");
            QCOMPARE(m_fixture->errors.size(), 2);
            QVERIFY2(m_fixture->errors.last().contains(problem), qPrintable(m_fixture->errors.last()));
            QCOMPARE(m_fixture->db.rows().inDaily().first(), before);
            return;
        }
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        QVERIFY(!daily.isEditing());
        QCOMPARE(m_fixture->db.rows().inDaily().first(), stored);
        click("Button5");
        QVERIFY(m_fixture->gridRows("DBGrid2").contains(stored));
    }

    // A new row needs its date; once it has one, it is stored in the table's own form.
    void aNewRowIsStoredOnceItHasADate()
    {
        QVERIFY(m_fixture->showAndActivate());
        const int rows = grid()->model()->rowCount();
        grid()->setFocus();
        grid()->setCurrentIndex(cell(rows - 1, 0));
        QTest::keyClick(grid(), Qt::Key_Insert);
        typeInto(cell(rows, 0), "m2");
        QTest::keyClick(grid(), Qt::Key_Up);
        QCOMPARE(m_fixture->errors.size(), 1);
        QVERIFY2(m_fixture->errors.first().contains("The row has no date"), qPrintable(m_fixture->errors.first()));
        QCOMPARE(grid()->currentIndex().row(), rows);
        typeInto(cell(rows, 3), "2011-5-20");
        QTest::keyClick(grid(), Qt::Key_Up);
        QCOMPARE(m_fixture->errors.size(), 1);
        QVERIFY(m_fixture->db.rows().inDaily().contains("m2|||2011/05/20"));
    }

    // While a member, equipment or kind is typed, the cell offers the matching entries of its list.
    void typingAnIdentifierOffersItsList_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("member") << 0 << "m" << QStringList{"m1", "m2"};
        QTest::newRow("equipment, any letter case") << 1 << "e" << QStringList{"E1", "E2"};
        QTest::newRow("kind") << 2 << "W" << QStringList{"W"};
    }
    void typingAnIdentifierOffersItsList()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        QVERIFY(m_fixture->showAndActivate());
        typeInto(cell(0, column), typed, false);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && editor->completer());
        QTRY_VERIFY(editor->completer()->popup()->isVisible());
        QStringList shown;
        QAbstractItemModel* completions = editor->completer()->completionModel();
        for (int row = 0; row < completions->rowCount(); ++row)
            shown << completions->index(row, 0).data().toString();
        QCOMPARE(shown, offered);
        // Picked from the list with the keys, the value reaches the row.
        QAbstractItemView* popup = editor->completer()->popup();
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_COMPARE(cell(0, column).data().toString(), offered.first());
    }

    void theDateOffersNoList()
    {
        QVERIFY(m_fixture->showAndActivate());
        typeInto(cell(0, 3), "2", false);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QVERIFY(!editor->completer());
    }

    void deletingARowAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("remaining");
        QTest::newRow("cancel keeps the row") << false << 4;
        QTest::newRow("OK deletes it") << true << 3;
    }
    void deletingARowAsksFirst()
    {
        QFETCH(bool, answer);
        QFETCH(int, remaining);
        QVERIFY(m_fixture->showAndActivate());
        m_fixture->answer = answer;
        grid()->setFocus();
        grid()->setCurrentIndex(cell(2, 1));
        QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_fixture->questions, QStringList{"Delete record?"});
        QCOMPARE(m_fixture->db.rows().inDaily().size(), remaining);
        QCOMPARE(m_fixture->find<QWidget>("Edit1")->property("text").toString(), QString("2011/05/01"));
    }

    // A row that cannot be stored keeps the cursor and its typed values; leaving it again tries again.
    void aRowThatCannotBeStoredKeepsTheCursor()
    {
        m_fixture->busyTimeoutMs = 200;
        QVERIFY(m_fixture->showAndActivate());
        DataSource& daily = m_fixture->window().data().DataSource6;
        typeInto(cell(0, 0), "m2");
        QTRY_VERIFY(daily.isEditing());
        Database other(m_fixture->db.aliases().standard1);
        WindowFixture::lockTable(other, "Check_Daily");
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(m_fixture->errors.size(), 1);
        QVERIFY2(m_fixture->errors.first().contains("The row was not stored"), qPrintable(m_fixture->errors.first()));
        QCOMPARE(grid()->currentIndex().row(), 0);
        QVERIFY(daily.isEditing());
        QCOMPARE(daily.data(daily.index(0, 0)).toString(), QString("m2"));
        other.execute("COMMIT");
        QCOMPARE(m_fixture->db.rows().inDaily().first(), QString("m1|E1|W|2011/05/02"));

        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(m_fixture->errors.size(), 1);
        QCOMPARE(grid()->currentIndex().row(), 1);
        QVERIFY(!daily.isEditing());
        QCOMPARE(m_fixture->db.rows().inDaily().first(), QString("m2|E1|W|2011/05/02"));
    }

    // A result recorded meanwhile turns its row red at the next query: nothing remembered hides it.
    void theQueryShowsAResultRecordedMeanwhile()
    {
        QVERIFY(m_fixture->showAndActivate());
        const QStringList shown = m_fixture->gridRows("DBGrid2");
        const int row = int(shown.indexOf("m1|E1|W|2011/05/09"));
        QVERIFY(row >= 0);
        QVERIFY(cellShowsColour(grid(), cell(row, 0), kBlue));
        m_fixture->db.rows().addResult("m1", "E1", "W", "2011-05-09");
        click("Button5");
        QVERIFY(cellShowsColour(grid(), cell(row, 0), kRed));
    }

    // Closing with a row changed and not stored asks whether to store it, drop it or keep the window open; a row
    // that cannot be stored keeps the window open. Nothing changed, nothing is asked.
    void closingWithAChangedRowAsks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<Dialogs::StoreChoice>("choice");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("stored");
        const QString before = "m1|E1|W|2011/05/02";
        const QString after = "m1|E1|W|2011/05/03";
        QTest::newRow("store") << "2011/05/03" << true << Dialogs::StoreChoice::Store << true << after;
        QTest::newRow("store what is still being typed")
            << "2011/05/03" << false << Dialogs::StoreChoice::Store << true << after;
        QTest::newRow("discard") << "2011/05/03" << true << Dialogs::StoreChoice::Discard << true << before;
        QTest::newRow("keep the window open")
            << "2011/05/03" << true << Dialogs::StoreChoice::KeepOpen << false << before;
        QTest::newRow("a row that cannot be stored")
            << "2011/02/30" << true << Dialogs::StoreChoice::Store << false << before;
        QTest::newRow("nothing typed") << "" << true << Dialogs::StoreChoice::KeepOpen << true << before;
    }
    void closingWithAChangedRowAsks()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(Dialogs::StoreChoice, choice);
        QFETCH(bool, closed);
        QFETCH(QString, stored);
        QVERIFY(m_fixture->showAndActivate());
        if (!typed.isEmpty())
            typeInto(cell(0, 3), typed, enter);
        m_fixture->storeChoice = choice;
        QCOMPARE(m_fixture->window().close(), closed);
        QCOMPARE(m_fixture->questions.size(), typed.isEmpty() ? 0 : 1);
        if (!typed.isEmpty())
            QVERIFY2(m_fixture->questions.first().contains("not stored"), qPrintable(m_fixture->questions.first()));
        QCOMPARE(m_fixture->db.rows().inDaily().first(), stored);
        QCOMPARE(m_fixture->window().isVisible(), !closed);
        if (closed)
            return;
        DataSource& daily = m_fixture->window().data().DataSource6;
        QVERIFY(daily.isEditing());
        QCOMPARE(daily.data(daily.index(0, 3)).toString(), typed);
        if (choice == Dialogs::StoreChoice::Store) {
            QCOMPARE(m_fixture->errors.size(), 1);
            QVERIFY2(m_fixture->errors.first().contains("\"2011/02/30\" is not a date"),
                     qPrintable(m_fixture->errors.first()));
        }
    }
};

REGISTER_TEST(TestDailyGrid)

#include "TestDailyGrid.moc"
