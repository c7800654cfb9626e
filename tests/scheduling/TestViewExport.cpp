#include "CsvRecords.h"
#include "DailyFilter.h"
#include "DateOrderedView.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "OutputFileName.h"
#include "PrintPages.h"
#include "SmallDisk.h"
#include "TestDatabases.h"
#include "TestRegistry.h"
#include "Transaction.h"
#include "ViewExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

const QStringList kEntryFields{"Daily_MEMBER", "Daily_EQMT", "Daily_ITEM", "Daily_DATE"};
// No translation is installed here: the state column speaks English (TestPrintExport has it in Chinese).
const QStringList kDailyTitles{"人員帳號", "設備代號", "檢查項目", "檢查日期", "Status"};
const QList<DataSource::Column> kScheduleColumns{
    {"Temp_MEMBER", "人員帳號"}, {"Temp_EQMT", "設備代號"}, {"Temp_ITEM", "檢查項目"}, {"Temp_DATE", "檢查日期"}};

// The daily view as the window sets it up: its columns, the engine's answer whether a row was done, and the daily
// query's filter.
DataSource& dailyView(DataModule& data, const QString& start = "2011/01/01", const QString& end = "2011/12/31")
{
    DataSource& view = data.DataSource6;
    view.setColumns(kDailyColumns);
    view.setEditable(true);
    view.setExtraExpressions([&data] { return QStringList{RecordedResults(data.Table3).doneExpression(data.Table6)}; });
    data.Table3.open();
    applyDailyFilter(data, {}, start, end);
    return view;
}

DataSource& preScheduleView(DataModule& data)
{
    DataSource& view = data.DataSource5;
    view.setColumns(kScheduleColumns);
    data.Table5.open();
    return view;
}

// Many daily rows at once: row i on day i % days, its equipment "E<i>".
void addManyDaily(TestDatabases& db, int count, int days)
{
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows << QStringList{"m", QStringLiteral("E%1").arg(i), "W", dateOfDay(i % days)};
    Transaction transaction(db.data().standard1, Database::Access::Write, Transaction::Unfinished::RollBack);
    db.data().Table7.appendRows(kEntryFields, rows);
    transaction.commit();
}

// A page as tokens: "H<n>" a day's heading with its count, "C<n>" a day's heading again, "r" a row.
QString tokensOf(const QList<PrintLine>& lines)
{
    QStringList tokens;
    for (const PrintLine& line : lines)
        tokens << (line.day ? QStringLiteral("%1%2").arg(line.continued ? "C" : "H").arg(line.day->rows)
                            : QStringLiteral("r"));
    return tokens.join(u' ');
}

} // namespace

class TestViewExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabases> m_db;
    QString path() const { return m_db->folder() + "/view.csv"; }

