/*
 * Checks the query object from the text of a statement to the rows it returns. A query is cleared,
 * given its lines, bound by parameter name, opened and then read through a cursor, and adding a
 * line undoes earlier bindings and preparation. The tests follow that order and also leave it on
 * purpose, to see which error results. Most run against databases made for the single test, and
 * seed their rows before opening the query.
 */
#include "DataError.h"
#include "DataModule.h"
#include "DateText.h"
#include "ErrorMessage.h"
#include "StatementParameters.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QTest>

class TestQuery : public QObject
{
    Q_OBJECT

private slots:
    // Each case gives a statement, the parameter names found in it and the same statement with a
    // question mark for each parameter.
    void findsEachParameterForm_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("positional");
        QTest::newRow("upper case") << " And Response_MEMBER  = :XMBM " << QStringList{"XMBM"}
                                    << " And Response_MEMBER  = ? ";
        QTest::newRow("leading underscore and mixed case")
            << "Results_MEMBER = :_MEMBER AND Results_ITEM = :_check" << QStringList{"_MEMBER", "_check"}
            << "Results_MEMBER = ? AND Results_ITEM = ?";
        QTest::newRow("underscore inside, at the end")
            << "Results_DATE = :SQL_DATE" << QStringList{"SQL_DATE"} << "Results_DATE = ?";
        // A name used twice is listed twice, because each question mark needs a value of its own.
        QTest::newRow("repeated") << ":a = :a" << QStringList{"a", "a"} << "? = ?";
        // A colon inside a quoted text is data, so it stays and adds no name.
        QTest::newRow("inside quotes") << "x = ':notme' AND y = :me" << QStringList{"me"} << "x = ':notme' AND y = ?";
        // The double colon is PostgreSQL's cast; reading its second colon as a parameter would
        // yield a name "text".
        QTest::newRow("cast") << "x::text = :v" << QStringList{"v"} << "x::text = ?";
        // The comment is kept as written, and a colon inside it does not count.
        QTest::newRow("comment") << "x = :v -- :no\n" << QStringList{"v"} << "x = ? -- :no\n";
        // Names may use letters beyond ASCII.
        QTest::newRow("Chinese name") << "x = :人員" << QStringList{"人員"} << "x = ?";
    }
    void findsEachParameterForm()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(QString, positional);
        const auto parsed = StatementParameters::parse(sql);
        QCOMPARE(parsed.names, names);
        QCOMPARE(parsed.positionalSql, positional);
    }

    void bindsByNameOnlyAfterTheStatementStands()
    {
        TestDatabases db;
        db.rows().addResponsibility("m1", "e1", "k1");
        Query& query = db.data().Query1;
        query.clearSql();
        query.addLine("Select * From Check_Response Where Response_MEMBER = :XMBM");
        query.bindText("xmbm", "m1"); // names compare without regard to case
        query.addLine(" And Response_EQMT = :XEQMT");
        // The names keep the statement's spelling and order, although the value was bound as
        // "xmbm".
        QCOMPARE(query.parameterNames(), (QStringList{"XMBM", "XEQMT"}));
        // Adding a line rebuilt the parameters, so the earlier value is gone.
        const QString unbound = errorMessageOf([&] { query.open(); });
        QVERIFY2(unbound.contains("Query1") && unbound.contains("parameter \"XMBM\" has no value"),
                 qPrintable(unbound));
        // A refused open must not leave the query looking as if it had rows.
        QVERIFY(!query.isActive());

        query.bindText("XMBM", "m1");
        query.bindText("XEQMT", "e1");
        query.open();
        QCOMPARE(query.recordCount(), 1);
        QCOMPARE(query.row().text("Response_EQMT"), QString("e1"));
    }

    // The misspelt name is reported by the bind call itself, before the statement is opened, and
    // the message names both the query and the parameter.
    void bindingANameTheStatementLacksIsAnError()
    {
        TestDatabases db;
        Query& query = db.data().Query2;
        query.clearSql();
        query.addLine("Select * From Check_Results Where Results_MEMBER = :_MEMBER");
        const QString message = errorMessageOf([&] { query.bindText("_MEMBR", "x"); });
        QVERIFY2(message.contains("Query2") && message.contains("no parameter \"_MEMBR\""), qPrintable(message));
    }

    // Values travel as bound parameters: quotes, comment marks and Chinese text are compared as they stand, and an
    // empty text stays a text (bound as null it would find nothing).
    void comparesAwkwardValuesWhole_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("found");
        QTest::newRow("quote") << QVariant("O'Brien") << "O'Brien" << 1;
        // The quote and the OR are part of the value, so the statement looks for a member with
        // that whole name and finds none.
        QTest::newRow("injection attempt") << QVariant("m1") << "x' OR '1'='1" << 0;
        QTest::newRow("comment marks") << QVariant("a;--b") << "a;--b" << 1;
        QTest::newRow("Chinese") << QVariant("陳建宏") << "陳建宏" << 1;
        // Parameter names ignore case, but the values compared in the database do not.
        QTest::newRow("letter case differs") << QVariant("M1") << "m1" << 0;
        QTest::newRow("empty text finds empty text") << QVariant("") << "" << 1;
        // In SQL a comparison with null is never true, so a row without a member is not found by
        // an empty text.
        QTest::newRow("empty text does not find null") << QVariant() << "" << 0;
    }
    void comparesAwkwardValuesWhole()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, asked);
        QFETCH(int, found);
        TestDatabases db;
        // Stored through the database directly, so only the search goes through the query being
        // tested.
        db.shared().execute("INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT) VALUES (?, 'e1')", {stored});
        Query& query = db.data().Query1;
        query.clearSql();
        query.addLine("Select * From Check_Daily Where Daily_MEMBER = :XMBM");
        query.bindText("XMBM", asked);
        query.open();
        QCOMPARE(query.recordCount(), found);
    }

    // Callers may read fields without testing for rows first: text comes back empty and a number
    // as 0. A field the result does not have is still an error, so a misspelt name cannot pass for
    // an empty value.
    void anEmptyResultIsAtItsEndAndReadsAsEmpty()
    {
        TestDatabases db;
        Query& query = db.data().Query4;
        query.clearSql();
        query.addLine("Select * From Check_Results Where Results_MEMBER = :_MEMBER");
        query.bindText("_MEMBER", "nobody");
        query.open();
        QVERIFY(query.atEnd());
        QCOMPARE(query.row().text("Results_DATE"), QString());
        QCOMPARE(query.row().wholeNumber("Results_Workh"), 0);
        const QString message = errorMessageOf([&] { query.row().text("Results_NOPE"); });
        QVERIFY2(message.contains("\"Results_NOPE\"") && message.contains("no such field"), qPrintable(message));
    }

    // A half goes to the even neighbour: 30.5 gives 30 and 31.5 gives 32. Rounding halves up would
    // give 31 for the first, so that case tells the two rules apart.
    void sumsRoundHalfToEven_data()
    {
        QTest::addColumn<QVariantList>("hours");
        QTest::addColumn<int>("sum");
        // SUM over no rows is null in SQL, and wholeNumber reads that as 0.
        QTest::newRow("no rows: null sum") << QVariantList{} << 0;
        QTest::newRow("null hours") << QVariantList{QVariant()} << 0;
        QTest::newRow("30.4") << QVariantList{30.4} << 30;
        QTest::newRow("30.5 to even") << QVariantList{30.5} << 30;
        QTest::newRow("30.6") << QVariantList{30.6} << 31;
        QTest::newRow("31.5 to even") << QVariantList{31.5} << 32;
        // The engine adds first, giving 35.25, and the total is rounded when it is read.
        QTest::newRow("several rows") << QVariantList{20, 15.25} << 35;
    }
    void sumsRoundHalfToEven()
    {
        QFETCH(QVariantList, hours);
        QFETCH(int, sum);
        TestDatabases db;
        for (const auto& value : hours)
            db.rows().addResult("m", "e", "k", "2011-05-05", value);
        Query& query = db.data().Query4;
        query.clearSql();
        query.addLine("Select sum(Results_Workh) as HCunt From Check_Results Where Results_DATE = :SQL_DATE ");
        // The rows were added as "2011-05-05"; binding a QDate has to match them in whatever form
        // the database stores dates.
        query.bindDate("SQL_DATE", QDate(2011, 5, 5));
        query.open();
        QCOMPARE(query.row().wholeNumber("HCunt"), sum);
    }

    void aDateColumnReadsAsDateTextAndMatchesABoundDate()
    {
        TestDatabases db;
        db.rows().addResult("m", "e", "k", "2011-04-28");
        db.rows().addResult("m", "e", "k", "2011-05-02");
        Query& query = db.data().Query2;
        query.clearSql();
        // The newest date comes first, so the cursor should meet 2011/05/02 and then 2011/04/28.
        query.addLine("Select * From Check_Results Where Results_MEMBER = :_MEMBER ORDER BY Results_DATE DESC ");
        query.bindText("_MEMBER", "m");
        query.open();
        QCOMPARE(query.row().text("Results_DATE"), QString("2011/05/02"));
        QCOMPARE(query.row().date("Results_DATE"), QDate(2011, 5, 2));
        query.next();
        QCOMPARE(query.row().text("Results_DATE"), QString("2011/04/28"));
        // This step goes past the second and last row, which is what makes atEnd true.
        query.next();
        QVERIFY(query.atEnd());
        // At its end the cursor keeps standing on the last row.
        QCOMPARE(query.row().text("Results_DATE"), QString("2011/04/28"));
    }

    // Other tools write the results' date in several forms; every one reads as the date text of its day.
    void aResultDateReadsAsDateTextWhateverItsForm_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("ISO") << "2011-05-02"
                             << "2011/05/02";
        QTest::newRow("date text") << "2011/05/02"
                                   << "2011/05/02";
        QTest::newRow("unpadded") << "2011/5/2"
                                  << "2011/05/02";
        QTest::newRow("with a time") << "2011-05-02 08:30:00"
                                     << "2011/05/02";
        // A value that names no day is handed on unchanged, so the reader sees what is stored
        // instead of a blank.
        QTest::newRow("no date: as it stands") << "soon"
                                               << "soon";
    }
    void aResultDateReadsAsDateTextWhateverItsForm()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        TestDatabases db;
        if (onPostgresql() && !DateText::storedDay(stored))
            QSKIP("a date column on the server holds only dates");
        // The text is stored exactly as the case gives it, and the conversion is left to the
        // reading side.
        db.rows().addResult("m", "e", "k", stored);
        Query& query = db.data().Query2;
        query.clearSql();
        query.addLine("Select * From Check_Results");
        query.open();
        QCOMPARE(query.row().text("Results_DATE"), text);
    }

    // Opening must fetch a fixed set of rows, since callers write to the same table while they
    // walk through it.
    void keepsItsRowsWhileOtherStatementsChangeTheTable()
    {
        TestDatabases db;
        for (int i = 0; i < 5; ++i)
            db.rows().addResponsibility(QString("m%1").arg(i), "e", "k");
        Query& query = db.data().Query1;
        query.clearSql();
        query.addLine("Select * From Check_Member ORDER BY Member_ID");
        query.open();
        QStringList seen;
        for (query.first(); !query.atEnd(); query.next()) {
            seen << query.row().text("Member_ID");
            // Every row read adds another, and "zm0" sorts behind "m4". A cursor that saw new rows
            // would reach "zm0", add "zzm0" and so on without an end.
            db.data().standard1.execute("INSERT INTO Check_Member (Member_ID) VALUES (?)",
                                        {"z" + query.row().text("Member_ID")});
        }
        QCOMPARE(seen, (QStringList{"m0", "m1", "m2", "m3", "m4"}));
    }

    void executesARowlessStatementAfterPreparingIt()
    {
        TestDatabases db;
        // Gives the delete a row to remove, so the empty schedule further down proves that it ran.
        db.rows().addSchedule("m", "e", "k", "2011/05/01");
        Query& query = db.data().Query3;
        query.clearSql();
        query.addLine("delete From Check_Schedule");
        // Adding text does not prepare the statement; that takes a call of its own.
        QVERIFY(!query.isPrepared());
        query.prepare();
        QVERIFY(query.isPrepared());
        query.execute();
        QCOMPARE(db.rows().inSchedule(), QStringList());
        // A changed text no longer matches what was prepared, so the prepared state has to be
        // dropped.
        query.addLine(" Where 1 = 1");
        QVERIFY(!query.isPrepared());
    }

    // The error must say which database refused and pass on the engine's own wording, which
    // differs between PostgreSQL and SQLite.
    void aRejectedStatementNamesTheDatabaseAndTheEngineReason()
    {
        TestDatabases db;
        Query& query = db.data().Query1;
        query.clearSql();
        query.addLine("Select * From Check_Nothing");
        // The unknown table comes to light when the query is opened, not while its lines are
        // added.
        const QString message = errorMessageOf([&] { query.open(); });
        QVERIFY2(message.contains("\"standard1\"") && message.contains("Check_Nothing") &&
                     message.contains(onPostgresql() ? "does not exist" : "no such table"),
                 qPrintable(message));
    }
};

REGISTER_TEST(TestQuery)

#include "TestQuery.moc"
