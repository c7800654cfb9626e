/*
 * Tests what DailyRowCheck says of a typed row and how it rewrites the row's date. The
 * table-driven test turns "field=text" pairs into FieldValues, runs the check against fixed
 * in-memory lists and reads the date back from the same row, which the check changes in place. A
 * second test takes the lists from a test database and asks them before and after a row is added.
 */
#include "DailyRowCheck.h"
#include "DataModule.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QTest>

namespace {

// The values are captured by copy, so the predicate may outlive the argument; contains compares
// whole strings with letter case, which is why "M1" is not found beside "m1".
DailyRowCheck::IsListed listed(const QStringList& values)
{
    return [values](const QString& value) {
        return values.contains(value);
    };
}

const DailyRowCheck::Lists kLists{listed({"陳建宏", "m1"}), listed({"EQ-001"}), listed({"週檢"})};

// "field=text" pairs as the grid hands over the typed fields of a row.
QList<FieldValue> typedRow(const QStringList& pairs)
{
    QList<FieldValue> row;
    // The first '=' alone splits a pair: section(u'=', 1) takes all that follows it, so
    // "Daily_EQMT=" gives an empty text and a value may itself hold an '='.
    for (const QString& pair : pairs)
        row << FieldValue{pair.section(u'=', 0, 0), pair.section(u'=', 1)};
    return row;
}

} // namespace

class TestDailyRowCheck : public QObject
{
    Q_OBJECT

private slots:
    // What the check says of a row, and the date it stores: in the table's own form, whatever form was typed.
    void aTypedRowIsCheckedAndItsDateStoredInTheTablesForm_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<QString>("problem"); // a part of it; empty: none
        QTest::addColumn<QString>("storedDate");
        QTest::newRow("a whole new row") << QStringList{"Daily_MEMBER=陳建宏", "Daily_EQMT=EQ-001", "Daily_ITEM=週檢",
                                                        "Daily_DATE=2026/12/20"}
                                         << true << ""
                                         << "2026/12/20";
        QTest::newRow("ISO date") << QStringList{"Daily_DATE=2026-12-20"} << false << ""
                                  << "2026/12/20";
        QTest::newRow("unpadded date") << QStringList{"Daily_DATE=2026/1/8"} << false << ""
                                       << "2026/01/08";
        QTest::newRow("date with a time of day") << QStringList{"Daily_DATE= 2026-12-20 08:30 "} << false << ""
                                                 << "2026/12/20";
        QTest::newRow("no such month") << QStringList{"Daily_DATE=2026/13/40"} << false
                                       << "\"2026/13/40\" is not a date"
                                       << "";
        QTest::newRow("no such day") << QStringList{"Daily_DATE=2027/02/29"} << false << "\"2027/02/29\" is not a date"
                                     << "";
        QTest::newRow("words") << QStringList{"Daily_DATE=next week"} << false << "\"next week\" is not a date"
                               << "";
        // A blanked date counts as missing even on an existing row, whereas an edit that does not
        // carry Daily_DATE at all passes, as the untouched-date case below shows.
        QTest::newRow("a date emptied") << QStringList{"Daily_DATE= "} << false << "has no date"
                                        << "";
        QTest::newRow("a new row without a date") << QStringList{"Daily_MEMBER=m1"} << true << "has no date"
                                                  << "";
        QTest::newRow("an edited member, the date untouched") << QStringList{"Daily_MEMBER=m1"} << false << ""
                                                              << "";
        QTest::newRow("unknown member") << QStringList{"Daily_MEMBER=chen_typo", "Daily_DATE=2026/12/20"} << true
                                        << "member \"chen_typo\" is not in the list of members (Check_Member)"
                                        << "";
        QTest::newRow("member in another letter case")
            << QStringList{"Daily_MEMBER=M1"} << false << "member \"M1\" is not in the list"
            << "";
        QTest::newRow("unknown equipment") << QStringList{"Daily_EQMT=EQ-999"} << false
                                           << "equipment \"EQ-999\" is not in the list of equipment (Check_Equipment)"
                                           << "";
        // The field name is in lower case on purpose: field names have to match without regard to
        // case, although the values do not.
        QTest::newRow("unknown kind") << QStringList{"daily_item=年檢"} << false
                                      << "kind \"年檢\" is not in the list of kinds (Check_Kind)"
                                      << "";
        // An empty identifier passes even on a new row; the lists are for identifiers that hold
        // text.
        QTest::newRow("an identifier left empty") << QStringList{"Daily_EQMT=", "Daily_DATE=2026/12/20"} << true << ""
                                                  << "2026/12/20";
    }
    void aTypedRowIsCheckedAndItsDateStoredInTheTablesForm()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, newRow);
        QFETCH(QString, problem);
        QFETCH(QString, storedDate);
        QList<FieldValue> row = typedRow(typed);
        const QString said = DailyRowCheck::check(row, newRow, kLists);
        // An empty expectation needs its own branch: contains("") is true for every string, so any
        // complaint would pass.
        if (problem.isEmpty())
            QVERIFY2(said.isEmpty(), qPrintable(said));
        else
            QVERIFY2(said.contains(problem), qPrintable(said));
        // The date is compared only where a case expects one; the cases with a problem leave
        // storedDate empty.
        for (const FieldValue& value : row) {
            if (value.field == "Daily_DATE" && !storedDate.isEmpty())
                QCOMPARE(value.text, storedDate);
        }
    }

    // The lists are the master tables as the shared database holds them at the moment of the check.
    void theListsAreTheMasterTablesAsTheyAreNow()
    {
        TestDatabases db;
        db.rows().addResponsibility("m1", "E1", "W");
        const DailyRowCheck::Lists lists = DailyRowCheck::listsIn(db.data());
        QVERIFY(lists.members("m1"));
        QVERIFY(!lists.members("m2"));
        QVERIFY(!lists.members("M1"));
        QVERIFY(lists.equipment("E1"));
        QVERIFY(lists.kinds("W"));
        // The lists object made above has to answer for rows added after it, so listsIn must not
        // hand over a snapshot.
        db.rows().addResponsibility("m2", "E2", "Q");
        QVERIFY(lists.members("m2"));
        QVERIFY(lists.kinds("Q"));
    }
};

REGISTER_TEST(TestDailyRowCheck)

#include "TestDailyRowCheck.moc"
