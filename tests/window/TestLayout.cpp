/*
 * Compares the planner window's geometry, stacking, fonts, colours, grid columns, background
 * picture and Tab order with fixed expected values. Tests look controls up by object name through
 * the WindowFixture, then read their Qt properties. The repeated checks are table-driven: a slot
 * ending in _data fills the rows, and the slot of the same name fetches one row per run. Tests
 * that need a calendar call openCalendars() first, and those that need focus or an open list call
 * showAndActivate() first.
 */
#include "Fonts.h"
#include "TestRegistry.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextLayout>

namespace {
// Compared by exact equality, so a shade merely close to blue counts as not blue.
const QColor kBlue(0, 0, 255);

// Gives the caption of a label or button and an empty string for anything else. Rows for combo
// boxes, edits, grids and calendars therefore compare empty with empty and say nothing about what
// those controls contain.
QString textOf(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return {};
}
} // namespace

// QTest runs init() and cleanup() around every data row, not only around every function, so a
// calendar opened or a font enlarged in one row cannot reach the next.
class TestLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;

private slots:
    void init() { m_fixture = std::make_unique<WindowFixture>(); }
    // Ends the old fixture before the next begins. Left to the assignment in init(), the new
    // fixture would be built while the old one still existed, because make_unique finishes before
    // the pointer lets go of its previous object.
    void cleanup() { m_fixture.reset(); }

    void theWindowIsFixedAndCaptioned()
    {
        TForm1& window = m_fixture->window();
        QCOMPARE(window.windowTitle(), QString("檢查預定排程"));
        QCOMPARE(window.size(), QSize(636, 483));
        // Equal limits are what stop the user from resizing the window; the size check alone would
        // also pass for a resizable one.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // The inner parentheses matter: without them the negation would apply to flags before the
        // mask does.
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    void eachControlStandsInItsPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // Larger than the window on purpose of the expected layout: 641 by 489 against 636 by 483,
        // so the window cuts off 5 pixels at the right and 6 at the bottom.
        QTest::newRow("Image1") << "Image1" << QRect(0, 0, 641, 489) << "";
        QTest::newRow("Label4") << "Label4" << QRect(8, 16, 70, 13) << "人員帳號：";
        QTest::newRow("Label1") << "Label1" << QRect(184, 12, 70, 13) << "設備代號：";
        QTest::newRow("Label2") << "Label2" << QRect(408, 12, 70, 13) << "項目代號：";
        QTest::newRow("Label3") << "Label3" << QRect(8, 44, 70, 13) << "檢查日期：";
        QTest::newRow("Label5") << "Label5" << QRect(232, 44, 14, 13) << "To";
        QTest::newRow("DBLookupComboBox1") << "DBLookupComboBox1" << QRect(80, 8, 105, 21) << "";
        QTest::newRow("DBGrid1") << "DBGrid1" << QRect(8, 112, 305, 353) << "";
        QTest::newRow("Button1") << "Button1" << QRect(24, 72, 57, 33) << "預排";
        QTest::newRow("Button2") << "Button2" << QRect(128, 72, 57, 33) << "儲存";
        QTest::newRow("DBLookupComboBox2") << "DBLookupComboBox2" << QRect(256, 8, 145, 21) << "";
        QTest::newRow("DBLookupComboBox3") << "DBLookupComboBox3" << QRect(480, 8, 145, 21) << "";
        QTest::newRow("Edit1") << "Edit1" << QRect(80, 40, 121, 21) << "";
        // Overlaps Edit1 by one pixel: the edit covers x 80 to 200 and the button starts at 200.
        // Button4 meets Edit2 in the same way at 376.
        QTest::newRow("Button3") << "Button3" << QRect(200, 40, 17, 25) << "..";
        QTest::newRow("MonthCalendar1") << "MonthCalendar1" << QRect(56, 64, 267, 154) << "";
        QTest::newRow("Edit2") << "Edit2" << QRect(256, 40, 121, 21) << "";
        QTest::newRow("Button4") << "Button4" << QRect(376, 40, 17, 25) << "..";
        // The same rectangle as MonthCalendar1, so only the stacking order decides which one is
        // seen when both are open.
        QTest::newRow("MonthCalendar2") << "MonthCalendar2" << QRect(56, 64, 267, 154) << "";
        QTest::newRow("Button5") << "Button5" << QRect(440, 72, 75, 33) << "日程查詢";
        // Ends at y 112 + 353 = 465, one pixel short of StatusText, which starts at 466 and with
        // its 17 pixels reaches the window's height of 483.
        QTest::newRow("DBGrid2") << "DBGrid2" << QRect(328, 112, 305, 353) << "";
        // In the strip below both grids, where no other control stands; empty until a command reports.
        QTest::newRow("StatusText") << "StatusText" << QRect(8, 466, 625, 17) << "";
    }
    void eachControlStandsInItsPlace()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        // Must come before the lookup, since a calendar is made only when first shown and two of
        // the rows name one.
        m_fixture->openCalendars();
        auto* control = m_fixture->find<QWidget>(qPrintable(name));
        QVERIFY2(control, qPrintable(name));
        // A widget's geometry is relative to its parent, so the rectangles are window coordinates
        // only if this holds.
        QCOMPARE(control->parentWidget(), &m_fixture->window());
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(textOf(control), text);
    }

    // Later controls lie on top: the calendars cover the left grid and the buttons, the second above the first. A
    // calendar made when first shown takes the place it has among the others.
    void controlsAreStackedBackToFront()
    {
        m_fixture->openCalendars();
        QStringList order;
        // Qt keeps child widgets in this list in stacking order, the bottom one first, and raising
        // or lowering a widget moves it here. Children that are not widgets have no place in the
        // stack and are skipped.
        for (QObject* child : m_fixture->window().children()) {
            if (child->isWidgetType())
                order << child->objectName();
        }
        // Of the controls listed after MonthCalendar1, only MonthCalendar2 overlaps it: the
        // calendar spans x 56 to 322 and y 64 to 217, while DBGrid2, for instance, starts at x
        // 328.
        QCOMPARE(order, (QStringList{"Image1",
                                     "Label4",
                                     "Label1",
                                     "Label2",
                                     "Label3",
                                     "Label5",
                                     "DBLookupComboBox1",
                                     "DBGrid1",
                                     "Button1",
                                     "Button2",
                                     "DBLookupComboBox2",
                                     "DBLookupComboBox3",
                                     "Edit1",
                                     "Button3",
                                     "MonthCalendar1",
                                     "Edit2",
                                     "Button4",
                                     "MonthCalendar2",
                                     "Button5",
                                     "DBGrid2",
                                     "StatusText"}));
    }

    void fontsAndColoursAreAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("blue");
        for (const char* label : {"Label1", "Label2", "Label3", "Label4", "Label5"})
            QTest::newRow(label) << label << "標楷體" << 13 << false;
        for (const char* button : {"Button1", "Button2", "Button5"})
            QTest::newRow(button) << button << "標楷體" << 13 << false;
        for (const char* input : {"DBLookupComboBox1", "DBLookupComboBox2", "DBLookupComboBox3", "Edit1", "Edit2"})
            QTest::newRow(input) << input << "標楷體" << 13 << true;
        QTest::newRow("Button3") << "Button3"
                                 << "MS Sans Serif" << 11 << false;
        QTest::newRow("Button4") << "Button4"
                                 << "MS Sans Serif" << 11 << false;
        QTest::newRow("DBGrid1") << "DBGrid1"
                                 << "MS Sans Serif" << 11 << true;
        // Not blue in its palette: the colours of done and planned rows are chosen cell by cell,
        // as TestDailyGrid checks.
        QTest::newRow("DBGrid2") << "DBGrid2"
                                 << "MS Sans Serif" << 11 << false;
    }
    void fontsAndColoursAreAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, blue);
        auto* control = m_fixture->find<QWidget>(qPrintable(name));
        // The family asked for, not the face found, so this passes on a machine without that font.
        // Taking value(0) gives an empty string for an empty list, which fails the comparison
        // instead of asserting.
        QCOMPARE(control->font().families().value(0), family);
        // A font sized in points reports -1 here, so this also proves that the size is set in
        // pixels.
        QCOMPARE(control->font().pixelSize(), pixels);
        const QPalette& palette = control->palette();
        const QPalette::ColorRole role = qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)
                                             ? QPalette::WindowText
                                             : QPalette::Text;
        // The group is named because the date boxes are disabled, and a lookup by role alone would
        // read their disabled colour. The comparison works both ways: a row marked false fails if
        // its control is blue.
        QCOMPARE(palette.color(QPalette::Active, role) == kBlue, blue);
    }

    // Without the Windows face, the Kai captions must still come out in a Kai face.
    void theCaptionsFindAKaiFace()
    {
        // QFontInfo tells which face was matched, where QFont only repeats the request.
        const QFontInfo resolved(m_fixture->find<QWidget>("Label4")->font());
        QVERIFY2(resolved.family().contains("Kai", Qt::CaseInsensitive) || resolved.family() == "標楷體",
                 qPrintable(resolved.family()));
    }

    // The window names the Windows families as aliases of the faces standing in for them: the faces must stay the
    // ones Qt finds without the aliases, and the fonts keep their Windows names.
    void theStandInsAreTheFacesFoundWithoutThem()
    {
        // Both faces are noted before nameStandIns() is called here, so that the same requests can
        // be resolved again afterwards and compared.
        const QString kai = QFontInfo(Fonts::kai()).family();
        const QString sans = QFontInfo(Fonts::sans()).family();
        Fonts::nameStandIns();
        QCOMPARE(QFontInfo(Fonts::kai()).family(), kai);
        QCOMPARE(QFontInfo(Fonts::sans()).family(), sans);
        QCOMPARE(QFontInfo(m_fixture->find<QWidget>("Label4")->font()).family(), kai);
        QCOMPARE(Fonts::kai().families().value(0), QString("標楷體"));
        QCOMPARE(Fonts::sans().families().value(0), QString("MS Sans Serif"));
    }

    // Han text in the sans face (the grids' titles and cells) comes out in the Kai face the captions use, with
    // Taiwan's glyph forms, not in whichever Chinese face fontconfig sorts first.
    void hanTextInTheSansFaceUsesTheCaptionsFace()
    {
        QTextLayout layout(QStringLiteral("檢查日期"), Fonts::sans());
        // A layout has no glyph runs until a line has been created between beginLayout() and
        // endLayout().
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // A run holds glyphs of a single font, so one run means that all four characters came from
        // the same face; a fallback for just one of them would add a run. It also ensures that
        // first() has an element to return.
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().rawFont().familyName(), QFontInfo(Fonts::kai()).family());
    }

    // A selector's list is built when it first opens, and opens in the selector's font and colours.
    void theSelectorsListsOpenInTheirFont_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"DBLookupComboBox1", "DBLookupComboBox2", "DBLookupComboBox3"})
            QTest::newRow(name) << name;
    }
    void theSelectorsListsOpenInTheirFont()
    {
        QFETCH(QString, name);
        auto* selector = m_fixture->find<QComboBox>(qPrintable(name));
        QVERIFY(m_fixture->showAndActivate());
        // Has to stand before the call to view(), which builds the list itself if there is none
        // yet.
        QVERIFY(!selector->findChild<QAbstractItemView*>());
        selector->showPopup();
        QAbstractItemView* list = selector->view();
        QCOMPARE(list->font(), selector->font());
        QCOMPARE(list->font().families().value(0), QString("標楷體"));
        QCOMPARE(list->palette().color(QPalette::Active, QPalette::Text), kBlue);
        selector->hidePopup();
        // A font set later reaches a list already built, as it would without the deferral.
        QFont larger = selector->font();
        // Differs from the designed 13 pixels, so a list that missed the change cannot pass.
        larger.setPixelSize(20);
        selector->setFont(larger);
        QCOMPARE(list->font().pixelSize(), 20);
    }

    void theGridsHaveTheirColumns_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("widths");
        const QStringList titles{"人員帳號", "設備代號", "檢查項目", "檢查日期"};
        QTest::newRow("pre-schedule") << "DBGrid1" << titles << QList<int>{65, 70, 68, 65};
        QTest::newRow("daily schedule") << "DBGrid2" << titles << QList<int>{63, 68, 72};
    }
    void theGridsHaveTheirColumns()
    {
        QFETCH(QString, grid);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, widths);
        auto* view = m_fixture->find<QTableView>(qPrintable(grid));
        QCOMPARE(view->model()->columnCount(), 4);
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(view->model()->headerData(column, Qt::Horizontal).toString(), titles.at(column));
            QVERIFY(!view->isColumnHidden(column));
            // The daily schedule gives only three widths, so its column 3 is passed over here.
            // That width depends on the font and is checked in theDailyDateColumnFitsItsText().
            if (column < widths.size())
                QCOMPARE(view->columnWidth(column), widths.at(column));
        }
        QHeaderView* header = view->horizontalHeader();
        QCOMPARE(header->font().families().value(0), QString("MS Sans Serif"));
        QCOMPARE(header->font().pixelSize(), 11);
        // DBGrid1 has blue text, and its titles must not take that colour over.
        QVERIFY(header->palette().color(QPalette::Active, QPalette::ButtonText) != kBlue);
    }

    // The daily grid's date column is as wide as ten digits of its font, and never narrower than its title.
    void theDailyDateColumnFitsItsText()
    {
        auto* view = m_fixture->find<QTableView>("DBGrid2");
        // A date such as 2011/05/02 has ten characters, and the slashes are counted as digits.
        // With digits 6 pixels wide this gives 10 * 6 + 4 = 64, which is the expected width unless
        // the title needs more.
        const int digits = 10 * QFontMetrics(view->font()).horizontalAdvance(u'0') + 4;
        const int title = QFontMetrics(view->horizontalHeader()->font()).horizontalAdvance("檢查日期") + 4;
        QCOMPARE(view->columnWidth(3), std::max(digits, title));
    }

    void onlyTheDailyGridEdits()
    {
        QCOMPARE(m_fixture->find<QTableView>("DBGrid1")->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Tests one trigger among possibly several. typeInto() in TestDailyGrid relies on it, as
        // its first key press has to open the editor.
        QVERIFY(m_fixture->find<QTableView>("DBGrid2")->editTriggers() & QAbstractItemView::AnyKeyPressed);
    }

    // Unscaled from its top-left corner, clipped to the control: the pixels of the picture as its JPEG decodes.
    void theBackgroundIsShownAtItsNaturalSize()
    {
        auto* image = m_fixture->find<QLabel>("Image1");
        const QImage picture(PLANNER_SOURCE_DIR "/assets/background.jpg");
        // An image that failed to load is 0 by 0, so a missing picture is caught here.
        QCOMPARE(picture.size(), QSize(1024, 768));
        QVERIFY(!image->hasScaledContents());
        QCOMPARE(image->alignment(), Qt::AlignLeft | Qt::AlignTop);
        // Images of different formats never compare equal, so both sides are brought to the same
        // one. The label's pixmap must already be cut to the label's size: the full 1024 by 768
        // picture would fail against the 641 by 489 copy.
        const QImage shown = image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, picture.copy(QRect(QPoint(0, 0), image->size())).convertToFormat(QImage::Format_RGB32));
    }

    void theInputsAskForAnInputMethod()
    {
        m_fixture->openCalendars();
        for (const char* name : {"DBLookupComboBox1", "DBLookupComboBox2", "DBLookupComboBox3", "Edit1", "Edit2",
                                 "MonthCalendar1", "MonthCalendar2", "DBGrid1", "DBGrid2"})
            QVERIFY2(m_fixture->find<QWidget>(name)->testAttribute(Qt::WA_InputMethodEnabled), name);
    }

    // Tab passes the disabled date boxes and the calendars by; an empty grid lets Tab through.
    void tabCyclesThroughTheTenControls()
    {
        // Without an active window there is no focus widget to send the keys to.
        QVERIFY(m_fixture->showAndActivate());
        QCOMPARE(QApplication::focusWidget(), m_fixture->find<QWidget>("DBGrid1"));
        QStringList visited;
        // Ten presses make one full round: starting from DBGrid1, the last one must land on
        // DBGrid1 again.
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // Focus may rest on a widget inside a control, so this climbs to the window's direct
            // child, which carries the expected name. Focus outside the window ends in null and is
            // recorded as an empty name.
            while (focus && focus->parentWidget() != &m_fixture->window())
                focus = focus->parentWidget();
            visited << (focus ? focus->objectName() : QString());
        }
        QCOMPARE(visited, (QStringList{"Button1", "DBLookupComboBox1", "Button2", "DBLookupComboBox2",
                                       "DBLookupComboBox3", "Button3", "Button4", "Button5", "DBGrid2", "DBGrid1"}));
    }
};

REGISTER_TEST(TestLayout)

#include "TestLayout.moc"
