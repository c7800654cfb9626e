#include "CsvRecords.h"
#include "OutputDialogs.h"
#include "TestRegistry.h"
#include "Translations.h"
#include "WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTranslator>

namespace {

// What a PDF reader finds in the file: its text, line by line, with runs of spaces made one.
QStringList pdfLines(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\n')) {
        const QString simplified = line.simplified();
        if (!simplified.isEmpty())
            lines << simplified;
    }
    return lines;
}

// The first page of a PDF as an image, as a viewer shows it.
QImage pdfFirstPage(const QString& path)
{
    const QString prefix = path + QStringLiteral("-page");
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-singlefile"),
                    QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), path,
                    prefix});
    if (!pdftoppm.waitForFinished(30000) || pdftoppm.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

int pixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) < 60 && std::abs(pixel.green() - colour.green()) < 60 &&
                     std::abs(pixel.blue() - colour.blue()) < 60;
        }
    }
    return count;
}

} // namespace

class TestPrintExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;
    QString m_exportPath;
    QString m_pdfPath;
    int m_printed = 0;
    QString m_proposedName; // the printout's name, which the print dialog proposes for a PDF file

    QTableView* grid(const char* name) { return m_fixture->find<QTableView>(name); }

    // The command as a planner gives it: the grid has the focus, then the shortcut.
    void press(const char* gridName, Qt::Key key)
    {
        QTableView* view = grid(gridName);
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClick(view, key, Qt::ControlModifier);
    }

    // The texts the window would show under a locale, as the program installs them.
    static void speak(const QString& locale)
    {
        Translations::install(QLocale(locale), Translations::folders(PLANNER_BINARY_FOLDER));
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>(QDate(2011, 5, 1));
        TestDatabases& db = m_fixture->db;
        db.rows().addDaily("m1", "E1", "W", "2011/05/09"); // planned: its result is on another day
        db.rows().addDaily("m1", "E1", "W", "2011/05/02"); // done
        db.rows().addDaily("陳建宏", "鍋爐, \"甲\"", "W", "2011/05/02");
        db.rows().addDaily("m2", "E2", "W", "2011/04/30"); // before the range
        db.rows().addResult("m1", "E1", "W", "2011-05-02");
        db.rows().addSchedule("m3", "E3", "M", "2011/05/20");
        db.rows().addSchedule("m3", "E4", "M", "2011/05/03");
        m_exportPath = db.folder() + "/export.csv";
        m_pdfPath = db.folder() + "/printout.pdf";
        m_printed = 0;
        OutputDialogs::setResponder(OutputDialogs::Responder{[this](const QString&) { return m_exportPath; },
                                                             [this](QPrinter& printer) {
                                                                 ++m_printed;
                                                                 m_proposedName = printer.docName();
                                                                 printer.setOutputFormat(QPrinter::PdfFormat);
                                                                 printer.setOutputFileName(m_pdfPath);
                                                                 return true;
                                                             }});
        QVERIFY(m_fixture->showAndActivate());
    }
    void cleanup()
    {
        OutputDialogs::setResponder(std::nullopt);
        m_fixture.reset();
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
    }

    void eachGridOffersPrintAndExport_data()
    {
        QTest::addColumn<QString>("gridName");
        QTest::newRow("pre-schedule") << "DBGrid1";
        QTest::newRow("daily schedule") << "DBGrid2";
    }
    void eachGridOffersPrintAndExport()
    {
        QFETCH(QString, gridName);
        QTableView* view = grid(qPrintable(gridName));
        QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
        QStringList offered;
        for (const QAction* action : view->actions())
            offered << action->text() + u' ' + action->shortcut().toString(QKeySequence::PortableText);
        QCOMPARE(offered, (QStringList{"列印… Ctrl+P", "匯出 CSV… Ctrl+E"}));
    }

    // Ctrl+E writes what each grid shows: the daily view in date order with a column saying which are done, the
    // pre-schedule in its own order.
    // The state column is in the planner's language: Chinese under zh_TW, English under an English locale.
    void ctrlEExportsTheGridWithTheFocus_data()
    {
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::newRow("daily schedule") << "DBGrid2"
                                        << "zh_TW"
                                        << QList<QStringList>{{"人員帳號", "設備代號", "檢查項目", "檢查日期", "狀態"},
                                                              {"m1", "E1", "W", "2011/05/02", "完成"},
                                                              {"陳建宏", "鍋爐, \"甲\"", "W", "2011/05/02", "預定"},
                                                              {"m1", "E1", "W", "2011/05/09", "預定"}};
        QTest::newRow("daily schedule, English locale")
            << "DBGrid2"
            << "en_US"
            << QList<QStringList>{{"人員帳號", "設備代號", "檢查項目", "檢查日期", "Status"},
                                  {"m1", "E1", "W", "2011/05/02", "done"},
                                  {"陳建宏", "鍋爐, \"甲\"", "W", "2011/05/02", "planned"},
                                  {"m1", "E1", "W", "2011/05/09", "planned"}};
        QTest::newRow("pre-schedule") << "DBGrid1"
                                      << "zh_TW"
                                      << QList<QStringList>{
                                             {"人員帳號", "設備代號", "檢查項目", "檢查日期", "應檢日期", "排定原因"},
                                             {"m3", "E3", "M", "2011/05/20", "", ""},
                                             {"m3", "E4", "M", "2011/05/03", "", ""}};
    }
    void ctrlEExportsTheGridWithTheFocus()
    {
        QFETCH(QString, gridName);
        QFETCH(QString, locale);
        QFETCH(QList<QStringList>, records);
        speak(locale);
        press(qPrintable(gridName), Qt::Key_E);
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        QCOMPARE(csvRecordsOf(m_exportPath), records);
        // Said below the grids, in the planner's language, with no box to close.
        const QString said = locale == "zh_TW" ? QStringLiteral("匯出：已將 %1 筆 寫入 %2。")
                                               : QStringLiteral("匯出: %1 rows written to %2.");
        QCOMPARE(m_fixture->find<QLabel>("StatusText")->toolTip(), said.arg(records.size() - 1).arg(m_exportPath));
        QVERIFY(m_fixture->notices.isEmpty());
    }

    // The name proposed for a PDF file is one every file system takes: the range's slashes would make it a path
    // into folders that do not exist.
    void thePrintoutsNameIsAValidFileName()
    {
        press("DBGrid2", Qt::Key_P);
        QCOMPARE(m_printed, 1);
        QCOMPARE(m_proposedName, QString("檢查日程 2011-05-01 – 2011-05-31"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(m_fixture->db.folder()).filePath(m_proposedName + ".pdf"));
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        painter.end();
        QVERIFY(QFileInfo(printer.outputFileName()).size() > 0);
    }

    // Ctrl+P on the daily grid prints the preview's printout, here to a PDF file: the title with the range, each
    // day's heading with its count, the rows, the page number, done rows in red and planned ones in blue.
    void ctrlPPrintsTheDailyViewInItsColours()
    {
        speak("zh_TW");
        press("DBGrid2", Qt::Key_P);
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        QCOMPARE(m_printed, 1);
        const QStringList lines = pdfLines(m_pdfPath);
        QVERIFY2(lines.size() >= 7, qPrintable(lines.join('\n')));
        QCOMPARE(lines.at(0), QString("檢查日程 2011/05/01 – 2011/05/31"));
        QCOMPARE(lines.at(1), QString("人員帳號：全部 設備代號：全部 檢查項目：全部 共 3 筆"));
        const QStringList body = lines.mid(2);
        QCOMPARE(body, (QStringList{"人員帳號 設備代號 檢查項目 檢查日期 狀態", "2011/05/02 共 2 筆",
                                    "m1 E1 W 2011/05/02 完成", "陳建宏 鍋爐, \"甲\" W 2011/05/02 預定",
                                    "2011/05/09 共 1 筆", "m1 E1 W 2011/05/09 預定", "第 1 頁，共 1 頁"}));
        const QImage page = pdfFirstPage(m_pdfPath);
        QVERIFY(!page.isNull());
        QVERIFY(pixelsOf(page, QColor(255, 0, 0)) > 20);
        QVERIFY(pixelsOf(page, QColor(0, 0, 255)) > 20);
    }

    // A row that 預排 placed keeps why it stands there: its tooltip tells the whole trail, and its printout and
    // export add the due date and the moves; the printout's title names the run's range and selection.
    void aPreScheduledRowSaysWhyItStandsThere()
    {
        TestDatabases& db = m_fixture->db;
        db.rows().addCalendarDay("2011/05/02", false, "測試假日");
        db.rows().addResponsibility("m5", "E5", "K", 7);
        db.rows().addResult("m5", "E5", "K", db.shared().storedDate(QDate(2011, 4, 25)));
        speak("zh_TW");
        m_fixture->find<QLineEdit>("Edit1")->setText("2011/05/01");
        m_fixture->find<QLineEdit>("Edit2")->setText("2011/05/10");
        QTest::mouseClick(m_fixture->find<QWidget>("Button1"), Qt::LeftButton);
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        QTableView* view = grid("DBGrid1");
        QCOMPARE(m_fixture->gridRows("DBGrid1"), (QStringList{"m5|E5|K|2011/05/03", "m5|E5|K|2011/05/10"}));
        QCOMPARE(
            view->model()->index(0, 1).data(Qt::ToolTipRole).toString(),
            QString(
                "上次完成 2011/04/25；每 7 天一次。\n應檢日期 2011/05/02。\n2011/05/02 測試假日。\n排在 2011/05/03。"));
        QCOMPARE(view->model()->index(1, 0).data(Qt::ToolTipRole).toString().split('\n').size(), 3);

        press("DBGrid1", Qt::Key_E);
        const QList<QStringList> records = csvRecordsOf(m_exportPath);
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(0).mid(4), (QStringList{"應檢日期", "排定原因"}));
        QCOMPARE(records.at(1).mid(3, 2), (QStringList{"2011/05/03", "2011/05/02"}));
        QCOMPARE(records.at(1).at(5), QString("2011/05/02 測試假日。"));
        QCOMPARE(records.at(2).mid(3), (QStringList{"2011/05/10", "2011/05/10", ""}));

        press("DBGrid1", Qt::Key_P);
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        const QStringList lines = pdfLines(m_pdfPath);
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join('\n')));
        QCOMPARE(lines.at(0), QString("檢查預定排程 2011/05/01 – 2011/05/10"));
        QCOMPARE(lines.at(1), QString("人員帳號：全部 設備代號：全部 檢查項目：全部 共 2 筆"));
        QCOMPARE(lines.at(2), QString("人員帳號 設備代號 檢查項目 檢查日期 應檢日期 排定原因"));
        QVERIFY2(lines.filter(QRegularExpression("^m5 E5 K 2011/05/03 2011/05/02 2011/05/02 測試假日")).size() == 1,
                 qPrintable(lines.join('\n')));
    }

    // A view of many days runs over pages, each numbered, each day's rows under its heading.
    void aLongViewIsPrintedOnNumberedPages()
    {
        m_fixture->db.rows().inOneTransaction([&] {
            for (int i = 0; i < 150; ++i)
                m_fixture->db.rows().addDaily("m9", QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')), "W",
                                              QDate(2011, 5, 10 + i % 3).toString("yyyy/MM/dd"));
        });
        QTest::mouseClick(m_fixture->find<QWidget>("Button5"), Qt::LeftButton);
        speak("zh_TW");
        press("DBGrid2", Qt::Key_P);
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        const QStringList lines = pdfLines(m_pdfPath);
        const QStringList footers = lines.filter(QRegularExpression("^第 \\d+ 頁，共 \\d+ 頁$"));
        QVERIFY2(footers.size() >= 3, qPrintable(footers.join('\n')));
        for (qsizetype i = 0; i < footers.size(); ++i)
            QCOMPARE(footers.at(i), QStringLiteral("第 %1 頁，共 %2 頁").arg(i + 1).arg(footers.size()));
        QCOMPARE(lines.filter(QRegularExpression("^m9 E\\d{3} W 2011/05/1[0-2] 預定$")).size(), 150);
        QVERIFY(lines.contains("2011/05/11 共 50 筆"));
    }
};

REGISTER_TEST(TestPrintExport)

#include "TestPrintExport.moc"
