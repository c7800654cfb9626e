#include "DataTests.h"
#include "ErrorMessage.h"
#include "TestDatabases.h"

#include <QSignalSpy>
#include <QTest>

namespace {
QStringList walk(Table& table, const QString& field)
{
    QStringList seen;
    for (table.first(); !table.atEnd(); table.next())
        seen << table.row().text(field);
    return seen;
}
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
        QVERIFY2(message.contains("\"standard1\"") && message.contains("\"Check_Nothing\"") &&
                     message.contains("no such table"),
                 qPrintable(message));
        QVERIFY(!missing.isOpen());
    }

    void openAndCloseTwiceDoNothingMore()
    {
        TestDatabases db;
        Table& table = db.data().Table7;
        QSignalSpy opened(&table, &Table::opened);
        QSignalSpy closed(&table, &Table::closed);
        table.open();
        table.open();
        table.close();
        table.close();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(closed.count(), 1);
        const QString message = errorMessageOf([&] { table.locate("Daily_EQMT", {"e"}); });
        QVERIFY2(message.contains("not open"), qPrintable(message));
    }

    void locatesWholeValuesExactly_data()
    {
        QTest::addColumn<QString>("storedMember");
        QTest::addColumn<QVariant>("storedEquipment");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("found");
        QTest::newRow("equal") << "m1" << QVariant("e1") << QStringList{"m1", "e1"} << true;
        QTest::newRow("letter case differs") << "m1" << QVariant("e1") << QStringList{"M1", "e1"} << false;
        QTest::newRow("prefix only") << "m12" << QVariant("e1") << QStringList{"m1", "e1"} << false;
        QTest::newRow("trailing space") << "m1" << QVariant("e1") << QStringList{"m1 ", "e1"} << false;
        QTest::newRow("empty text finds null") << "m1" << QVariant() << QStringList{"m1", ""} << true;
        QTest::newRow("empty text finds empty") << "m1" << QVariant("") << QStringList{"m1", ""} << true;
        QTest::newRow("quote") << "O'Neil" << QVariant("e1") << QStringList{"O'Neil", "e1"} << true;
    }
    void locatesWholeValuesExactly()
    {
        QFETCH(QString, storedMember);
        QFETCH(QVariant, storedEquipment);
        QFETCH(QStringList, values);
        QFETCH(bool, found);
        TestDatabases db;
        db.data().standard1.execute("INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT) VALUES (?, ?)",
                                    {storedMember, storedEquipment});
        Table& table = db.data().Table7;
        table.open();
        table.first();
        QCOMPARE(table.locate("Daily_MEMBER;Daily_EQMT", values), found);
        if (found)
            QCOMPARE(table.row().text("Daily_MEMBER"), storedMember);
    }

    void aTextComparedWithADateColumnIsReadAsADate_data()
    {
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<bool>("found");
        QTest::newRow("padded") << "2011/05/02" << true;
        QTest::newRow("unpadded") << "2011/5/2" << true;
        QTest::newRow("another day") << "2011/05/03" << false;
    }
    void aTextComparedWithADateColumnIsReadAsADate()
    {
        QFETCH(QString, dateText);
        QFETCH(bool, found);
        TestDatabases db;
        db.addResult("m", "e", "k", "2011-05-02");
        Table& results = db.data().Table3;
        results.open();
        QCOMPARE(results.locate("Results_MEMBER;Results_EQMT;Results_ITEM;Results_DATE", {"m", "e", "k", dateText}),
                 found);
    }

    void aNonDateComparedWithADateColumnFails()
    {
        TestDatabases db;
        Table& results = db.data().Table3;
        results.open();
        const QString message = errorMessageOf([&] { results.locate("Results_DATE", {"soon"}); });
        QVERIFY2(message.contains("\"soon\" is not a valid date"), qPrintable(message));
    }

    void anAppendedRowIsStoredAtOnce()
    {
        TestDatabases db;
        Table& schedule = db.data().Table5;
        schedule.open();
        schedule.append({{"Temp_MEMBER", "m"}, {"Temp_EQMT", "e"}, {"Temp_ITEM", "k"}, {"Temp_DATE", "2011/05/01"}});
        schedule.close();
        QCOMPARE(db.scheduleRows(), QStringList{entry("m", "e", "k", "2011/05/01")});
        schedule.open();
        QVERIFY(schedule.locate("Temp_MEMBER;Temp_EQMT;Temp_ITEM;Temp_DATE", {"m", "e", "k", "2011/05/01"}));
    }

    // The cursor reads in pages; walking must see every row once, in the table's order, nulls first.
    void theCursorWalksEveryRowInOrderAcrossPages()
    {
        TestDatabases db;
        QList<std::pair<QString, QString>> rows; // member, equipment
        db.inOneTransaction([&] {
            for (int i = 0; i < 700; ++i) {
                const QVariant member = i % 50 == 0 ? QVariant() : QVariant(QString("m%1").arg(i % 7));
                const QString equipment = QString("e%1").arg(i, 4, 10, QChar('0'));
                db.data().standard1.execute("INSERT INTO Check_Results (Results_MEMBER, Results_EQMT) VALUES (?, ?)",
                                            {member, equipment});
                rows << std::pair{member.toString(), equipment};
            }
        });
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList expected;
        for (const auto& row : rows)
            expected << row.second;

        Table& results = db.data().Table3;
        results.open();
        QCOMPARE(walk(results, "Results_EQMT"), expected);
        QVERIFY(results.atEnd());
    }

    void aFilterShowsOnlyMatchingRowsWhileItIsOn()
    {
        TestDatabases db;
        db.addDaily("m'1", "e", "k", "2011/05/01");
        db.addDaily("m'1", "e", "k", "2011/05/31");
        db.addDaily("m'1", "e", "k", "2011/06/01");
        db.addDaily("m2", "e", "k", "2011/05/15");
        Table& daily = db.data().Table6;
        daily.setFilter({{"Daily_DATE", FilterCondition::Comparison::AtLeast, "2011/05/01"},
                         {"Daily_DATE", FilterCondition::Comparison::AtMost, "2011/05/31"},
                         {"Daily_MEMBER", FilterCondition::Comparison::Equal, "m'1"}});
        daily.open();
        QCOMPARE(walk(daily, "Daily_DATE"), (QStringList{"2011/05/01", "2011/05/15", "2011/05/31", "2011/06/01"}));
        daily.setFiltered(true);
        QCOMPARE(walk(daily, "Daily_DATE"), (QStringList{"2011/05/01", "2011/05/31"}));
        QVERIFY(!daily.locate("Daily_MEMBER", {"m2"}));
        daily.setFiltered(false);
        QCOMPARE(walk(daily, "Daily_DATE").size(), 4);
    }
};

std::unique_ptr<QObject> createTableTests()
{
    return std::make_unique<TestTable>();
}

#include "TestTable.moc"
