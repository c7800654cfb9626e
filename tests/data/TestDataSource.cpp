#include "DataTests.h"
#include "DateText.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "TestDatabases.h"

#include <QAbstractItemModelTester>
#include <QTest>

class TestDataSource : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabases> m_db;

    DataSource& daily()
    {
        DataSource& source = m_db->data().DataSource6;
        source.setColumns(kDailyColumns);
        m_db->data().Table6.open();
        return source;
    }

private slots:
    void init() { m_db = std::make_unique<TestDatabases>(); }
    void cleanup() { m_db.reset(); }

    // Qt 6.4's tester fetches every page itself and reports a fetch from inside its reset check as a change in
    // flight, so it watches a source that is already open and goes before the next reset.
    void staysAConsistentModelThroughEdits()
    {
        m_db->inOneTransaction([&] {
            for (int i = 0; i < 450; ++i)
                m_db->addDaily("m", "e", "k", dateOfDay(i));
        });
        DataSource& source = daily();
        fetchAll(source);
        {
            QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);
            QCOMPARE(source.rowCount(), 450);
            QVERIFY(source.setData(source.index(3, 0), "edited"));
            source.post();
            const int row = source.appendNewRow();
            QVERIFY(source.setData(source.index(row, 1), "new"));
            source.post();
            source.appendNewRow();
            source.cancel();
            source.deleteRow(0);
            QCOMPARE(source.rowCount(), 450);
        }
        m_db->data().Table6.close();
    }

    void readsALargeTableInPages()
    {
        m_db->inOneTransaction([&] {
            for (int i = 0; i < 1000; ++i)
                m_db->addDaily("m", "e", "k", dateOfDay(i));
        });
        DataSource& source = daily();
        QCOMPARE(source.rowCount(), 0);
        QVERIFY(source.canFetchMore());
        source.fetchMore();
        QCOMPARE(source.rowCount(), 200);
        fetchAll(source);
        QCOMPARE(source.rowCount(), 1000);
        QCOMPARE(source.data(source.index(999, 3)).toString(), dateOfDay(999));
        QCOMPARE(source.headerData(1, Qt::Horizontal).toString(), QString("設備代號"));
    }

    void anEditIsStoredOnlyWhenPosted()
    {
        m_db->addDaily("m", "e", "k", "2011/05/01");
        DataSource& source = daily();
        fetchAll(source);
        QVERIFY(source.setData(source.index(0, 1), "e2"));
        QVERIFY(source.isEditing());
        QCOMPARE(m_db->dailyRows(), QStringList{entry("m", "e", "k", "2011/05/01")});
        source.post();
        QVERIFY(!source.isEditing());
        QCOMPARE(m_db->dailyRows(), QStringList{entry("m", "e2", "k", "2011/05/01")});

        QVERIFY(source.setData(source.index(0, 0), "x"));
        source.cancel();
        QCOMPARE(source.data(source.index(0, 0)).toString(), QString("m"));
        QCOMPARE(m_db->dailyRows(), QStringList{entry("m", "e2", "k", "2011/05/01")});
    }

    void aNewRowLeftUnchangedIsDropped()
    {
        DataSource& source = daily();
        fetchAll(source);
        QCOMPARE(source.appendNewRow(), 0);
        QCOMPARE(source.rowCount(), 1);
        source.post();
        QCOMPARE(source.rowCount(), 0);
        QCOMPARE(m_db->dailyRows(), QStringList());
    }

    // A stored new row stays where it was added and must not come again with a later page.
    void aNewRowIsStoredOnceAndShownOnce()
    {
        m_db->inOneTransaction([&] {
            for (int i = 0; i < 300; ++i)
                m_db->addDaily("m", "e", "k", dateOfDay(i));
        });
        DataSource& source = daily();
        source.fetchMore();
        const int row = source.appendNewRow();
        QCOMPARE(row, 200);
        source.setData(source.index(row, 0), "new");
        source.setData(source.index(row, 3), "2011/12/31");
        source.post();
        QCOMPARE(m_db->dailyRows().last(), entry("new", "", "", "2011/12/31"));
        fetchAll(source);
        QCOMPARE(source.rowCount(), 301);
    }

    void aPendingNewRowStaysLastWhileMorePagesArrive()
    {
        m_db->inOneTransaction([&] {
            for (int i = 0; i < 300; ++i)
                m_db->addDaily("m", "e", "k", dateOfDay(i));
        });
        DataSource& source = daily();
        source.fetchMore();
        source.appendNewRow();
        source.setData(source.index(200, 0), "new");
        fetchAll(source);
        QCOMPARE(source.rowCount(), 301);
        QCOMPARE(source.editRow(), 300);
        QCOMPARE(source.data(source.index(300, 0)).toString(), QString("new"));
    }

    void deletesTheRowFromTheTable()
    {
        m_db->addDaily("a", "e", "k", "2011/05/01");
        m_db->addDaily("b", "e", "k", "2011/05/02");
        DataSource& source = daily();
        fetchAll(source);
        source.deleteRow(0);
        QCOMPARE(source.rowCount(), 1);
        QCOMPARE(m_db->dailyRows(), QStringList{entry("b", "e", "k", "2011/05/02")});
    }

    void closingTheTableDropsAPendingEdit()
    {
        m_db->addDaily("m", "e", "k", "2011/05/01");
        DataSource& source = daily();
        fetchAll(source);
        source.setData(source.index(0, 0), "changed");
        m_db->data().Table6.close();
        QCOMPARE(source.rowCount(), 0);
        QVERIFY(!source.isEditing());
        QCOMPARE(m_db->dailyRows(), QStringList{entry("m", "e", "k", "2011/05/01")});
    }

    void aFailedPostKeepsTheRowInEdit()
    {
        m_db->addDaily("m", "e", "k", "2011/05/01");
        DataSource& source = daily();
        fetchAll(source);
        source.setData(source.index(0, 0), "changed");
        m_db->data().standard1.execute("DELETE FROM Check_Daily");
        const QString message = errorMessageOf([&] { source.post(); });
        QVERIFY2(message.contains("no longer exists"), qPrintable(message));
        QVERIFY(source.isEditing());
    }

    void aLookupSourceHoldsEveryRowOnceOpen()
    {
        m_db->inOneTransaction([&] {
            for (int i = 0; i < 450; ++i)
                m_db->addResponsibility(QString("m%1").arg(i, 3, 10, QChar('0')), "e", "k");
        });
        DataSource& members = m_db->data().DataSource1;
        members.setColumns({{"Member_ID", {}}});
        m_db->data().Table1.open();
        QCOMPARE(members.rowCount(), 450);
        QVERIFY(!members.canFetchMore());
        QVERIFY(!(members.flags(members.index(0, 0)) & Qt::ItemIsEditable));
    }
};

std::unique_ptr<QObject> createDataSourceTests()
{
    return std::make_unique<TestDataSource>();
}

#include "TestDataSource.moc"
