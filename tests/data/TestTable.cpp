/*
 * Tests Table against real databases: opening and closing, appending rows, walking with the
 * cursor, filtering and reading rows by key. The test slots build a TestDatabases of their own,
 * and the exact counts they check rely on its tables starting empty. Rows mostly go in by one path
 * and are read back by another, through db.rows() or db.shared(), so that Table is not its own
 * witness. Expected failures are checked by the text that errorMessageOf() returns.
 */
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Collects one field's text from the first row to the last and leaves the cursor at the end. The
// table must be open, since first() fails on a closed one.
QStringList walk(Table& table, const QString& field)
{
    QStringList seen;
    for (table.first(); !table.atEnd(); table.next())
        seen << table.row().text(field);
    return seen;
}

// The order matters: rows given to appendMissing() match these fields by position, and addDaily()
// takes its values in the same order.
const QStringList kDailyFields{"Daily_MEMBER", "Daily_EQMT", "Daily_ITEM", "Daily_DATE"};
} // namespace

class TestTable : public QObject
{
    Q_OBJECT

private slots:
    void openingATableThatDoesNotExistNamesIt()
    {
        TestDatabases db;
        Table missing(db.data().standard1, "Check_Nothing.db");
        const QString message = errorMessageOf([&] { missing.open(); });
        // The closing quote right after Check_Nothing shows that the name is reported without the
        // .db ending it was given.
        QVERIFY2(message.contains("\"standard1\"") && message.contains("\"Check_Nothing\"") &&
                     message.contains("no such table"),
                 qPrintable(message));
        QVERIFY(!missing.isOpen());
    }

    void openAndCloseTwiceDoNothingMore()
    {
        TestDatabases db;
        Table& table = db.data().Table7;
        // The spies must be in place before the first open(), or its signal would be missed.
        QSignalSpy opened(&table, &Table::opened);
        QSignalSpy closed(&table, &Table::closed);
        table.open();
        table.open();
        table.close();
        table.close();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(closed.count(), 1);
        const QString message = errorMessageOf([&] { table.first(); });
        QVERIFY2(message.contains("not open"), qPrintable(message));
    }

