/*
 * Checks the yyyy/MM/dd date text in both directions, the looser reading of dates held in stored
 * values, and the SQL that must agree with that reading. Each test takes its cases from the _data
 * function that shares its name. The stored-value cases serve two tests: one reads them in C++,
 * the other puts them through the database and compares the engine's answer with the expected kind
 * and day. A case added there therefore has to hold for the C++ reading, SQLite and PostgreSQL
 * alike.
 */
#include "DataError.h"
#include "DateText.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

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
        // Rejected in most years, so this row also shows that the check knows leap years.
        QTest::newRow("leap day") << QDate(2012, 2, 29) << "2012/02/29";
    }
    // Runs each pair both ways, so text written by format is sure to read back as the same day.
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
        // Spaces at the ends are dropped before parsing, though format never writes any in these
        // cases.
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
        // Stored values may carry a time of day (readsAStoredValueByTheOneRule); a date box holds a day only.
        QTest::newRow("a time of day") << "2011/04/28 08:00";
    }
    // tryParse and parse must refuse the same texts: the first by an empty answer, the second by a
    // DataError whose message quotes the text as given.
    void rejectsNonDatesQuotingThem()
    {
        QFETCH(QString, text);
        QVERIFY(!DateText::tryParse(text));
        try {
            DateText::parse(text);
            // Reached only if parse returned instead of throwing.
            QFAIL("a non-date was accepted");
        } catch (const DataError& error) {
            // For the empty case this looks for two quote marks side by side, so even a missing
            // text has to show in the message.
            QVERIFY2(error.message().contains(u'"' + text + u'"'), qPrintable(error.message()));
        }
    }

    // Other tools write dates in several forms; each names its calendar day, or none.
    void readsAStoredValueByTheOneRule_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("day");
        // The kinds travel through the table as int, and the tests cast the kind they read in the
        // same way before comparing.
        const int none = int(DateText::StoredDay::None);
        const int day = int(DateText::StoredDay::Day);
        const int notDay = int(DateText::StoredDay::NotDay);
        const QDate april30(2011, 4, 30);
        QTest::newRow("ISO") << QVariant("2011-04-30") << day << april30;
        QTest::newRow("date text") << QVariant("2011/04/30") << day << april30;
        QTest::newRow("unpadded date text") << QVariant("2011/4/30") << day << april30;
        QTest::newRow("unpadded ISO") << QVariant("2011-4-3") << day << QDate(2011, 4, 3);
        QTest::newRow("with a time") << QVariant("2011-04-30 00:00:00") << day << april30;
        QTest::newRow("with T and minutes") << QVariant("2011-04-30T08:00") << day << april30;
        // The time, its fraction and the zone have to be well formed, but the day is the one
        // written in front of them.
        QTest::newRow("with fractions and a zone") << QVariant("2011-04-30T23:59:59.123+08:00") << day << april30;
        QTest::newRow("date text with a time") << QVariant("2011/4/30 8:00") << day << april30;
        QTest::newRow("spaces around") << QVariant(" 2011-04-30 ") << day << april30;
        QTest::newRow("a date value") << QVariant(april30) << day << april30;
        // Null, empty and blank values mean that no date was given, while the cases further down
        // hold something that is not a date. Both come with a null QDate, so only the kind tells
        // them apart.
        QTest::newRow("null") << QVariant() << none << QDate();
        QTest::newRow("empty") << QVariant("") << none << QDate();
        QTest::newRow("blank") << QVariant("   ") << none << QDate();
        QTest::newRow("no such day") << QVariant("2011-02-30") << notDay << QDate();
        QTest::newRow("mixed separators") << QVariant("2011-04/30") << notDay << QDate();
        QTest::newRow("day first") << QVariant("30/04/2011") << notDay << QDate();
        QTest::newRow("words") << QVariant("soon") << notDay << QDate();
        QTest::newRow("time that is no time") << QVariant("2011-04-30 later") << notDay << QDate();
        QTest::newRow("two-digit year") << QVariant("11/04/30") << notDay << QDate();
        // The digits look like 2011-04-30 run together, but a number is not taken for a date.
        QTest::newRow("a number") << QVariant(20110430) << notDay << QDate();
        // Unicode-aware checks such as QChar::isDigit accept these characters, so this case holds
        // the rule to ASCII digits.
        QTest::newRow("full-width digits") << QVariant("２０１１/04/30") << notDay << QDate();
    }
    void readsAStoredValueByTheOneRule()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, kind);
        QFETCH(QDate, day);
        const DateText::StoredDate read = DateText::readStored(stored);
        QCOMPARE(int(read.kind), kind);
        QCOMPARE(read.day, day);
        // Text can also be read straight from UTF-8 bytes, and that overload must give the same
        // answer. The byte array has a name because the view does not own the bytes it points to.
        if (stored.typeId() == QMetaType::QString) {
            const QByteArray utf8 = stored.toString().toUtf8();
            const DateText::StoredDate readInPlace = DateText::readStored(QByteArrayView(utf8));
            QCOMPARE(int(readInPlace.kind), kind);
            QCOMPARE(readInPlace.day, day);
        }
    }

    // The engines compare days inside their statements by the same rule: what the engine says of a value must be
    // what the rule says, and where an engine cannot tell (a date text on the server in another form), the rule
    // decides in C++. SQLite holds the values as they are; the server's date field holds only dates.
    void theEnginesReadADateAsTheRuleDoes_data() { readsAStoredValueByTheOneRule_data(); }
    // Asks the engine in up to four ways: the day of a bound value, the latest day of a group,
    // whether a text and a date field name one day, and a count by the day that C++ read.
    void theEnginesReadADateAsTheRuleDoes()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, kind);
        QFETCH(QDate, day);
        TestDatabases db;
        Database& shared = db.shared();
        if (!onPostgresql()) {
            // A QDate is first turned into the form the database stores; other values are bound
            // untouched, so the SQL meets them raw.
            const QVariant bound = stored.typeId() == QMetaType::QDate ? shared.storedDate(day) : stored;
            const ResultSet read = shared.select(QStringLiteral("SELECT %1").arg(shared.dayOf("?")), {bound});
            // A missing date and a non-date both come out of dayOf as SQL null.
            QCOMPARE(read.rows.at(0).at(0),
                     kind == int(DateText::StoredDay::Day) ? shared.storedDate(day) : QVariant());
        }
        // The latest day of a responsibility's results: the value's day, or the value named as no date. The server's
        // date field takes dates only.
        const bool isDay = kind == int(DateText::StoredDay::Day);
        // Left out for non-dates on the server, whose date field could not take them.
        if (!onPostgresql() || kind != int(DateText::StoredDay::NotDay)) {
            if (onPostgresql())
                db.rows().addResult("m", "e", "k", isDay ? shared.storedDate(day) : QVariant());
            else
                db.rows().addResult("m", "e", "k",
                                    stored.typeId() == QMetaType::QDate ? shared.storedDate(day) : stored);
            QList<Database::LatestDay> groups;
            // One result row has to give one group, carrying the three key columns in the order
            // asked for.
            shared.forEachLatestDay({"Results_MEMBER", "Results_EQMT", "Results_ITEM"}, "Results_DATE", "Check_Results",
                                    {}, [&](const Database::LatestDay& group) { groups << group; });
            QCOMPARE(groups.size(), 1);
            QCOMPARE(groups.at(0).keys, (QStringList{"m", "e", "k"}));
            // The group has no latest day for a missing date or a non-date, and value_or turns
            // that into the null QDate the table expects.
            QCOMPARE(groups.at(0).latest.value_or(QDate()), day);
            // Filled for a non-date only; a missing date leaves both latest and notADate empty.
            QCOMPARE(groups.at(0).notADate.isEmpty(), kind != int(DateText::StoredDay::NotDay));
            // The next part adds its own result. With this one left in place, the "ISO" case would
            // count two results on 2011/04/30 below, and found == 1 would fail.
            shared.execute("DELETE FROM Check_Results");
        }
        // A daily row holding the value as text, beside a result on 2011/04/30: the engine tells whether they
        // name one day, where it can; the one rule, and the engine's day of the date field, decide elsewhere.
        const QString text = stored.typeId() == QMetaType::QDate ? DateText::format(day) : stored.toString();
        db.rows().addResult("m", "e", "k", shared.storedDate(QDate(2011, 4, 30)));
        db.rows().addDaily("m", "e", "k", text);
        // Gives 1 or 0 where the engine can read the daily text. The outer CASE has no ELSE, so a
        // text it cannot judge yields null instead of a false "different day".
        const QVariant engineSays =
            shared
                .select(
                    QStringLiteral("SELECT CASE WHEN %1 THEN CASE WHEN EXISTS (SELECT 1 FROM Check_Results AS r "
                                   "WHERE %2) THEN 1 ELSE 0 END END FROM Check_Daily AS d")
                        .arg(shared.dateTextIsKnown("d.Daily_DATE"), shared.sameDay("r.Results_DATE", "d.Daily_DATE")),
                    {})
                .rows.at(0)
                .at(0);
        // Being a date is not enough: "2011-4-3" is a day, but not that of the result, so the
        // answer must be no.
        const bool ruleSays = kind == int(DateText::StoredDay::Day) && day == QDate(2011, 4, 30);
        if (!onPostgresql())
            QVERIFY2(!engineSays.isNull(), "SQLite tells every value's day itself");
        // A null from the server is accepted as "cannot tell"; any other answer has to match the
        // rule.
        if (!engineSays.isNull())
            QCOMPARE(engineSays.toInt() == 1, ruleSays);
        // The way that works for every readable text: C++ finds the day and the engine only
        // compares its date field with it. "2011-4-3" counts 0 results, "2011/4/30 8:00" counts 1.
        if (const auto read = DateText::storedDay(text)) {
            const int found = shared
                                  .select(QStringLiteral("SELECT COUNT(*) FROM Check_Results WHERE %1 = ?")
                                              .arg(shared.dayOf("Results_DATE")),
                                          {shared.storedDate(*read)})
                                  .rows.at(0)
                                  .at(0)
                                  .toInt();
            QCOMPARE(found == 1, ruleSays);
        }
    }
};

REGISTER_TEST(TestDateText)

#include "TestDateText.moc"
