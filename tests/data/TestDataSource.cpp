/*
 * Puts rows into a fresh database, opens a table through its model, edits through the model as a
 * view would, and compares what the model shows with what the table holds. An edit starts with
 * setData() or appendNewRow() and stays in the model until post() stores it or cancel() drops it.
 * Rows are added before the table is opened, and changes made behind the open view go through the
 * shared connection. The last case covers the read-only lookup model.
 */
#include "DateText.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QTest>

class TestDataSource : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabases> m_db;

    // Sets the columns before the table is opened, so the model has them when its rows appear. The
    // reference points into m_db and is good until cleanup().
    DataSource& daily()
    {
        DataSource& source = m_db->data().DataSource6;
        source.setColumns(kDailyColumns);
        m_db->data().Table6.open();
        return source;
    }

    // Row i gets the equipment "e" plus i and the date of day i. The view is in date order, so the
    // value expected at any row follows from its number. One transaction spares a commit for each
    // of the thousands of rows.
    void addDays(int count)
    {
        m_db->rows().inOneTransaction([&] {
            for (int i = 0; i < count; ++i)
                m_db->rows().addDaily("m", QString("e%1").arg(i), "k", dateOfDay(i));
        });
    }

private slots:
    // Runs before each case and before each row of a data table, so no case sees rows or edits of
    // another.
    void init() { m_db = std::make_unique<TestDatabases>(); }
    void cleanup() { m_db.reset(); }

    void staysAConsistentModelThroughEdits()
    {
        addDays(450);
        DataSource& source = daily();
        // The tester follows the model's signals from here on and fails the case on an
        // inconsistent one, so it is created before the first edit and stays until the table has
        // been closed.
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
        // From 450 rows, the posted new row makes 451, the cancelled one adds and removes itself,
        // and the deletion brings the count back to 450.
        QCOMPARE(source.rowCount(), 450);
        m_db->data().Table6.close();
        QCOMPARE(source.rowCount(), 0);
    }

    // The view knows all its rows at once, reaches the last one directly, and holds a bounded number of them.
    void reachesAnyRowOfALargeViewHoldingFew()
    {
        addDays(12000);
        DataSource& source = daily();
        QCOMPARE(source.rowCount(), 12000);
        // The last row is the first one read, so it has to be reached without going through the
        // rows before it.
        QCOMPARE(source.data(source.index(11999, 3)).toString(), dateOfDay(11999));
        QCOMPARE(source.data(source.index(0, 1)).toString(), QString("e0"));
        QVERIFY(source.heldRows() <= 200);
        // A step of 7 reads 1715 rows spread over the whole view, far apart enough to bring in all
        // of it over time. Rows held earlier must be let go on the way for the bound below to
        // hold.
        for (int row = 0; row < source.rowCount(); row += 7)
            QCOMPARE(source.data(source.index(row, 1)).toString(), QString("e%1").arg(row));
        QVERIFY2(source.heldRows() <= DataSource::kMaxHeldRows, qPrintable(QString::number(source.heldRows())));
        QCOMPARE(source.headerData(1, Qt::Horizontal).toString(), QString("設備代號"));
    }

    // The first read brings a screen from the row asked, the next ones the rest of their page: whichever row a view
    // asks first, every row then shows its own values.
    void showsEachRowWhicheverIsAskedFirst_data()
    {
        QTest::addColumn<int>("first");
        // The first and last of the 200 rows, and rows on both sides of 20 and of 64, where an
        // error of one in the range read would show.
        for (const int row : {0, 19, 20, 30, 63, 64, 199})
            QTest::addRow("row %d", row) << row;
    }

    void showsEachRowWhicheverIsAskedFirst()
    {
        QFETCH(int, first);
        addDays(200);
        DataSource& source = daily();
        QCOMPARE(source.data(source.index(first, 1)).toString(), QString("e%1").arg(first));
        // Goes over the rows already held as well as those still to be read, so a later read that
        // put values at the wrong place would be noticed.
        for (int row = 0; row < 200; ++row)
            QCOMPARE(source.data(source.index(row, 1)).toString(), QString("e%1").arg(row));
    }

    void anEditIsStoredOnlyWhenPosted()
    {
        m_db->rows().addDaily("m", "e", "k", "2011/05/01");
        DataSource& source = daily();
        QVERIFY(source.setData(source.index(0, 1), "e2"));
        QVERIFY(source.isEditing());
        // Read from the table itself: while the edit is open the old values are still stored
        // there.
        QCOMPARE(m_db->rows().inDaily(), QStringList{entry("m", "e", "k", "2011/05/01")});
        source.post();
        QVERIFY(!source.isEditing());
        QCOMPARE(m_db->rows().inDaily(), QStringList{entry("m", "e2", "k", "2011/05/01")});

        QVERIFY(source.setData(source.index(0, 0), "x"));
        source.cancel();
        // Cancelling goes back to the last posted state, so "m" returns while the posted "e2"
        // stays.
        QCOMPARE(source.data(source.index(0, 0)).toString(), QString("m"));
        QCOMPARE(m_db->rows().inDaily(), QStringList{entry("m", "e2", "k", "2011/05/01")});
    }

    void aNewRowLeftUnchangedIsDropped()
    {
        DataSource& source = daily();
        // The new row counts in rowCount() at once, although nothing is stored. Posting it
        // untouched takes it out again and inserts no blank record.
        QCOMPARE(source.appendNewRow(), 0);
        QCOMPARE(source.rowCount(), 1);
        source.post();
        QCOMPARE(source.rowCount(), 0);
        QCOMPARE(m_db->rows().inDaily(), QStringList());
    }

    // Edits near the end of a large view: the last row changed, a row deleted just before it, a row added after
    // it. The view keeps them where they are until it is opened again, which shows the table's order.
    void editsWorkAtTheEndOfALargeView()
    {
        addDays(3000);
        DataSource& source = daily();
        QVERIFY(source.setData(source.index(2999, 0), "last"));
        source.post();
        // Deleting row 2998 moves the edited last row up from 2999 to 2998, so the row appended
        // next gets index 2999.
        source.deleteRow(2998);
        QCOMPARE(source.rowCount(), 2999);
        const int added = source.appendNewRow();
        QCOMPARE(added, 2999);
        QVERIFY(source.setData(source.index(added, 0), "new"));
        QVERIFY(source.setData(source.index(added, 3), dateOfDay(5)));
        source.post();
        QCOMPARE(source.rowCount(), 3000);
        QCOMPARE(source.data(source.index(2998, 0)).toString(), QString("last"));
        QCOMPARE(source.data(source.index(2999, 0)).toString(), QString("new"));
        QCOMPARE(source.data(source.index(2997, 1)).toString(), QString("e2997"));

        const QStringList stored = m_db->rows().inDaily();
        QCOMPARE(stored.size(), 3000);
        QVERIFY(!stored.contains(entry("m", "e2998", "k", dateOfDay(2998))));
        QVERIFY(stored.contains(entry("last", "e2999", "k", dateOfDay(2999))));
        QVERIFY(stored.contains(entry("new", "", "", dateOfDay(5))));

        m_db->data().Table6.close();
        m_db->data().Table6.open();
        // In date order days 0 to 5 fill rows 0 to 5. The new row, also of day 5, comes after them
        // at row 6 and pushes the edited one back to row 2999.
        QCOMPARE(source.data(source.index(6, 0)).toString(), QString("new"));
        QCOMPARE(source.data(source.index(2999, 0)).toString(), QString("last"));
    }

    void deletesTheRowFromTheTable()
    {
        m_db->rows().addDaily("a", "e", "k", "2011/05/01");
        m_db->rows().addDaily("b", "e", "k", "2011/05/02");
        DataSource& source = daily();
        source.deleteRow(0);
        QCOMPARE(source.rowCount(), 1);
        QCOMPARE(m_db->rows().inDaily(), QStringList{entry("b", "e", "k", "2011/05/02")});
    }

    void closingTheTableDropsAPendingEdit()
    {
        m_db->rows().addDaily("m", "e", "k", "2011/05/01");
        DataSource& source = daily();
        source.setData(source.index(0, 0), "changed");
        // Closed with the edit still open: the change is neither stored nor kept for the next
        // opening.
        m_db->data().Table6.close();
        QCOMPARE(source.rowCount(), 0);
        QVERIFY(!source.isEditing());
        QCOMPARE(m_db->rows().inDaily(), QStringList{entry("m", "e", "k", "2011/05/01")});
    }

    void aFailedPostKeepsTheRowInEditWithItsValues()
    {
        m_db->rows().addDaily("m", "e", "k", "2011/05/01");
        DataSource& source = daily();
        source.setData(source.index(0, 0), "changed");
        // Removes the record behind the open view, so the post has nothing to update and must
        // report that.
        m_db->shared().execute("DELETE FROM Check_Daily");
        const QString message = errorMessageOf([&] { source.post(); });
        QVERIFY2(message.contains("no longer exists"), qPrintable(message));
        // The row stays in edit with the typed value, so a failed post loses no input and can
        // still be cancelled.
        QVERIFY(source.isEditing());
        QCOMPARE(source.data(source.index(0, 0)).toString(), QString("changed"));
    }

    // Another user deleted a row after the view was opened: it shows empty rather than failing.
    void aRowGoneMeanwhileShowsEmpty()
    {
        addDays(3);
        DataSource& source = daily();
        QCOMPARE(source.rowCount(), 3);
        // Only the row count has been asked for so far, so the values are read after the deletion.
        // The gone row keeps its place as four empty fields, "|||", and the row after it does not
        // move up.
        m_db->shared().execute("DELETE FROM Check_Daily WHERE Daily_EQMT = 'e1'");
        QCOMPARE(modelRows(source),
                 (QStringList{entry("m", "e0", "k", dateOfDay(0)), "|||", entry("m", "e2", "k", dateOfDay(2))}));
    }

    void aLookupSourceHoldsEveryRowInOrderOnceOpen()
    {
        m_db->rows().inOneTransaction([&] {
            // Added from the highest to the lowest, so the expected order cannot come from the
            // order of insertion. The padding to three digits makes text order equal number order.
            for (int i = 449; i >= 0; --i)
                m_db->rows().addResponsibility(QString("m%1").arg(i, 3, 10, QChar('0')), "e", "k");
        });
        LookupSource& members = m_db->data().DataSource1;
        m_db->data().Table1.open();
        QCOMPARE(members.rowCount(), 450);
        QCOMPARE(members.data(members.index(0, 0)).toString(), QString("m000"));
        QCOMPARE(members.data(members.index(449, 0)).toString(), QString("m449"));
        QVERIFY(!(members.flags(members.index(0, 0)) & Qt::ItemIsEditable));
    }
};

REGISTER_TEST(TestDataSource)

#include "TestDataSource.moc"
