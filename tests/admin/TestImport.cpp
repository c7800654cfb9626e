/*
 * Checks the CSV import against real test databases: a file goes in whole or leaves its table as
 * it was, and the report says why. Each test builds its own TestDatabases, so no rows carry over
 * from one test to the next. File text is turned into bytes, goes through importBytes with or
 * without options, and comes back as a report of problems, counts and notes. The tests then
 * compare the report with the expected text and read the table back by export, row count or row
 * listing. Where a table of cases drives a test, the _data slot supplies the input and the
 * expected result under the same names.
 */
#include "AdminHelpers.h"
#include "ErrorMessage.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QTest>

namespace {
// The bytes of "中文,週檢 / 陳建宏,林怡君" in Big5: trail bytes such as 0x67 ("g") are no part of the syntax.
const QByteArray kBig5Members = QByteArray("Member_ID\r\n\xa4\xa4\xa4\xe5\r\n\xb6\x67\xc0\xcb\r\n"
                                           "\"\xb3\xaf\xab\xd8\xa7\xbb,\xaa\x4c\xa9\xc9\xa7\x67\"\r\n");

// The database holding a table: the pre-schedule is in the local one.
Database& databaseOf(TestDatabases& db, const QString& table)
{
    // Callers that take the table name from test data must come through here. A case for a further
    // table of the local database needs its own branch, since each name but this one goes to the
    // shared one.
    return table == "Check_Schedule" ? db.local() : db.shared();
}

int rowCount(TestDatabases& db, const QString& table)
{
    // The count is read with at(0).at(0), which relies on COUNT(*) without grouping giving one row
    // even for an empty table.
    Database& database = databaseOf(db, table);
    return database.select("SELECT COUNT(*) FROM " + database.quotedTable(table), {}).rows.at(0).at(0).toInt();
}

// A trigger that fails the insert of a row with that member, on either engine.
void refuseMember(Database& shared, const QString& member)
{
    // The member is pasted between single quotes in the SQL text, so it must not contain one. The
    // condition is exact: refusing "m3500" lets "m350" through.
    if (onPostgresql()) {
        shared.execute(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                                      "NEW.Results_MEMBER = '%1' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; "
                                      "END $$")
                           .arg(member));
        // PostgreSQL triggers can't carry their own body, so the function has to exist before this
        // statement names it.
        shared.execute("CREATE TRIGGER refuse BEFORE INSERT ON Check_Results FOR EACH ROW EXECUTE FUNCTION refuse()");
    } else {
        // RAISE(ABORT) undoes the failing insert but keeps earlier rows of the open transaction.
        // An importer that did not roll back would therefore leave those rows behind, which the
        // row count in the test would show.
        shared.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Check_Results WHEN NEW.Results_MEMBER = "
                                      "'%1' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(member));
    }
}

// The office calendar as published, in Big5: a holiday, a working day, a make-up working Saturday given twice.
const QByteArray kBig5OfficeCalendar =
    "\xa6\xe8\xa4\xb8\xa4\xe9\xb4\xc1,\xacP\xb4\xc1,\xacO\xa7_\xa9\xf1\xb0\xb2,\xb3\xc6\xb5\xf9\r\n20250101,\xa4T,2,"
    "\xa4\xa4\xb5\xd8\xa5\xc1\xb0\xea\xb6}\xb0\xea\xac\xf6\xa9\xc0\xa4\xe9\r\n20250102,\xa5|,0,\r\n20250208,\xa4\xbb,0,"
    "\xb8\xc9\xa6\xe6\xa4W\xafZ\r\n20250208,\xa4\xbb,0,\xb8\xc9\xa6\xe6\xa4W\xafZ\r\n";
// Must stay above kOfficeCalendar, which copies it: constants of one source file are initialised
// in the order they are written.
const QString kOfficeHeader = "西元日期,星期,是否放假,備註";
// Four data rows for three days, the last one repeated word for word. The expected counts of 3
// added and 1 already present come from this, so a change here changes them too.
const QStringList kOfficeCalendar{kOfficeHeader, "20250101,三,2,中華民國開國紀念日", "20250102,四,0,",
                                  "20250208,六,0,補行上班", "20250208,六,0,補行上班"};
// What kOfficeCalendar becomes in the table's own fields. The flag turns round: 是否放假 2 (day off)
// is stored as Calendar_WORKING 0, and 0 as 1. The weekday has no field, and the repeated Saturday
// appears once. The Big5 file is held to the same text.
const QString kCalendarExport = "Calendar_DATE,Calendar_WORKING,Calendar_NAME\n2025/01/01,0,中華民國開國紀念日\n"
                                "2025/01/02,1,\n2025/02/08,1,補行上班\n";

// Members and kinds that the inspectors' and the kinds' hours may name.
void addMembersAndKinds(TestDatabases& db)
{
    // The bad-row cases rely on what is absent here as much as on what is present: "ghost", "M"
    // and "季檢" must stay unknown, and the names "a" and "b" must stay free as new member keys.
    for (const char* member : {"m", "陳建宏"})
        db.shared().execute("INSERT INTO Check_Member (Member_ID) VALUES (?)", {QString(member)});
    // Also the row that makes the case "key in the table already" fail, so this kind has to keep
    // its name.
    db.rows().addKind("W", 7);
    db.rows().addKind("月檢", 30);
}

