#include "DataError.h"
#include "DataTests.h"
#include "DateText.h"

#include <QTest>

class TestDateText : public QObject
{
    Q_OBJECT

private slots:
    void formatsZeroPadded_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("two-digit month and day") << QDate(2011, 4, 28) << "2011/04/28";
        QTest::newRow("single-digit day") << QDate(2011, 12, 5) << "2011/12/05";
        QTest::newRow("leap day") << QDate(2012, 2, 29) << "2012/02/29";
    }
    void formatsZeroPadded()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(DateText::format(date), text);
        QCOMPARE(DateText::parse(text), date);
    }

    void parsesShortDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("padded") << "2011/04/28" << QDate(2011, 4, 28);
        QTest::newRow("unpadded month and day") << "2011/4/8" << QDate(2011, 4, 8);
        QTest::newRow("surrounding spaces") << " 2011/05/01 " << QDate(2011, 5, 1);
    }
    void parsesShortDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(DateText::parse(text), date);
    }

    void rejectsNonDatesQuotingThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no such day") << "2011/02/30";
        QTest::newRow("month 13") << "2011/13/01";
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("ISO separators") << "2011-04-28";
        QTest::newRow("day first") << "28/04/2011";
        QTest::newRow("trailing text") << "2011/04/28x";
    }
    void rejectsNonDatesQuotingThem()
    {
        QFETCH(QString, text);
        QVERIFY(!DateText::tryParse(text));
        try {
            DateText::parse(text);
            QFAIL("a non-date was accepted");
        } catch (const DataError& error) {
            QVERIFY2(error.message().contains(u'"' + text + u'"'), qPrintable(error.message()));
        }
    }
};

std::unique_ptr<QObject> createDateTextTests()
{
    return std::make_unique<TestDateText>();
}

#include "TestDateText.moc"