private slots:
    void init() { m_db = std::make_unique<TestDatabases>(); }
    void cleanup() { m_db.reset(); }

    void aTextComesBackExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Chinese") << "陳建宏";
        QTest::newRow("a comma") << "Wang, Jr.";
        QTest::newRow("quotes") << "the \"B\" shift";
        QTest::newRow("a lone quote") << "O'Brien \"";
        QTest::newRow("a line break") << "第一行\n第二行";
        QTest::newRow("all of them") << "\"甲\",\n乙, \"\"";
        QTest::newRow("spaces kept") << "  週檢  ";
        QTest::newRow("empty") << "";
    }
    void aTextComesBackExactly()
    {
        QFETCH(QString, text);
        m_db->rows().addDaily(text, "E1", text, "2011/05/02");
        ViewReader rows(dailyView(m_db->data()), &m_db->data().Table3);
        QCOMPARE(ViewExport::writeCsvFile(rows, path()), std::optional<qint64>(1));
        QCOMPARE(csvRecordsOf(path()), (QList<QStringList>{kDailyTitles, {text, "E1", text, "2011/05/02", "planned"}}));
    }

    // Made for spreadsheets: a text that a spreadsheet program would run as a formula when a colleague opens the
    // file is written after a "'", which makes it show as text.
    void aTextASpreadsheetWouldRunIsWrittenAsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("=") << "=HYPERLINK(\"http://x\",\"E1\")"
                           << "'=HYPERLINK(\"http://x\",\"E1\")";
        QTest::newRow("+") << "+1+1"
                           << "'+1+1";
        QTest::newRow("-") << "-2+3"
                           << "'-2+3";
        QTest::newRow("@") << "@SUM(A1:A9)"
                           << "'@SUM(A1:A9)";
        QTest::newRow("a tab") << "\t=1"
                               << "'\t=1";
        QTest::newRow("a CR") << "\r=1"
                              << "'\n=1"; // a line break inside quotes reads as LF
        QTest::newRow("a sign further on") << "E-1=2"
                                           << "E-1=2";
    }
    void aTextASpreadsheetWouldRunIsWrittenAsText()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        m_db->rows().addDaily("m1", text, "W", "2011/05/02");
        ViewReader rows(dailyView(m_db->data()), &m_db->data().Table3);
        QCOMPARE(ViewExport::writeCsvFile(rows, path()), std::optional<qint64>(1));
        QCOMPARE(csvRecordsOf(path()).value(1).value(1), written);
    }

    // The file as a spreadsheet program reads it: a byte-order mark, the grid's titles, the rows in the view's
    // (date) order with date texts, and in words what the grid's colours say.
    void theDailyViewIsWrittenAsItsGridShowsIt()
    {
        TestDatabases& db = *m_db;
        db.rows().addDaily("m1", "E1", "W", "2011/05/09"); // planned: its result is on another day
        db.rows().addDaily("m1", "E1", "W", "2011/05/02"); // done
        db.rows().addDaily("m1", "", "W", "2011/05/03");   // no equipment: ordinary colours
        db.rows().addDaily("m2", "E2", "M", "2011/06/01"); // after the range
        db.rows().addResult("m1", "E1", "W", "2011-05-02");
        ViewReader rows(dailyView(db.data(), "2011/05/01", "2011/05/31"), &db.data().Table3);
        QCOMPARE(ViewExport::writeCsvFile(rows, path()), std::optional<qint64>(3));

        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("\xEF\xBB\xBF"));
        QCOMPARE(csvRecordsOf(path()), (QList<QStringList>{kDailyTitles,
                                                           {"m1", "E1", "W", "2011/05/02", "done"},
                                                           {"m1", "", "W", "2011/05/03", ""},
                                                           {"m1", "E1", "W", "2011/05/09", "planned"}}));
    }

    // The pre-schedule comes in its grid's order, which is not by date, and has no state column; its due dates and
    // reasons are empty for rows that no run placed.
    void thePreScheduleIsWrittenInItsOwnOrder()
    {
        m_db->rows().addSchedule("m1", "E1", "W", "2011/05/09");
        m_db->rows().addSchedule("m1", "E2", "W", "2011/05/02");
        ViewReader rows(preScheduleView(m_db->data()), nullptr);
        QCOMPARE(ViewExport::writeCsvFile(rows, path()), std::optional<qint64>(2));
        QCOMPARE(csvRecordsOf(path()), (QList<QStringList>{kDailyTitles.mid(0, 4) << "應檢日期"
                                                                                  << "排定原因",
                                                           {"m1", "E1", "W", "2011/05/09", "", ""},
                                                           {"m1", "E2", "W", "2011/05/02", "", ""}}));
    }

    // Another user deletes a row the view has not read yet: it is left out, not written empty.
    void aRowDeletedMeanwhileIsLeftOut()
    {
        addManyDaily(*m_db, 200, 1);
        ViewReader rows(dailyView(m_db->data()), &m_db->data().Table3);
        QCOMPARE(rows.rowCount(), 200);
        m_db->shared().execute("DELETE FROM Check_Daily WHERE Daily_EQMT = 'E150'");
        QCOMPARE(ViewExport::writeCsvFile(rows, path()), std::optional<qint64>(199));
        const QList<QStringList> records = csvRecordsOf(path());
        QCOMPARE(records.size(), 200);
        for (const QStringList& record : records)
            QVERIFY(record.value(1) != "E150");
    }

    // A failure while reading stops the export with the engine's reason, and the file is left as it was.
    void aViewThatCannotBeReadLeavesTheFileAsItWas()
    {
        addManyDaily(*m_db, 200, 1);
        QFile before(path());
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.write("earlier export");
        before.close();
        ViewReader rows(dailyView(m_db->data()), &m_db->data().Table3);
        QCOMPARE(rows.rowCount(), 200);
        m_db->shared().execute("DROP TABLE Check_Daily");
        const QString message = errorMessageOf([&] { ViewExport::writeCsvFile(rows, path()); });
        QVERIFY2(message.contains("Check_Daily", Qt::CaseInsensitive), qPrintable(message));
        QFile after(path());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("earlier export"));
    }

    void aFullDiskSaysSoAndLeavesTheFileAsItWas()
    {
        SmallDisk disk(256);
        if (!disk.available())
            QSKIP(qPrintable(disk.whyNot()));
        addManyDaily(*m_db, 2000, 3);
        const QString target = disk.path("view.csv");
        QFile before(target);
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.write("earlier export");
        before.close();
        disk.fill();
        ViewReader rows(dailyView(m_db->data()), &m_db->data().Table3);
        std::optional<DataError> failure;
        try {
            ViewExport::writeCsvFile(rows, target);
        } catch (const DataError& error) {
            failure = error;
        }
        disk.free();
        QVERIFY(failure.has_value());
        QVERIFY2(failure->kind() == DataError::Kind::DiskFull, qPrintable(failure->message()));
        QVERIFY2(failure->message().contains(target), qPrintable(failure->message()));
        QFile after(target);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("earlier export"));
        QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files), QStringList{"view.csv"});
    }

    void aStoppedExportLeavesNoFile()
    {
        addManyDaily(*m_db, 1000, 3);
        ViewReader rows(dailyView(m_db->data()), &m_db->data().Table3);
        const auto written = ViewExport::writeCsvFile(rows, path(), [](int done, int) { return done < 500; });
        QCOMPARE(written, std::nullopt);
        QVERIFY(!QFile::exists(path()));
    }

    // The days of a printout and how they fall on pages, from the pre-schedule read again in date order.
    void pagesHoldDaysWithTheirHeadings_data()
    {
        QTest::addColumn<QList<int>>("days"); // rows on each day
        QTest::addColumn<int>("lines");       // lines a page
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("no rows: a page with the title") << QList<int>{} << 5 << QStringList{""};
        QTest::newRow("all on one page") << QList<int>{3, 1} << 6 << QStringList{"H3 r r r H1 r"};
        QTest::newRow("a full page") << QList<int>{3} << 4 << QStringList{"H3 r r r"};
        QTest::newRow("a day runs over: its heading again")
            << QList<int>{5} << 3 << QStringList{"H5 r r", "C5 r r", "C5 r"};
        QTest::newRow("no heading on a page's last line") << QList<int>{2, 2} << 4 << QStringList{"H2 r r", "H2 r r"};
        QTest::newRow("a heading and a row fill the last two lines")
            << QList<int>{1, 3} << 4 << QStringList{"H1 r H3 r", "C3 r r"};
        QTest::newRow("two lines a page") << QList<int>{1, 2} << 2 << QStringList{"H1 r", "H2 r", "C2 r"};
    }
    void pagesHoldDaysWithTheirHeadings()
    {
        QFETCH(QList<int>, days);
        QFETCH(int, lines);
        QFETCH(QStringList, pages);
        // Stored last day first, so that only reading in date order groups them.
        for (qsizetype day = days.size() - 1; day >= 0; --day) {
            for (int row = 0; row < days.at(day); ++row)
                m_db->rows().addSchedule("m", QStringLiteral("E%1").arg(row), "W", dateOfDay(int(day)));
        }
        DateOrderedView view(preScheduleView(m_db->data()), nullptr);
        const auto counted = countDays(view.rows());
        QVERIFY(counted);
        QList<int> sizes;
        for (qsizetype day = 0; day < counted->size(); ++day) {
            QCOMPARE(counted->at(day).date, dateOfDay(int(day)));
            sizes << counted->at(day).rows;
        }
        QCOMPARE(sizes, days);

        PrintPages layout(view.rows(), *counted, lines);
        QCOMPARE(layout.pageCount(), int(pages.size()));
        QStringList printed;
        QString day;
        for (int page = 0; page < layout.pageCount(); ++page) {
            const QList<PrintLine> pageLines = layout.nextPage();
            for (const PrintLine& line : pageLines) {
                if (line.day)
                    day = line.day->date;
                else
                    QCOMPARE(line.row.texts.value(3), day);
            }
            printed << tokensOf(pageLines);
        }
        QCOMPARE(printed, pages);
    }

    // A view far larger than the rows a source holds is written and printed whole, never held whole.
    void aLargeViewIsReadAPageAtATime()
    {
        constexpr int kRows = 50000;
        addManyDaily(*m_db, kRows, 30);
        DataSource& source = dailyView(m_db->data());
        int mostHeld = 0;
        const auto watch = [&](const DataSource& watched) {
            return [&](int, int) {
                mostHeld = std::max(mostHeld, watched.heldRows());
                return true;
            };
        };
        ViewReader rows(source, &m_db->data().Table3);
        QCOMPARE(ViewExport::writeCsvFile(rows, path(), watch(source)), std::optional<qint64>(kRows));
        mostHeld = std::max(mostHeld, source.heldRows());
        QVERIFY2(mostHeld <= DataSource::kMaxHeldRows, qPrintable(QString::number(mostHeld)));
        QVERIFY(mostHeld > 0);
        const QList<QStringList> records = csvRecordsOf(path());
        QCOMPARE(records.size(), kRows + 1);
        QCOMPARE(records.last().value(3), dateOfDay(29));

        DateOrderedView printed(source, &m_db->data().Table3);
        const auto days = countDays(printed.rows(), watch(printed.source()));
        QVERIFY(days);
        QCOMPARE(days->size(), 30);
        PrintPages pages(printed.rows(), *days, 50);
        int rowsPrinted = 0;
        for (int page = 0; page < pages.pageCount(); ++page) {
            for (const PrintLine& line : pages.nextPage())
                rowsPrinted += line.day ? 0 : 1;
            mostHeld = std::max(mostHeld, printed.source().heldRows());
        }
        QCOMPARE(rowsPrinted, kRows);
        QVERIFY2(mostHeld <= DataSource::kMaxHeldRows, qPrintable(QString::number(mostHeld)));
    }

    // The name proposed for a printout or an export is one that Windows, macOS and Linux all take.
    void anOutputFileNameIsValidEverywhere_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("a range of date texts") << "檢查日程 2026/11/16 – 2027/01/14"
                                               << "檢查日程 2026-11-16 – 2027-01-14";
        QTest::newRow("characters Windows reserves") << "a\\b:c*d?e\"f<g>h|i"
                                                     << "a-b-c-d-e-f-g-h-i";
        QTest::newRow("a control character") << QString("a\tb") << "a-b";
        QTest::newRow("a trailing dot and space") << "檢查預定排程. "
                                                  << "檢查預定排程";
        QTest::newRow("nothing to change") << "檢查預定排程"
                                           << "檢查預定排程";
    }
    void anOutputFileNameIsValidEverywhere()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(outputFileName(title), name);
    }
};

REGISTER_TEST(TestViewExport)

#include "TestViewExport.moc"