// Builds a results file whose data row i stands on line i + 2, after the header. Row 3500 reads
// "m3500,E0,K,2011/5/1,1", since 3500 divides evenly by both 7 and 28. The day runs from 1 to 28,
// so each date exists however many rows are asked for, and each member name occurs once.
QByteArray resultsFile(int rows)
{
    QStringList lines{"Results_MEMBER,Results_EQMT,Results_ITEM,Results_DATE,Results_Workh"};
    for (int i = 0; i < rows; ++i)
        lines << QString("m%1,E%2,K,2011/5/%3,1").arg(i).arg(i % 7).arg(1 + i % 28);
    return csvLines(lines);
}
} // namespace

// Qt Test runs the private slots as tests, and a slot with the suffix _data fills the cases for
// the slot of the same name without it. QFETCH finds a column by name and type, so a change to an
// addColumn line must be made in the partner slot too.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    // What goes in comes out as the window reads it: the header in any order and letter case, RFC 4180 quoting,
    // dates in either form, empty dates and numbers as NULL (read as nothing), texts whole.
    void whatIsImportedExportsAsTheWindowReadsIt_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("exported");

        // The second record holds a line break inside quotes, so two list entries make one row
        // with the item "two", line break, "lines". Spaces around the header name and around 0.25
        // are dropped, and so is the time 08:30. The rows are expected in the export's order by
        // member, not in the order of the file.
        QTest::newRow("results") << "Check_Results"
                                 << csvLines({"results_date,Results_MEMBER,RESULTS_EQMT,Results_ITEM, Results_Workh ",
                                              "2011/4/28,\"陳, 建宏\",EQ-001,週檢,1.5",
                                              "2011-04-29 08:30,\"O\"\"Neil\",EQ-002,\"two", "lines\",2",
                                              "2011-05-01,林怡君,鍋爐 01,月檢,", ",wang01,EQ-003,季檢, 0.25 "})
                                 << "Results_MEMBER,Results_EQMT,Results_ITEM,Results_DATE,Results_Workh\n"
                                    "\"O\"\"Neil\",EQ-002,\"two\nlines\",2011/04/29,2\n"
                                    "wang01,EQ-003,季檢,,0.25\n"
                                    "林怡君,鍋爐 01,月檢,2011/05/01,\n"
                                    "\"陳, 建宏\",EQ-001,週檢,2011/04/28,1.5\n";
        // The quoted single space must survive as a member name: unlike numbers, texts are not
        // trimmed. The file has no Status column; the export adds it.
        QTest::newRow("daily schedule") << "Check_Daily"
                                        << csvLines({"Daily_DATE,Daily_ITEM,Daily_EQMT,Daily_MEMBER",
                                                     "2011/5/2,週檢,EQ-001,陳建宏", "2011-05-01T09:00:00Z,月檢,,x",
                                                     ",\"a,b\",\"\"\"q\"\"\",\" \""})
                                        << "Daily_MEMBER,Daily_EQMT,Daily_ITEM,Daily_DATE,Status\n"
                                           " ,\"\"\"q\"\"\",\"a,b\",,planned\n"
                                           "x,,月檢,2011/05/01,planned\n"
                                           "陳建宏,EQ-001,週檢,2011/05/02,planned\n";
        // A whole number may be written with a sign or a zero fraction: "+14" is stored as 14 and
        // "30.0" as 30. An empty frequency is accepted and stays empty, while 30.5 is refused in
        // the bad-row cases.
        QTest::newRow("kinds") << "Check_Kind"
                               << csvLines({"Kind_Freq,Kind_ID", "7,週檢", "+14,雙週檢", "30.0,月檢", ",季檢"})
                               << "Kind_ID,Kind_Freq\n季檢,\n月檢,30\n週檢,7\n雙週檢,14\n";
        // With a single field, an empty key written bare would be an empty line. The export
        // therefore writes it as two quotes, and the import must read that as a row.
        QTest::newRow("one field, an empty key among them")
            << "Check_Member" << csvLines({"MEMBER_ID", "\"\"", "lee02", "陳建宏"})
            << "Member_ID\n\"\"\nlee02\n陳建宏\n";
        // The header leaves out Temp_REASON and the import still succeeds with an empty reason,
        // whereas a Check_Kind file without Kind_Freq is refused.
        QTest::newRow("pre-schedule") << "Check_Schedule"
                                      << csvLines({"Temp_MEMBER,Temp_EQMT,Temp_ITEM,Temp_DATE", "m,E,K,2011-5-3"})
                                      << "Temp_MEMBER,Temp_EQMT,Temp_ITEM,Temp_DATE,Temp_REASON\nm,E,K,2011/05/03,\n";
    }
    void whatIsImportedExportsAsTheWindowReadsIt()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, file);
        QFETCH(QString, exported);
        TestDatabases db;
        Database& database = databaseOf(db, table);
        const CsvImport::Report report = importBytes(database, table, file);
        // Compared before the written flag, so that a failing case prints the problems themselves
        // and not just that nothing was written.
        QCOMPARE(problemsOf(report), QStringList());
        QVERIFY(report.written);
        QCOMPARE(exportText(database, table), exported);
        // What was exported imports again unchanged, the daily schedule's state column left out.
        database.execute("DELETE FROM " + database.quotedTable(table));
        // Works only because the table was emptied: in Check_Kind, for one, a key that is still
        // there is a problem.
        QVERIFY(importBytes(database, table, exported.toUtf8()).written);
        QCOMPARE(exportText(database, table), exported);
    }

    // Every bad row is named with its physical line and field, and nothing at all is imported.
    void badRowsAreNamedAndNothingIsImported_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("file");
        // Each expected entry reads line|field|text. The field is empty when the problem concerns
        // the whole row or file, as with a wrong number of fields.
        QTest::addColumn<QStringList>("problems");

        const QString results = "Results_MEMBER,Results_EQMT,Results_ITEM,Results_DATE,Results_Workh";
        const QString good = "m,E,K,2011/05/01,1";
        QTest::newRow("not a date") << "Check_Results" << csvLines({results, good, "m,E,K,soon,1"})
                                    << QStringList{"3|Results_DATE|\"soon\" is not a date"};
        // Well formed but not in the calendar, so checking the pattern of digits and slashes would
        // not be enough.
        QTest::newRow("no such day") << "Check_Results" << csvLines({results, good, "m,E,K,2011/02/30,1"})
                                     << QStringList{"3|Results_DATE|\"2011/02/30\" is not a date"};
        // The quotes keep the comma inside the field. Without them the row would have six fields
        // and fail for its field count instead.
        QTest::newRow("hours not a number") << "Check_Results" << csvLines({results, good, "m,E,K,2011/05/01,\"1,5\""})
                                            << QStringList{"3|Results_Workh|\"1,5\" is not a number"};
        QTest::newRow("frequency not a number") << "Check_Kind" << csvLines({"Kind_ID,Kind_Freq", "D,1", "M,monthly"})
                                                << QStringList{"3|Kind_Freq|\"monthly\" is not a number"};
        QTest::newRow("frequency not whole") << "Check_Kind" << csvLines({"Kind_ID,Kind_Freq", "D,1", "M,30.5"})
                                             << QStringList{"3|Kind_Freq|\"30.5\" is not a whole number"};
        // Pre-scheduling steps by the frequency: a kind that never comes round again is no kind to import.
        QTest::newRow("frequency not positive") << "Check_Kind" << csvLines({"Kind_ID,Kind_Freq", "D,1", "Z,0", "N,-7"})
                                                << QStringList{"3|Kind_Freq|\"0\" is not a positive number of days",
                                                               "4|Kind_Freq|\"-7\" is not a positive number of days"};
        // Other tools would read a text cut off at the NUL; a server refuses it without saying where.
        QTest::newRow("NUL characters") << "Check_Results"
                                        << csvLines({results, good, QString("m%1,E,K,2011/05/01,1%1").arg(QChar(0))})
                                        << QStringList{"3|Results_MEMBER|a NUL character",
                                                       "3|Results_Workh|a NUL character"};
        QTest::newRow("a NUL character in a key")
            << "Check_Member" << csvLines({"Member_ID", QString("a%1b").arg(QChar(0))})
            << QStringList{"2|Member_ID|a NUL character"};
        QTest::newRow("daily date not a date")
            << "Check_Daily"
            << csvLines({"Daily_MEMBER,Daily_EQMT,Daily_ITEM,Daily_DATE", "m,E,K,2011/05/01", "m,E,K,next week"})
            << QStringList{"3|Daily_DATE|\"next week\" is not a date"};
        QTest::newRow("too few fields") << "Check_Results" << csvLines({results, good, "m,E,K"})
                                        << QStringList{"3||3 fields, but the first row names 5"};
        QTest::newRow("too many fields") << "Check_Results" << csvLines({results, good + ",x"})
                                         << QStringList{"2||6 fields, but the first row names 5"};
        // The data row has a sixth value to match the sixth name, so the unknown name is the one
        // thing wrong with the file.
        QTest::newRow("unknown field") << "Check_Results" << csvLines({results + ",Results_Colour", good + ",red"})
                                       << QStringList{"1|Results_Colour|Check_Results has no such field (its fields: "
                                                      "Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE, "
                                                      "Results_Workh)"};
        // Field names are compared without regard to letter case, so kind_id repeats Kind_ID. The
        // problem quotes the name as the file spells it.
        QTest::newRow("field named twice")
            << "Check_Kind" << csvLines({"Kind_ID,Kind_Freq,kind_id", "W,7,W"}) << QStringList{"1|kind_id|named twice"};
        QTest::newRow("field not named") << "Check_Kind" << csvLines({"Kind_ID", "W"})
                                         << QStringList{"1|Kind_Freq|the first row does not name this field"};
        QTest::newRow("empty file") << "Check_Kind" << QByteArray()
                                    << QStringList{"1||the file is empty; its first row must name the fields"};
        QTest::newRow("misplaced quote") << "Check_Member" << csvLines({"Member_ID", "a", "b\"c"})
                                         << QStringList{"3||a quote inside a field that does not start with one"};
        QTest::newRow("not UTF-8") << "Check_Member" << QByteArray("Member_ID\na\n\xb6\x67\n")
                                   << QStringList{"3||line 3 is not valid UTF-8"};
        QTest::newRow("key twice in the file") << "Check_Member" << csvLines({"Member_ID", "a", "b", "a"})
                                               << QStringList{"4|Member_ID|\"a\" is on line 2 already"};
        QTest::newRow("key in the table already") << "Check_Kind" << csvLines({"Kind_ID,Kind_Freq", "X,1", "W,7"})
                                                  << QStringList{"3|Kind_ID|\"W\" is in the table already"};
        // Physical lines: a quoted line break moves every later row one line on.
        QTest::newRow("every bad row, after a field of two lines")
            << "Check_Results"
            << csvLines({results, "\"two", "lines\",E,K,2011/05/01,1", "m,E,K,2011/13/01,x", good, "m,E,K,,", "m,E"})
            << QStringList{"4|Results_DATE|\"2011/13/01\" is not a date", "4|Results_Workh|\"x\" is not a number",
                           "7||2 fields, but the first row names 5"};

        // The office's calendar file: problems name its own columns.
        const QString holiday = "20250101,三,2,中華民國開國紀念日";
        QTest::newRow("office: a day twice, saying otherwise")
            << "Check_Calendar" << csvLines({kOfficeHeader, holiday, "20250102,四,0,", "20250101,三,0,"})
            << QStringList{"4|西元日期|\"20250101\" is on line 2 already, saying otherwise"};
        // Date, weekday and flag agree and only the name differs, which is enough to count as
        // saying otherwise.
        QTest::newRow("office: a day twice under another name")
            << "Check_Calendar" << csvLines({kOfficeHeader, holiday, "20250101,三,2,元旦"})
            << QStringList{"3|西元日期|\"20250101\" is on line 2 already, saying otherwise"};
        // An empty flag is refused like a wrong one and not stored as NULL, because a day must be
        // either worked or off.
        QTest::newRow("office: 是否放假 neither 0 nor 2")
            << "Check_Calendar" << csvLines({kOfficeHeader, holiday, "20250102,四,1,", "20250103,五,,"})
            << QStringList{"3|是否放假|\"1\" is neither 0 (a working day) nor 2 (a day off)",
                           "4|是否放假|\"\" is neither 0 (a working day) nor 2 (a day off)"};
        // Three different ways to miss the form: separators, a day that February does not have,
        // and seven digits with a Republic of China year. All three get the same text.
        QTest::newRow("office: no yyyymmdd date")
            << "Check_Calendar"
            << csvLines({kOfficeHeader, holiday, "2025/01/02,四,0,", "20250230,日,2,", "1140103,五,0,"})
            << QStringList{"3|西元日期|\"2025/01/02\" is not a date written yyyymmdd (20250101)",
                           "4|西元日期|\"20250230\" is not a date written yyyymmdd (20250101)",
                           "5|西元日期|\"1140103\" is not a date written yyyymmdd (20250101)"};
        // The file is still taken for the office's calendar despite the extra column, so the
        // problem lists the office's columns and not the fields of Check_Calendar.
        QTest::newRow("office: a column it does not have")
            << "Check_Calendar" << csvLines({kOfficeHeader + ",假別", holiday + ",國定"})
            << QStringList{
                   "1|假別|the office calendar has no such column (its columns: 西元日期, 星期, 是否放假, 備註)"};
        // Two of the office's columns are enough to recognise the file even though the deciding
        // one is missing, so the problem names 是否放假 and not Calendar_WORKING.
        QTest::newRow("office: 是否放假 missing")
            << "Check_Calendar" << csvLines({"西元日期,星期,備註", "20250101,三,"})
            << QStringList{"1|是否放假|the first row does not name it"};
        // The calendar's own fields, as its export writes them.
        const QString calendar = "Calendar_DATE,Calendar_WORKING,Calendar_NAME";
        // The value 2 means a day off in the office's file but nothing here: this field says
        // whether the day is worked, with 1 for yes.
        QTest::newRow("calendar: working neither 1 nor 0")
            << "Check_Calendar" << csvLines({calendar, "2025/01/01,0,元旦", "2025/01/02,2,"})
            << QStringList{"3|Calendar_WORKING|\"2\" is neither 1 (yes) nor 0 (no)"};
        // Elsewhere an empty date or number becomes NULL, as in Check_Results. These two fields
        // refuse it.
        QTest::newRow("calendar: a day and an answer needed")
            << "Check_Calendar" << csvLines({calendar, ",1,", "2025/01/02,,"})
            << QStringList{"2|Calendar_DATE|needs a value", "3|Calendar_WORKING|needs a value"};
        // Days are compared after the date is read, so slashes and dashes give the same day, while
        // the problem quotes the text as the file has it.
        QTest::newRow("calendar: a day twice, saying otherwise")
            << "Check_Calendar" << csvLines({calendar, "2025/01/01,0,", "2025-01-01,1,"})
            << QStringList{"3|Calendar_DATE|\"2025-01-01\" is on line 2 already, saying otherwise"};
        // Each inspector's hours and each kind's hours: numbers not below 0, of members and kinds that exist.
        const QString capacity = "Member_ID,Hours_Per_Day";
        QTest::newRow("capacity negative") << "Check_Capacity" << csvLines({capacity, "m,8", "陳建宏,-0.5"})
                                           << QStringList{"3|Hours_Per_Day|\"-0.5\" is a negative number of hours"};
        QTest::newRow("capacity not a number")
            << "Check_Capacity" << csvLines({capacity, "m,eight", "陳建宏,\"7,5\""})
            << QStringList{"2|Hours_Per_Day|\"eight\" is not a number", "3|Hours_Per_Day|\"7,5\" is not a number"};
        // A member without a figure is refused, not taken as 0 hours. A written 0 is accepted, as
        // the round trip of the capacities shows.
        QTest::newRow("capacity empty") << "Check_Capacity" << csvLines({capacity, "m,"})
                                        << QStringList{"2|Hours_Per_Day|needs a value"};
        // Member names are matched with letter case, unlike field names: "m" exists, yet "M" is
        // unknown.
        QTest::newRow("capacity of an unknown member")
            << "Check_Capacity" << csvLines({capacity, "m,8", "ghost,8", "M,8"})
            << QStringList{"3|Member_ID|\"ghost\" is not in Check_Member", "4|Member_ID|\"M\" is not in Check_Member"};
        // The two rows are identical and the second is still refused. Taking an equal repeat once
        // is the rule for the calendar and the daily schedule, not for this table.
        QTest::newRow("capacity of a member twice") << "Check_Capacity" << csvLines({capacity, "m,8", "m,8"})
                                                    << QStringList{"3|Member_ID|\"m\" is on line 2 already"};
        QTest::newRow("kind hours of an unknown kind")
            << "Check_KindHours" << csvLines({"Kind_ID,Hours", "W,1.5", "季檢,2"})
            << QStringList{"3|Kind_ID|\"季檢\" is not in Check_Kind"};
        QTest::newRow("kind hours negative") << "Check_KindHours" << csvLines({"Kind_ID,Hours", "W,-1"})
                                             << QStringList{"2|Hours|\"-1\" is a negative number of hours"};
        QTest::newRow("hours beyond a year's")
            << "Check_KindHours" << csvLines({"Kind_ID,Hours", "W,8784", "月檢,1e300"})
            << QStringList{"3|Hours|\"1e300\" is more hours than a year holds (8784)"};
    }
    void badRowsAreNamedAndNothingIsImported()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, problems);
        TestDatabases db;
        // Has to come before the row count below: Check_Kind then starts with two rows, and the
        // count must include them.
        addMembersAndKinds(db);
        Database& database = databaseOf(db, table);
        const int before = rowCount(db, table);
        const CsvImport::Report report = importBytes(database, table, file);
        QCOMPARE(problemsOf(report), problems);
        QVERIFY(!report.written);
        // Comparing with the earlier count, not with 0, also catches an import that removed rows
        // the table already held.
        QCOMPARE(rowCount(db, table), before);
    }

    // Rows are written in batches as they are read; a bad row far down still leaves the table as it was.
    void aBadRowAfterManyBatchesLeavesNothing()
    {
        TestDatabases db;
        QByteArray file = resultsFile(4500);
        file += "late,E,K,2011/5/1,lots\n";
        const CsvImport::Report report = importBytes(db.shared(), "Check_Results", file);
        QCOMPARE(problemsOf(report), QStringList{"4502|Results_Workh|\"lots\" is not a number"});
        // The total includes the bad row: 4500 good ones and this one.
        QCOMPARE(report.rows, 4501);
        QCOMPARE(report.badRows, 1);
        QCOMPARE(rowCount(db, "Check_Results"), 0);
    }

    // The engine refusing a row after the first batches went in rolls the whole file back.
    void anEngineFailureRollsEverythingBack()
    {
        TestDatabases db;
        // Row 3501 of 4000 is refused, late enough that rows have already been sent to the table
        // when the engine objects.
        refuseMember(db.shared(), "m3500");
        // A refusal by the engine reaches the caller as an error with the engine's text in it, not
        // as an entry among the report's problems. The file itself has nothing wrong with it.
        const QString message = errorMessageOf([&] { importBytes(db.shared(), "Check_Results", resultsFile(4000)); });
        QVERIFY2(message.contains("refused"), qPrintable(message));
        QCOMPARE(rowCount(db, "Check_Results"), 0);
    }

    void reportsTheFirstHundredProblemsAndCountsThemAll()
    {
        TestDatabases db;
        QStringList lines{"Kind_ID,Kind_Freq"};
        for (int i = 0; i < 150; ++i)
            lines << QString("K%1,often").arg(i);
        const CsvImport::Report report = importBytes(db.shared(), "Check_Kind", csvLines(lines));
        QCOMPARE(report.problems.size(), CsvImport::kMaxProblems);
        QCOMPARE(report.problemCount, 150);
        QCOMPARE(report.badRows, 150);
        QCOMPARE(report.problems.last().line, 101);
    }

    void readsBig5AndUtf8WithAByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Csv::Encoding>("encoding");
        QTest::addColumn<QString>("exported");
        // The last name holds a comma inside quotes, so the quoting must still work after
        // decoding, and the export has to quote that name again.
        QTest::newRow("Big5") << kBig5Members << Csv::Encoding::Big5 << "Member_ID\n中文\n週檢\n\"陳建宏,林怡君\"\n";
        // If the mark were kept as text, it would become part of the first field name, and
        // Member_ID would not be recognised.
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBFMember_ID\r\n陳建宏\r\n") << Csv::Encoding::Utf8 << "Member_ID\n陳建宏\n";
    }
    void readsBig5AndUtf8WithAByteOrderMark()
    {
        QFETCH(QByteArray, file);
        QFETCH(Csv::Encoding, encoding);
        QFETCH(QString, exported);
        TestDatabases db;
        // The options are given by position: encoding, then dry run, then replace. A new member
        // placed among them would silently change what the braces set.
        QVERIFY(importBytes(db.shared(), "Check_Member", file, {encoding, false, false}).written);
        QCOMPARE(exportText(db.shared(), "Check_Member"), exported);
    }

    // The government's office calendar imports as it is published, in UTF-8 with or without a byte-order mark or in
    // Big5: 是否放假 0 is a working day and 2 a day off, 星期 is left out, a day given twice alike is taken once.
    // Its export, in the table's own fields, imports again.
    void readsTheOfficeCalendarAsPublished_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Csv::Encoding>("encoding");
        QTest::newRow("UTF-8") << csvLines(kOfficeCalendar) << Csv::Encoding::Utf8;
        QTest::newRow("UTF-8 with a byte-order mark, CR LF")
            << "\xEF\xBB\xBF" + (kOfficeCalendar.join("\r\n") + "\r\n").toUtf8() << Csv::Encoding::Utf8;
        QTest::newRow("Big5") << kBig5OfficeCalendar << Csv::Encoding::Big5;
    }
    void readsTheOfficeCalendarAsPublished()
    {
        QFETCH(QByteArray, file);
        QFETCH(Csv::Encoding, encoding);
        TestDatabases db;
        CsvImport::Report report = importBytes(db.shared(), "Check_Calendar", file, {encoding});
        QCOMPARE(problemsOf(report), QStringList());
        QVERIFY(report.written);
        QCOMPARE(report.added, 3);
        // The repeated Saturday counts here and not as a problem, so added and already present
        // together make up the file's four rows.
        QCOMPARE(report.alreadyPresent, 1);
        // The start of the note is compared and not the whole, so its remaining words may change;
        // a second note would fail the test.
        QVERIFY2(report.notes.size() == 1 && report.notes.first().startsWith("read as the office calendar"),
                 qPrintable(report.notes.join('\n')));
        const QString exported = exportText(db.shared(), "Check_Calendar");
        QCOMPARE(exported, kCalendarExport);

        // The same file again adds nothing; its export, into an empty table, gives the same table.
        report = importBytes(db.shared(), "Check_Calendar", file, {encoding});
        QCOMPARE(problemsOf(report), QStringList());
        QCOMPARE(report.added, 0);
        // All four rows count now, the repeat included, since each of them matches a day in the
        // table.
        QCOMPARE(report.alreadyPresent, 4);
        db.shared().execute("DELETE FROM Check_Calendar");
        // Imported without the encoding option on purpose: the export is turned into UTF-8 here,
        // even in the case that began with a Big5 file.
        report = importBytes(db.shared(), "Check_Calendar", exported.toUtf8());
        QCOMPARE(problemsOf(report), QStringList());
        QCOMPARE(report.added, 3);
        QCOMPARE(exportText(db.shared(), "Check_Calendar"), kCalendarExport);
    }

    // A day the calendar holds already is taken once when the file says the same of it, and refused when it says
    // otherwise: nothing of that file is imported.
    void aCalendarDayInTheTableIsTakenOnceOrRefused()
    {
        TestDatabases db;
        QVERIFY(importBytes(db.shared(), "Check_Calendar", csvLines(kOfficeCalendar)).written);
        const CsvImport::Report report =
            importBytes(db.shared(), "Check_Calendar", csvLines({kOfficeHeader, "20250103,五,0,", "20250208,六,2,"}));
        QCOMPARE(problemsOf(report), QStringList{"3|西元日期|\"20250208\" is in the table already, saying otherwise"});
        QCOMPARE(exportText(db.shared(), "Check_Calendar"), kCalendarExport);
    }

    // The rules' other tables export in their own fields and import again as they are.
    void theRulesTablesImportTheirExport_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("exported");
        // The columns come in the other order and in small letters, and " 0 " is trimmed. Zero
        // hours is a valid capacity; the lower limit excludes only negative numbers.
        QTest::newRow("capacities") << "Check_Capacity" << csvLines({"hours_per_day,member_id", "7.5,陳建宏", " 0 ,m"})
                                    << "Member_ID,Hours_Per_Day\nm,0\n陳建宏,7.5\n";
        QTest::newRow("kind hours") << "Check_KindHours" << csvLines({"Kind_ID,Hours", "月檢,2.25", "W,1"})
                                    << "Kind_ID,Hours\nW,1\n月檢,2.25\n";
        QTest::newRow("settings") << "Check_Settings"
                                  << csvLines({"Setting_NAME,Setting_VALUE", "levelling,on", "holidays,earlier"})
                                  << "Setting_NAME,Setting_VALUE\nholidays,earlier\nlevelling,on\n";
    }
    void theRulesTablesImportTheirExport()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, file);
        QFETCH(QString, exported);
        TestDatabases db;
        // Must run before the import, as the hours are accepted only for members and kinds that
        // exist.
        addMembersAndKinds(db);
        QCOMPARE(problemsOf(importBytes(db.shared(), table, file)), QStringList());
        QCOMPARE(exportText(db.shared(), table), exported);
        // Empties the one table under test. The members and kinds remain, so the second import
        // still finds the names it refers to.
        db.shared().execute("DELETE FROM " + table);
        QCOMPARE(problemsOf(importBytes(db.shared(), table, exported.toUtf8())), QStringList());
        QCOMPARE(exportText(db.shared(), table), exported);
    }

    // Read as UTF-8, a file that reads as Big5 is refused line by line with the option that reads it.
    void big5ReadAsUtf8IsRefusedNamingTheLineAndTheEncoding()
    {
        TestDatabases db;
        const CsvImport::Report report = importBytes(db.shared(), "Check_Member", kBig5Members);
        QCOMPARE(problemsOf(report), (QStringList{"2||line 2 is not valid UTF-8", "3||line 3 is not valid UTF-8",
                                                  "4||line 4 is not valid UTF-8"}));
        QCOMPARE(report.notes, QStringList{"the file is not UTF-8 but reads as Big5: import it with --encoding big5"});
        QCOMPARE(rowCount(db, "Check_Member"), 0);
        // The office calendar in Big5 is refused from its first row on, with the same word.
        const CsvImport::Report calendar = importBytes(db.shared(), "Check_Calendar", kBig5OfficeCalendar);
        // The later rows are not valid UTF-8 either, yet one problem is reported: without a
        // readable header there are no fields to check them against.
        QCOMPARE(problemsOf(calendar), QStringList{"1||line 1 is not valid UTF-8"});
        QCOMPARE(calendar.notes,
                 QStringList{"the file is not UTF-8 but reads as Big5: import it with --encoding big5"});
        QCOMPARE(rowCount(db, "Check_Calendar"), 0);
        // Bytes that are no Big5 either suggest nothing.
        QCOMPARE(importBytes(db.shared(), "Check_Member", "Member_ID\n\xff\xff\n").notes, QStringList());
    }

    // Offices in Taiwan write dates in the Republic of China year (year 1 is 1912).
    void readsDatesInTheRepublicOfChinaYear_data()
    {
        QTest::addColumn<QString>("date");
        // One column serves both outcomes. A value that starts with a double quote is the expected
        // problem, since problems quote the date first; anything else is the date to be stored.
        QTest::addColumn<QString>("stored"); // the date text, or the problem
        // The common year is the Republic of China year plus 1911, so 114 gives 2025.
        QTest::newRow("slashes") << "114/01/10"
                                 << "2025/01/10";
        // A year of two digits is counted the same way and not taken as 1999: 99 + 1911 = 2010.
        QTest::newRow("unpadded") << "99/1/2"
                                  << "2010/01/02";
        QTest::newRow("dashes") << "114-1-10"
                                << "2025/01/10";
        QTest::newRow("dots") << "114.01.10"
                              << "2025/01/10";
        // Without separators the last four digits are month and day and the rest is the year: 114,
        // 01, 10.
        QTest::newRow("seven digits") << "1140110"
                                      << "2025/01/10";
        QTest::newRow("year 1 with a time") << "1/1/1 08:30"
                                            << "1912/01/01";
        // The day is checked in the converted year: 114 is 2025, which is not a leap year.
        QTest::newRow("no such day") << "114/02/29"
                                     << "\"114/02/29\" is not a date in the Republic of China year "
                                        "(114/01/10 or 1140110)";
        // With the option on, common years are refused and not guessed at, so one file can't mix
        // the two ways of counting.
        QTest::newRow("a common date") << "2025/01/10"
                                       << "\"2025/01/10\" is not a date in the Republic of China year (114/01/10 or "
                                          "1140110)";
    }
    void readsDatesInTheRepublicOfChinaYear()
    {
        QFETCH(QString, date);
        QFETCH(QString, stored);
        TestDatabases db;
        CsvImport::Options roc;
        roc.dateForm = CsvImport::DateForm::RepublicOfChina;
        const QByteArray file = csvLines({"Daily_MEMBER,Daily_EQMT,Daily_ITEM,Daily_DATE", "m,E,W," + date});
        const CsvImport::Report report = importBytes(db.shared(), "Check_Daily", file, roc);
        if (stored.startsWith(u'"')) {
            QCOMPARE(problemsOf(report), QStringList{"2|Daily_DATE|" + stored});
            // A refused file stores no row, so the checks below don't apply to this case.
            return;
        }
        QCOMPARE(problemsOf(report), QStringList());
        QCOMPARE(db.rows().inDaily(), QStringList{entry("m", "E", "W", stored)});
    }

    // Without the option, such a date is refused with a word on what it looks like and the option that reads it.
    void aRepublicOfChinaDateIsNamedAsOne()
    {
        TestDatabases db;
        const QString results = "Results_MEMBER,Results_EQMT,Results_ITEM,Results_DATE,Results_Workh";
        const CsvImport::Report report =
            importBytes(db.shared(), "Check_Results", csvLines({results, "m,E,K,114/01/10,1", "m,E,K,1140110,1"}));
        // Shared by both rows: the form with slashes and the one with seven digits must each be
        // recognised and get the same hint.
        const QString looksLike = " is not a date; it looks like a date in the Republic of China year, which "
                                  "--date-form roc reads";
        QCOMPARE(problemsOf(report),
                 (QStringList{"2|Results_DATE|\"114/01/10\"" + looksLike, "3|Results_DATE|\"1140110\"" + looksLike}));
    }

    // The daily schedule takes a row once, as saving does: a row it holds, or one the file gave before, is skipped
    // and counted, so that importing an export, or a file twice, duplicates nothing.
    void theDailyScheduleTakesEachRowOnce()
    {
        TestDatabases db;
        db.rows().addDaily("m", "E1", "W", "2011/05/01");
        // The first row is the one added above, with its date written unpadded, and the third is
        // the second with dashes. Both are found to be repeats only because rows are compared by
        // the date they mean.
        const QByteArray file = csvLines({"Daily_MEMBER,Daily_EQMT,Daily_ITEM,Daily_DATE", "m,E1,W,2011/5/1",
                                          "m,E2,W,2011/05/02", "m,E2,W,2011-05-02", "m,E3,W,2011/05/03"});
        const QStringList all{entry("m", "E1", "W", "2011/05/01"), entry("m", "E2", "W", "2011/05/02"),
                              entry("m", "E3", "W", "2011/05/03")};
        CsvImport::Report report = importBytes(db.shared(), "Check_Daily", file);
        QVERIFY(report.written);
        QCOMPARE(db.rows().inDaily(), all);
        // E2 and E3 are new. The two skipped rows are E1, which the table held, and the second E2,
        // which the file itself gave before.
        QCOMPARE(report.added, 2);
        QCOMPARE(report.alreadyPresent, 2);

        // An export imports as it is, its state column left out with a word, and adds nothing twice.
        report = importBytes(db.shared(), "Check_Daily", exportText(db.shared(), "Check_Daily").toUtf8());
        QCOMPARE(problemsOf(report), QStringList());
        // Any other column the table lacks is refused, as the unknown-field case shows; this one
        // is left out with a note so that an export can be imported unedited.
        QCOMPARE(report.notes, QStringList{"the column \"Status\" is the export's done or planned; it was left out"});
        QCOMPARE(report.added, 0);
        QCOMPARE(report.alreadyPresent, 3);
        QCOMPARE(db.rows().inDaily(), all);

        // Replacing empties the table first: only the file's repeats are skipped.
        CsvImport::Options replace;
        replace.replace = true;
        report = importBytes(db.shared(), "Check_Daily", file, replace);
        // Counts the rows the table held before, not the rows written in their place.
        QCOMPARE(report.replacedRows, 3);
        QCOMPARE(report.added, 3);
        // E1 no longer counts as present because its old row is gone, which leaves the second E2.
        QCOMPARE(report.alreadyPresent, 1);
        QCOMPARE(db.rows().inDaily(), all);
    }

    // Replacing empties the table in the same transaction: keys it held may come again, and a bad file keeps them.
    void replaceEmptiesTheTableFirst()
    {
        TestDatabases db;
        db.rows().addKind("W", 7);
        db.rows().addKind("M", 30);
        const CsvImport::Options replace{Csv::Encoding::Utf8, false, true};
        // W may come again with a new frequency because the table is emptied first; the file fails
        // for "x" alone. The two old kinds must then be back, with W still at 7.
        const CsvImport::Report bad =
            importBytes(db.shared(), "Check_Kind", csvLines({"Kind_ID,Kind_Freq", "W,14", "Q,x"}), replace);
        QVERIFY(!bad.written);
        QCOMPARE(exportText(db.shared(), "Check_Kind"), QString("Kind_ID,Kind_Freq\nM,30\nW,7\n"));

        const CsvImport::Report good =
            importBytes(db.shared(), "Check_Kind", csvLines({"Kind_ID,Kind_Freq", "W,14", "Q,90"}), replace);
        QVERIFY(good.written);
        // Both old kinds were removed, M among them, though the file does not mention it:
        // replacing is not merging.
        QCOMPARE(good.replacedRows, 2);
        QCOMPARE(exportText(db.shared(), "Check_Kind"), QString("Kind_ID,Kind_Freq\nQ,90\nW,14\n"));
    }

    void aDryRunChecksEveryRowAndWritesNothing()
    {
        TestDatabases db;
        db.rows().addKind("W", 7);
        const CsvImport::Options dryRun{Csv::Encoding::Utf8, true, false};
        const CsvImport::Report good =
            importBytes(db.shared(), "Check_Kind", csvLines({"Kind_ID,Kind_Freq", "M,30"}), dryRun);
        QCOMPARE(problemsOf(good), QStringList());
        QCOMPARE(good.rows, 1);
        // False even though nothing was wrong, so a caller can't read this flag alone as a sign of
        // a bad file; the problems have to be looked at too.
        QVERIFY(!good.written);
        // Dry run and replace together: W is in the table, but its key is no problem because
        // replacing would remove it first. The check has to take that into account without
        // emptying anything.
        const CsvImport::Report bad =
            importBytes(db.shared(), "Check_Kind", csvLines({"Kind_ID,Kind_Freq", "W,30", "Q,soon"}),
                        {Csv::Encoding::Utf8, true, true});
        QCOMPARE(problemsOf(bad), QStringList{"3|Kind_Freq|\"soon\" is not a number"});
        // Shows both runs left no trace: M was not added by the first, and W was neither removed
        // nor changed to 30 by the second.
        QCOMPARE(exportText(db.shared(), "Check_Kind"), QString("Kind_ID,Kind_Freq\nW,7\n"));
    }
};

// The .moc file included below must come after the class. It defines what Q_OBJECT declares, and
// because the class is written in a .cpp file, the program would not link without it.
REGISTER_TEST(TestImport)

#include "TestImport.moc"
