#include "AdminHelpers.h"
#include "DailyFilter.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "RecordedResults.h"
#include "SmallDisk.h"
#include "TestDatabases.h"
#include "TestRegistry.h"
#include "Translations.h"
#include "ViewExport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The daily view as the window shows it, each row with its colour as "done" or "planned".
QStringList windowRows(DataModule& data, const Selection& selection, QDate from, QDate to)
{
    RecordedResults recorded(data.Table3);
    DataSource& view = data.DataSource6;
    view.setColumns(kDailyColumns);
    view.setExtraExpressions([&] { return QStringList{recorded.doneExpression(data.Table6)}; });
    data.Table3.open();
    applyDailyFilter(data, selection, DateText::format(from), DateText::format(to));
    QStringList rows = modelRows(view);
    for (int row = 0; row < rows.size(); ++row)
        rows[row] += recorded.stateOfRow(view, row) == DailyRowState::Done ? "|done" : "|planned";
    return rows;
}

// Every record of CSV bytes as the project's reader gives them.
QList<QStringList> recordsOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Csv::Reader reader(buffer, Csv::Encoding::Utf8);
    QList<QStringList> records;
    while (const auto row = reader.next())
        records << row->fields;
    return records;
}

// The last column of each record.
QStringList lastColumnOf(const QList<QStringList>& records)
{
    QStringList column;
    for (const auto& record : records)
        column << record.last();
    return column;
}

