#include "DataModule.h"
#include "WindowFixture.h"
#include "WindowTests.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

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

    // Types into a cell of the daily grid and leaves the editor, as a user does; the editor hands its text to the
    // model from the event loop, so this waits until the model holds it.
    void typeInto(const QModelIndex& index, const QString& text)
    {
        grid()->setFocus();
        grid()->setCurrentIndex(index);
        QTest::keyClicks(grid(), text.left(1));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid());
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(index.data().toString(), text);
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>(QDate(2011, 5, 1));
        TestDatabases& db = m_fixture->db;
        db.addResponsibility("m1", "E1", "W", 7);
        db.addResponsibility("m2", "E2", "W", 7);
        db.addDaily("m1", "E1", "W", "2011/05/02"); // done: a result on the same day
        db.addDaily("m1", "E1", "W", "2011/05/09"); // planned: the result is on another day
        db.addDaily("m1", "", "W", "2011/05/02");   // no equipment: ordinary colours
        db.addDaily("m2", "E2", "W", "2011/04/30"); // before the range
        db.addResult("m1", "E1", "W", "2011-05-02");
        db.addResult("m1", "", "W", "2011-05-02");
    }
    void cleanup() { m_fixture.reset(); }

    void theActivationShowsTheRangeAndTheQueryTheSelection()
    {
        QVERIFY(m_fixture->showAndActivate());
        QCOMPARE(m_fixture->gridRows("DBGrid2"),
                 (QStringList{"m1|E1|W|2011/05/02", "m1||W|2011/05/02", "m1|E1|W|2011/05/09"}));
        m_fixture->db.addDaily("m2", "E2", "W", "2011/05/20");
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
        m_fixture->db.addDaily("m1", "E1", "W", "2011/05/0x"); // within the range as text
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
        QCOMPARE(m_fixture->db.dailyRows().at(1), QString("m1|E1|W|2011/05/09"));
        click("Button5");
        QCOMPARE(m_fixture->db.dailyRows().at(1), QString("m1|E1|W|2011/05/10"));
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
        typeInto(cell(before, 0), "m9");
        typeInto(cell(before, 3), "2011/05/20");
        grid()->setCurrentIndex(cell(0, 0));
        QVERIFY(m_fixture->db.dailyRows().contains("m9|||2011/05/20"));
        QVERIFY(m_fixture->errors.isEmpty());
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
        QCOMPARE(m_fixture->db.dailyRows().size(), remaining);
        QCOMPARE(m_fixture->find<QWidget>("Edit1")->property("text").toString(), QString("2011/05/01"));
    }

    // A row that cannot be stored keeps the cursor and its typed values; leaving it again tries again.
    void aRowThatCannotBeStoredKeepsTheCursor()
    {
        m_fixture->busyTimeoutMs = 200;
        QVERIFY(m_fixture->showAndActivate());
        DataSource& daily = m_fixture->window().data().DataSource6;
        typeInto(cell(0, 0), "changed");
        QTRY_VERIFY(daily.isEditing());
        Database other(m_fixture->db.aliases().standard1);
        WindowFixture::lockTable(other, "Check_Daily");
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(m_fixture->errors.size(), 1);
        QVERIFY2(m_fixture->errors.first().contains("The row was not stored"), qPrintable(m_fixture->errors.first()));
        QCOMPARE(grid()->currentIndex().row(), 0);
        QVERIFY(daily.isEditing());
        QCOMPARE(daily.data(daily.index(0, 0)).toString(), QString("changed"));
        other.execute("COMMIT");
        QCOMPARE(m_fixture->db.dailyRows().first(), QString("m1|E1|W|2011/05/02"));

        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(m_fixture->errors.size(), 1);
        QCOMPARE(grid()->currentIndex().row(), 1);
        QVERIFY(!daily.isEditing());
        QCOMPARE(m_fixture->db.dailyRows().first(), QString("changed|E1|W|2011/05/02"));
    }

    // A result recorded meanwhile turns its row red at the next query: nothing remembered hides it.
    void theQueryShowsAResultRecordedMeanwhile()
    {
        QVERIFY(m_fixture->showAndActivate());
        const QStringList shown = m_fixture->gridRows("DBGrid2");
        const int row = int(shown.indexOf("m1|E1|W|2011/05/09"));
        QVERIFY(row >= 0);
        QVERIFY(cellShowsColour(grid(), cell(row, 0), kBlue));
        m_fixture->db.addResult("m1", "E1", "W", "2011-05-09");
        click("Button5");
        QVERIFY(cellShowsColour(grid(), cell(row, 0), kRed));
    }

    void closingDropsAPendingEdit()
    {
        QVERIFY(m_fixture->showAndActivate());
        typeInto(cell(0, 0), "changed");
        // The edit has reached the view and waits there to be stored.
        DataSource& daily = m_fixture->window().data().DataSource6;
        QTRY_VERIFY(daily.isEditing());
        QCOMPARE(daily.data(daily.index(0, 0)).toString(), QString("changed"));
        QVERIFY(m_fixture->window().close());
        QCOMPARE(m_fixture->db.dailyRows().first(), QString("m1|E1|W|2011/05/02"));
        QVERIFY(m_fixture->errors.isEmpty());
    }
};

std::unique_ptr<QObject> createDailyGridTests()
{
    return std::make_unique<TestDailyGrid>();
}

#include "TestDailyGrid.moc"
