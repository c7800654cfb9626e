#include "AdminTests.h"
#include "DailyFilter.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "RecordedResults.h"
#include "TestDatabases.h"

#include <QBuffer>
#include <QTest>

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
            db.addDaily(row.at(0), row.at(1), row.at(2), row.at(3));
        Database& shared = db.shared();
        db.addResult("m1", "E1", "週檢", shared.storedDate(QDate(2011, 5, 3)));
        db.addResult("m1", "E2", "月檢", shared.storedDate(QDate(2011, 5, 21)));
        // Only a lookup one by one reads a date written by another tool in another form.
        db.addResult("m2", "E3", "週檢",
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
        db.inOneTransaction([&] {
            for (int i = 599; i >= 0; --i)
                db.addDaily(QString("m%1").arg(i), "E", "K", i < 3 ? QString() : dateOfDay(i));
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
        db.addKind("週檢", 7);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QCOMPARE(CsvExport::run(db.shared(), *SchemaCatalog::find("Check_Kind"), {}, buffer), 1);
        QCOMPARE(buffer.data(), QByteArray("\xEF\xBB\xBFKind_ID,Kind_Freq\r\n週檢,7\r\n"));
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

std::unique_ptr<QObject> createExportTests()
{
    return std::make_unique<TestExport>();
}

#include "TestExport.moc"