QString fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Exported rows as "a|b|c|d|done", the header left out; the values hold no commas or quotes.
QStringList exportedRows(const QString& text)
{
    QStringList rows = text.split(u'\n', Qt::SkipEmptyParts).mid(1);
    for (auto& row : rows)
        row.replace(u',', u'|');
    return rows;
}
} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    // One rule for the daily view and its export: the same rows, in the same order, done where the view colours
    // them done.
    void theDailyScheduleIsExportedAsTheDailyViewShowsIt_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("rows");
        const QDate may1(2011, 5, 1);
        const QDate may31(2011, 5, 31);
        QTest::newRow("May") << QStringList{"", "", ""} << may1 << may31 << 7;
        QTest::newRow("a member") << QStringList{"m1", "", ""} << may1 << may31 << 4;
        QTest::newRow("an equipment") << QStringList{"", "E2", ""} << may1 << may31 << 2;
        QTest::newRow("a kind") << QStringList{"", "", "月檢"} << may1 << may31 << 2;
        QTest::newRow("all three") << QStringList{"m1", "E1", "週檢"} << may1 << may31 << 3;
        QTest::newRow("one day") << QStringList{"", "", ""} << QDate(2011, 5, 10) << QDate(2011, 5, 10) << 2;
        QTest::newRow("no day") << QStringList{"", "", ""} << may31 << may1 << 0;
    }
    void theDailyScheduleIsExportedAsTheDailyViewShowsIt()
    {
        QFETCH(QStringList, selection);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, rows);
        TestDatabases db;
        // Stored out of date order, with rows outside May on either side.
        for (const auto& row : QList<QStringList>{{"m1", "E1", "週檢", "2011/05/10"},
                                                  {"m2", "E2", "月檢", "2011/05/10"},
                                                  {"m1", "E1", "週檢", "2011/05/03"},
                                                  {"m1", "E1", "週檢", "2011/04/30"},
                                                  {"m1", "E2", "月檢", "2011/05/20"},
                                                  {"m1", "E1", "週檢", "2011/05/17"},
                                                  {"m3", "", "", "2011/05/25"},
                                                  {"m2", "E3", "週檢", "2011/05/31"},
                                                  {"m2", "E3", "週檢", "2011/06/01"}})
            db.rows().addDaily(row.at(0), row.at(1), row.at(2), row.at(3));
        Database& shared = db.shared();
        db.rows().addResult("m1", "E1", "週檢", shared.storedDate(QDate(2011, 5, 3)));
        db.rows().addResult("m1", "E2", "月檢", shared.storedDate(QDate(2011, 5, 21)));
        // Only a lookup one by one reads a date written by another tool in another form.
        db.rows().addResult("m2", "E3", "週檢",
                            onPostgresql() ? shared.storedDate(QDate(2011, 5, 31)) : QVariant(" 2011-5-31"));
        const Selection chosen{selection.at(0), selection.at(1), selection.at(2)};

        const QStringList exported =
            exportedRows(exportText(shared, "Check_Daily", CsvExport::DailyRange{from, to, chosen}));
        QCOMPARE(exported, windowRows(db.data(), chosen, from, to));
        QCOMPARE(exported.size(), rows);
    }

    void withoutARangeEveryRowComesInTheViewsOrder()
    {
        TestDatabases db;
        QStringList expected;
        // More rows than are read at a time, stored in reverse date order; blank dates come first.
        db.rows().inOneTransaction([&] {
            for (int i = 599; i >= 0; --i)
                db.rows().addDaily(QString("m%1").arg(i), "E", "K", i < 3 ? QString() : dateOfDay(i));
        });
        for (int i = 0; i < 3; ++i)
            expected << QString("m%1|E|K||planned").arg(2 - i);
        for (int i = 3; i < 600; ++i)
            expected << QString("m%1|E|K|%2|planned").arg(i).arg(dateOfDay(i));
        QCOMPARE(exportedRows(exportText(db.shared(), "Check_Daily")), expected);
    }

    void theHeaderNamesTheFieldsAndTheTextIsUtf8WithAByteOrderMark()
    {
        TestDatabases db;
        db.rows().addKind("週檢", 7);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QCOMPARE(CsvExport::run(db.shared(), *SchemaCatalog::find("Check_Kind"), {}, buffer), 1);
        QCOMPARE(buffer.data(), QByteArray("\xEF\xBB\xBFKind_ID,Kind_Freq\r\n週檢,7\r\n"));
    }

    // One set of words says done or planned in both exports, the window's and this tool's: the planner's
    // language, English under an English locale.
    void bothExportsSayDoneOrPlannedInTheSameWords_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("stateColumn"); // the title, then a done and a planned row
        QTest::newRow("Traditional Chinese") << "zh_TW" << QStringList{"狀態", "完成", "預定"};
        QTest::newRow("English") << "en_US" << QStringList{"Status", "done", "planned"};
    }
    void bothExportsSayDoneOrPlannedInTheSameWords()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, stateColumn);
        Translations::install(QLocale(locale), Translations::folders(PLANNER_BINARY_FOLDER));
        const auto untranslate = qScopeGuard(
            [] { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)); });
        TestDatabases db;
        db.rows().addDaily("m1", "E1", "W", "2011/05/02");
        db.rows().addDaily("m1", "E1", "W", "2011/05/09");
        db.rows().addResult("m1", "E1", "W", db.shared().storedDate(QDate(2011, 5, 2)));

        QBuffer admin;
        admin.open(QIODevice::WriteOnly);
        CsvExport::run(db.shared(), *SchemaCatalog::find("Check_Daily"), {}, admin);
        QCOMPARE(lastColumnOf(recordsOf(admin.data())), stateColumn);

        DataModule& data = db.data();
        RecordedResults recorded(data.Table3);
        data.DataSource6.setColumns(kDailyColumns);
        data.DataSource6.setExtraExpressions([&] { return QStringList{recorded.doneExpression(data.Table6)}; });
        data.Table3.open();
        applyDailyFilter(data, {}, "2011/05/01", "2011/05/31");
        ViewReader rows(data.DataSource6, &data.Table3);
        QBuffer window;
        window.open(QIODevice::WriteOnly);
        ViewExport::writeCsv(rows, window);
        QCOMPARE(lastColumnOf(recordsOf(window.data())), stateColumn);

        // The program itself follows the locale it runs under.
        const ProgramRun run =
            runProgram({"--config", db.configurationFile(), "export", "standard1", "Check_Daily"}, locale + ".UTF-8");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(lastColumnOf(recordsOf(run.out.toUtf8())), stateColumn);
    }

    // Exact for reading back unless asked for spreadsheets: then a text that a spreadsheet program would run as a
    // formula is written after a "'", as the window's export writes it.
    void forSpreadsheetsAFormulaIsWrittenAsText_data()
    {
        QTest::addColumn<bool>("forSpreadsheets");
        QTest::addColumn<QString>("exported");
        const QString header = "Daily_MEMBER,Daily_EQMT,Daily_ITEM,Daily_DATE,Status\n";
        QTest::newRow("exact") << false
                               << header + "=cmd|' /C calc'!A0,+1,-1,2011/05/02,planned\n"
                                           "@SUM(A1),\"\rx\",\tx,2011/05/03,planned\n";
        QTest::newRow("for spreadsheets") << true
                                          << header + "'=cmd|' /C calc'!A0,'+1,'-1,2011/05/02,planned\n"
                                                      "'@SUM(A1),\"'\rx\",'\tx,2011/05/03,planned\n";
    }
    void forSpreadsheetsAFormulaIsWrittenAsText()
    {
        QFETCH(bool, forSpreadsheets);
        QFETCH(QString, exported);
        TestDatabases db;
        db.rows().addDaily("=cmd|' /C calc'!A0", "+1", "-1", "2011/05/02");
        db.rows().addDaily("@SUM(A1)", "\rx", "\tx", "2011/05/03");
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CsvExport::run(db.shared(), *SchemaCatalog::find("Check_Daily"), {}, buffer,
                       forSpreadsheets ? Csv::Cells::ForSpreadsheets : Csv::Cells::Exact);
        QCOMPARE(QString::fromUtf8(buffer.data().mid(3).replace("\r\n", "\n")), exported);
    }

    // A full disk: the message names the file and says why, and the file is as it was.
    void aFileThatCannotBeWrittenIsNamedWithWhy()
    {
        SmallDisk disk(256);
        if (!disk.available())
            QSKIP(qPrintable(disk.whyNot()));
        TestDatabases db;
        db.rows().inOneTransaction([&] {
            for (int i = 0; i < 2000; ++i)
                db.rows().addKind(QString("kind %1").arg(i), 7);
        });
        const QString target = writeFile(QFileInfo(disk.path("kinds.csv")).path(), "kinds.csv", "earlier export");
        disk.fill();
        const ProgramRun run =
            runProgram({"--config", db.configurationFile(), "export", "standard1", "Check_Kind", target});
        disk.free();
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Cannot write the file \"" + target + "\"") && run.err.contains("the disk is full"),
                 qPrintable(run.err));
        QCOMPARE(fileContent(target), QString("earlier export"));
    }

    // A named pipe is written into, not replaced by a file its reader never sees.
    void aNamedPipeIsWrittenInto()
    {
        TestDatabases db;
        db.rows().addKind("週檢", 7);
        const QString pipe = db.folder() + "/kinds.pipe";
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The reader is there first; what the program writes waits in the pipe.
        const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        const auto closeReader = qScopeGuard([&] { ::close(reader); });
        const ProgramRun run =
            runProgram({"--config", db.configurationFile(), "export", "standard1", "Check_Kind", pipe});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QByteArray received(4096, '\0');
        received.resize(std::max<ssize_t>(::read(reader, received.data(), received.size()), 0));
        QCOMPARE(received, QByteArray("\xEF\xBB\xBFKind_ID,Kind_Freq\r\n週檢,7\r\n"));
        struct stat status
        {
        };
        QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
    }

    void anOutputThatTakesNothingFails()
    {
        TestDatabases db;
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        const QString message =
            errorMessageOf([&] { CsvExport::run(db.shared(), *SchemaCatalog::find("Check_Kind"), {}, readOnly); });
        QVERIFY2(message.contains("Cannot write the CSV file"), qPrintable(message));
    }
};

REGISTER_TEST(TestExport)

#include "TestExport.moc"