    // A row counts as held when all its texts equal a stored row's exactly: same case, whole value.
    void appendsOnlyTheRowsTheTableLacks_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("appended");
        const QStringList row{"m1", "e1", "k", "2011/05/01"};
        QTest::newRow("equal") << row << row << 0;
        QTest::newRow("letter case differs") << row << QStringList{"M1", "e1", "k", "2011/05/01"} << 1;
        // Here the stored value is the longer one: "m12" begins with the asked "m1", which must
        // still count as missing.
        QTest::newRow("prefix only") << QStringList{"m12", "e1", "k", "2011/05/01"} << row << 1;
        QTest::newRow("trailing space") << row << QStringList{"m1 ", "e1", "k", "2011/05/01"} << 1;
        // Both texts mean the same day, but rows are compared as text, so "2011/5/1" is appended
        // beside "2011/05/01".
        QTest::newRow("another date") << row << QStringList{"m1", "e1", "k", "2011/5/1"} << 1;
        QTest::newRow("quote and Chinese") << QStringList{"O'Neil", "鍋爐", "週", "2011/05/01"}
                                           << QStringList{"O'Neil", "鍋爐", "週", "2011/05/01"} << 0;
    }
    void appendsOnlyTheRowsTheTableLacks()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, asked);
        QFETCH(int, appended);
        TestDatabases db;
        db.rows().addDaily(stored.at(0), stored.at(1), stored.at(2), stored.at(3));
        QCOMPARE(db.data().Table7.appendMissing(kDailyFields, {asked}), appended);
        // One row was stored beforehand, so the table ends with 1 row when the asked one was held
        // and 2 when it was not.
        QCOMPARE(db.rows().inDaily().size(), 1 + appended);
    }

    // Batches hold many rows to a statement; a row twice in one batch, or again in a later one, goes in once.
    void appendsEachMissingRowOnceAcrossBatches()
    {
        TestDatabases db;
        QList<QStringList> rows;
        QStringList expected;
        for (int i = 0; i < 450; ++i) {
            // The 450 rows hold 300 distinct ones: i = 300 gives e0 again, and so on up to i =
            // 449, which gives e149.
            rows << QStringList{"m", QString("e%1").arg(i % 300), "k", dateOfDay(0)};
            if (i < 300)
                expected << entry("m", QString("e%1").arg(i), "k", dateOfDay(0));
        }
        // This row is in the table before the batch, so of the 300 distinct rows 299 are appended.
        db.rows().addDaily("m", "e7", "k", dateOfDay(0));
        expected.removeAll(entry("m", "e7", "k", dateOfDay(0)));
        expected.prepend(entry("m", "e7", "k", dateOfDay(0)));
        QCOMPARE(db.data().Table7.appendMissing(kDailyFields, rows), 299);
        // Both sides are sorted, so this checks that each row is there exactly once and says
        // nothing about order.
        QCOMPARE(sorted(db.rows().inDaily()), sorted(expected));
    }

    void appendsRowsInTheirOrder()
    {
        TestDatabases db;
        QList<QStringList> rows;
        QStringList expected;
        for (int i = 0; i < 523; ++i) {
            // The rows differ in their date alone, so the unsorted comparison below fails if any
            // two change places.
            rows << QStringList{"m", "e", "k", dateOfDay(i)};
            expected << entry("m", "e", "k", dateOfDay(i));
        }
        db.data().Table5.appendRows({"Temp_MEMBER", "Temp_EQMT", "Temp_ITEM", "Temp_DATE"}, rows);
        QCOMPARE(db.rows().inSchedule(), expected);
    }

    void aNonDateForADateFieldIsRefusedNamingIt()
    {
        TestDatabases db;
        const QString message = errorMessageOf([&] {
            db.data().Table3.appendRows({"Results_MEMBER", "Results_DATE"}, {{"m", "soon"}});
        });
        QVERIFY2(message.contains("\"soon\" is not a valid date"), qPrintable(message));
    }

    // Stored values go in as given, across a full batch and the rows after it; a null value stays NULL.
    void appendsStoredValuesWithNulls()
    {
        TestDatabases db;
        Database& shared = db.data().standard1;
        QVariantList values;
        for (int i = 0; i < 203; ++i) {
            // Odd rows get a null date and a null number: row 0 is m000, 2011/05/01, 0.5, while
            // row 1 is m001 and two nulls.
            const bool blank = i % 2 == 1;
            // Padding to three digits makes the text order of the query below equal to the number
            // order, so stored row i is the one made from i. Without it "m10" would sort before
            // "m2".
            values << QString("m%1").arg(i, 3, 10, QChar('0'))
                   << (blank ? QVariant() : shared.storedDate(QDate(2011, 5, 1).addDays(i)))
                   << (blank ? QVariant() : QVariant(i + 0.5));
        }
        // The values form one flat list, three to a row, so 609 values make 203 rows.
        db.data().Table3.appendValues({"Results_MEMBER", "Results_DATE", "Results_Workh"}, values);

        // NULL is asked for in columns of its own because a null date and an empty one would both
        // read as an empty text.
        const auto stored = db.shared().select("SELECT Results_MEMBER, Results_DATE IS NULL, Results_Workh IS NULL, "
                                               "Results_Workh, Results_DATE FROM Check_Results ORDER BY Results_MEMBER",
                                               {});
        QCOMPARE(stored.rows.size(), 203);
        for (int i = 0; i < 203; ++i) {
            const QVariantList& row = stored.rows.at(i);
            QCOMPARE(row.at(1).toBool(), i % 2 == 1);
            QCOMPARE(row.at(2).toBool(), i % 2 == 1);
            const Record record(stored.columns, row, "Check_Results");
            // 1 May 2011 is day 120 when 1 January is day 0 (31 + 28 + 31 + 30), so row i carries
            // day 120 + i.
            QCOMPARE(record.text("Results_DATE"), i % 2 ? QString() : dateOfDay(120 + i));
            if (i % 2 == 0)
                QCOMPARE(row.at(3).toDouble(), i + 0.5);
        }

        const QString message = errorMessageOf([&] {
            // One value cannot fill a row of two fields, so the call must fail instead of padding
            // the row.
            db.data().Table3.appendValues({"Results_MEMBER", "Results_DATE"}, {QString("m")});
        });
        QVERIFY2(message.contains("1 values do not make rows of 2 fields"), qPrintable(message));
    }

    // The cursor reads in pages; walking must see every row once, in the table's order, nulls first.
    void theCursorWalksEveryRowInOrderAcrossPages()
    {
        TestDatabases db;
        QList<std::pair<QString, QString>> rows; // member, equipment
        db.rows().inOneTransaction([&] {
            for (int i = 0; i < 700; ++i) {
                // Every 50th row gets a null, 14 of the 700, and the others share seven values, so
                // long runs of equal sort values have to be walked without losing or repeating a
                // row.
                const QVariant member = i % 50 == 0 ? QVariant() : QVariant(QString("m%1").arg(i % 7));
                const QString equipment = QString("e%1").arg(i, 4, 10, QChar('0'));
                // The first value of the pair goes into Daily_DATE, the field by which the walk is
                // expected to be ordered.
                db.shared().execute("INSERT INTO Check_Daily (Daily_DATE, Daily_EQMT) VALUES (?, ?)",
                                    {member, equipment});
                rows << std::pair{member.toString(), equipment};
            }
        });
        // A null became an empty text, which sorts before "m0", so nulls come first here too. The
        // sort must be stable: rows with equal values are expected in the order they were
        // inserted, such as e0007 before e0014.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList expected;
        for (const auto& row : rows)
            expected << row.second;

        Table& daily = db.data().Table6;
        daily.open();
        QCOMPARE(walk(daily, "Daily_EQMT"), expected);
        QVERIFY(daily.atEnd());
    }

    void aFilterShowsOnlyMatchingRowsWhileItIsOn()
    {
        TestDatabases db;
        db.rows().addDaily("m'1", "e", "k", "2011/05/01");
        db.rows().addDaily("m'1", "e", "k", "2011/05/31");
        db.rows().addDaily("m'1", "e", "k", "2011/06/01");
        db.rows().addDaily("m2", "e", "k", "2011/05/15");
        Table& daily = db.data().Table6;
        // All three conditions must hold and both date bounds are included. 2011/06/01 fails the
        // upper bound, and 2011/05/15 lies within the range but belongs to m2, which leaves two
        // rows of four. The quote in m'1 must reach the comparison unharmed.
        daily.setFilter({{"Daily_DATE", FilterCondition::Comparison::AtLeast, "2011/05/01"},
                         {"Daily_DATE", FilterCondition::Comparison::AtMost, "2011/05/31"},
                         {"Daily_MEMBER", FilterCondition::Comparison::Equal, "m'1"}});
        daily.open();
        // Setting the filter changes nothing until setFiltered(true), so all four rows show, in
        // date order and not in the order they were added.
        QCOMPARE(walk(daily, "Daily_DATE"), (QStringList{"2011/05/01", "2011/05/15", "2011/05/31", "2011/06/01"}));
        QCOMPARE(daily.count(), 4);
        daily.setFiltered(true);
        QCOMPARE(walk(daily, "Daily_DATE"), (QStringList{"2011/05/01", "2011/05/31"}));
        QCOMPARE(daily.count(), 2);
        QCOMPARE(daily.keys().size(), 2);
        // Switching the filter off brings the rows back without reopening the table.
        daily.setFiltered(false);
        QCOMPARE(walk(daily, "Daily_DATE").size(), 4);
    }

    // Keys come in the view's order; rows are read back by key with the engine's extra values, and a row deleted
    // meanwhile is simply absent.
    void readsRowsByTheirKeys()
    {
        TestDatabases db;
        db.rows().addDaily("b", "e", "k", "2011/05/02");
        db.rows().addDaily("a", "e", "k", "2011/05/01");
        db.rows().addDaily("c", "e", "k", "2011/05/03");
        Table& daily = db.data().Table6;
        daily.open();
        // The rows were added as b, a, c, but the view orders them by date, so keys 0, 1 and 2
        // belong to a, b and c.
        const QList<qint64> keys = daily.keys();
        QCOMPARE(keys.size(), 3);
        db.shared().execute("DELETE FROM Check_Daily WHERE Daily_MEMBER = 'c'");
        // Each extra expression is worked out by the database for every row and comes back as a
        // further column, the first one under the name extra1.
        const Table::KeyedRows rows = daily.rowsWithKeys(keys, {"1 + 1"});
        QCOMPARE(rows.rows.size(), 2);
        const Record first(rows.columns, rows.rows.value(keys.at(0)), "Check_Daily");
        QCOMPARE(first.text("Daily_MEMBER"), QString("a"));
        QCOMPARE(first.value("extra1").toInt(), 2);
        QVERIFY(!rows.rows.contains(keys.at(2)));
    }
};

REGISTER_TEST(TestTable)

#include "TestTable.moc"
