/*
 * Checks that SchemaSetup creates the shared and local tables, leaves nothing behind when it
 * fails, adds what a database lacks on upgrade, and gives a planner role just the rights it needs.
 * A typical test empties the shared database, lets SchemaSetup work on it, then opens it again and
 * compares the tables found with the catalogue's. The same bodies run on SQLite files and on a
 * PostgreSQL server, branching or skipping where the two differ. Tests about roles connect a
 * second time as the role and look at what the server lets it do.
 */
#include "AdminHelpers.h"
#include "DailyFilter.h"
#include "ErrorMessage.h"
#include "ModelRows.h"
#include "PlanningSetup.h"
#include "PreScheduler.h"
#include "RecordedResults.h"
#include "ScheduleSaving.h"
#include "SchemaCatalog.h"
#include "SchemaSetup.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QFile>
#include <QTest>

namespace {
// Tests compare this list with what tablesIn returns, and QStringList equality is by position, so
// both must follow the catalogue's order.
const QStringList kShared = SchemaCatalog::namesOf(SchemaCatalog::kStandard1);
// The tables of the planning rules, which databases made before them lack.
const QStringList kRulesTables{"Check_Calendar", "Check_Capacity", "Check_KindHours", "Check_Settings"};

// A file that cannot be opened reads as no bytes, the same as an empty file.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tables of the catalogue that a database holds.
QStringList tablesIn(Database& db)
{
    QStringList present;
    // Walking the catalogue rather than the database gives the result a fixed order and leaves out
    // foreign tables such as Audit, so tests can compare whole lists.
    for (const auto& table : SchemaCatalog::tables()) {
        if (db.hasTable(table.name))
            present << table.name;
    }
    return present;
}

// The tables of the catalogue that the database of an alias holds, read afresh.
QStringList tablesIn(const AliasConfig& config)
{
    Database db(config);
    return tablesIn(db);
}

// A shared database holding none of the tables: an empty SQLite file, or the test's schema emptied.
AliasConfig emptyShared(TestDatabases& db)
{
    // On SQLite the emptied database is a separate file, while on PostgreSQL it is the very schema
    // that db.shared() works in. A test that goes on to reach the emptied database through
    // db.shared() or db.rows() must therefore skip SQLite.
    if (!onPostgresql()) {
        const QString path = db.folder() + "/empty.db";
        QFile file(path);
        // Opening for writing is enough to create the file, and SQLite takes a file of zero bytes
        // as a database without tables.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create an empty file");
        return sqliteAlias("standard1", path);
    }
    for (const auto& table : kShared)
        db.shared().execute("DROP TABLE " + table);
    return db.aliases().standard1;
}

// A login role on the test server, with the test server's password, dropped with whatever it was granted.
class ServerRole
{
public:
    ServerRole(Database& administrator, const QString& name)
        : m_administrator(administrator)
        , m_name(name)
    {
        run("SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', ?::text, ?::text)",
            {name, qEnvironmentVariable("PLANNER_TEST_PG_PASSWORD")});
    }
    ~ServerRole()
    {
        // PostgreSQL refuses to drop a role that still owns objects or holds privileges, so these
        // have to go first.
        run("SELECT format('DROP OWNED BY %I', ?::text)", {m_name});
        run("SELECT format('DROP ROLE %I', ?::text)", {m_name});
    }
    const QString& name() const { return m_name; }

private:
    // Takes two round trips: the select returns the finished statement as a single text cell, and
    // the outer call executes that text.
    void run(const QString& format, const QVariantList& values)
    {
        m_administrator.execute(m_administrator.select(format, values).rows.at(0).at(0).toString());
    }

    // Held by reference, so the connection must outlive the role, whose destructor still runs
    // statements through it. Tests declare the role after db, which makes it go first.
    Database& m_administrator;
    QString m_name;
};
} // namespace

// Every test builds its own TestDatabases, so none leans on tables another one left. A slot ending
// in _data supplies the rows for the test of the same name, which fetches them with QFETCH.
class TestSchemaSetup : public QObject
{
    Q_OBJECT

private slots:
    void createsTheSharedTablesInAnEmptyDatabase()
    {
        TestDatabases db;
        // On SQLite a file that is not there yet, in a folder that is not there either.
        const AliasConfig shared =
            onPostgresql() ? emptyShared(db) : sqliteAlias("standard1", db.folder() + "/new/standard1.db");
        const SchemaSetup::Outcome outcome = SchemaSetup::initialize(shared);
        QCOMPARE(outcome.tables, kShared);
        Database created(shared);
        QCOMPARE(tablesIn(created), kShared);
        // The number of columns is checked too, since a table with the right name could still lack
        // part of its definition.
        QCOMPARE(created.columns("Check_Results").size(), 5);
    }

    void createsTheLocalFileWithItsTable()
    {
        TestDatabases db;
        const AliasConfig local = sqliteAlias("Local_DB", db.folder() + "/new/Local_DB.db");
        // Apart from its path, this alias differs from the shared one only in its name, so the
        // name decides that Check_Schedule alone is created.
        QCOMPARE(SchemaSetup::initialize(local).tables, QStringList{"Check_Schedule"});
        Database created(local);
        QCOMPARE(tablesIn(created), QStringList{"Check_Schedule"});
        const QString message = errorMessageOf([&] { SchemaSetup::initialize(local); });
        QVERIFY2(message.contains("exists already; nothing was changed"), qPrintable(message));
    }

    // Any one of the eight tables in the database is enough to refuse, and the file stays as it was.
    void refusesADatabaseHoldingATable_data()
    {
        QTest::addColumn<QString>("table");
        // The local table Check_Schedule is in the catalogue as well, so finding it in a shared
        // database must also lead to a refusal.
        for (const auto& table : SchemaCatalog::tables())
            QTest::newRow(qPrintable(table.name)) << table.name;
    }
    void refusesADatabaseHoldingATable()
    {
        QFETCH(QString, table);
        TestDatabases db;
        const AliasConfig shared = emptyShared(db);
        // The single column x matches no real definition, so the name alone must be enough to
        // refuse. The temporary connection ends with this statement, before the file's bytes are
        // read below.
        Database(shared).execute(QStringLiteral("CREATE TABLE %1 (x TEXT)").arg(table));
        // Only SQLite keeps the database in one file whose bytes can be compared; on the server
        // the list of tables has to do.
        const QByteArray before = onPostgresql() ? QByteArray() : contentOf(shared.path);
        const QString message = errorMessageOf([&] { SchemaSetup::initialize(shared); });
        QVERIFY2(message.contains(QString("holds %1 already; nothing was changed").arg(table)), qPrintable(message));
        QCOMPARE(tablesIn(shared), QStringList{table});
        if (!onPostgresql())
            QCOMPARE(contentOf(shared.path), before);
    }

    void tablesOfOtherToolsAreNoHindrance()
    {
        TestDatabases db;
        const AliasConfig shared = emptyShared(db);
        // Audit is not a name of the catalogue, so it neither stops initialize nor appears in the
        // list compared below.
        Database(shared).execute("CREATE TABLE Audit (At DATE)");
        SchemaSetup::initialize(shared);
        QCOMPARE(tablesIn(shared), kShared);
    }

    // A statement failing half way leaves none of the tables created before it.
    void aFailureHalfWayCreatesNothing()
    {
        TestDatabases db;
        const AliasConfig shared = emptyShared(db);
        // The name of an index of Check_Item, taken by a table.
        Database(shared).execute("CREATE TABLE Check_Item_Join (x TEXT)");
        const QString message = errorMessageOf([&] { SchemaSetup::initialize(shared); });
        QVERIFY2(message.contains("Check_Item_Join"), qPrintable(message));
        // Tables and indexes share one set of names, so creating the index fails after Check_Item
        // itself exists. The list is empty only if that table and those before it were undone;
        // Check_Item_Join stays but is not in the catalogue.
        QCOMPARE(tablesIn(shared), QStringList());
    }

    void aFileItCouldNotFillIsRemoved()
    {
        SKIP_ON_POSTGRESQL("about SQLite files");
        TestDatabases db;
        const QString path = db.folder() + "/standard1.db.new";
        // Asking for a planner role on SQLite is bound to fail, and nothing has created this path
        // before, so a file found there afterwards could only be one that initialize left.
        const QString message =
            errorMessageOf([&] { SchemaSetup::initialize(sqliteAlias("standard1", path), "planner"); });
        QVERIFY2(message.contains("a planner role is granted only on a PostgreSQL server"), qPrintable(message));
        QVERIFY(!QFile::exists(path));
    }

    void createsAConfiguredSchemaThatIsMissing()
    {
        SKIP_ON_SQLITE("about a server's schemas");
        TestDatabases db;
        AliasConfig shared = db.aliases().standard1;
        shared.schema = db.schema() + "_new";
        // A failing QCOMPARE returns from the test at once, so the cleanup sits in a destructor.
        // The guard is in place before initialize runs, IF EXISTS covers a schema that was never
        // made, and CASCADE takes its tables along.
        struct DropSchema
        {
            Database& server;
            QString schema;
            ~DropSchema() { server.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema)); }
        } drop{db.shared(), shared.schema};
        SchemaSetup::initialize(shared);
        QCOMPARE(tablesIn(shared), kShared);
    }

    void anUnknownRoleChangesNothing()
    {
        SKIP_ON_SQLITE("roles are a server's");
        TestDatabases db;
        const AliasConfig shared = emptyShared(db);
        // No ServerRole is created for this name, so the server does not know it. The empty list
        // below shows that no tables were left without the grants that were asked for.
        const QString message = errorMessageOf([&] { SchemaSetup::initialize(shared, db.schema() + "_nobody"); });
        QVERIFY2(message.contains("has no role"), qPrintable(message));
        QCOMPARE(tablesIn(shared), QStringList());
    }

    // On a cluster upgraded from older releases every role may still create objects in the schema (as in public
    // before PostgreSQL 15), and a planner's own table or function there could shadow the eight: init closes it.
    void initClosesASchemaWhereEveryRoleMayCreate()
    {
        SKIP_ON_SQLITE("schemas are a server's");
        TestDatabases db;
        const AliasConfig shared = emptyShared(db);
        const ServerRole role(db.shared(), db.schema() + "_planner");
        // PostgreSQL gives PUBLIC no CREATE right on a newly made schema, so the open state has to
        // be set up by hand.
        db.shared().execute(QString("GRANT CREATE ON SCHEMA %1 TO PUBLIC").arg(db.schema()));
        QCOMPARE(SchemaSetup::initialize(shared, role.name()).closedSchema, db.schema());

        Database planner(testServerAlias("standard1", db.schema(), role.name()));
        // QFAIL returns from the test, so it is reached only if the statement ran. Checking the
        // kind of error keeps some other failure, such as a syntax error, from passing as a
        // refusal.
        try {
            planner.execute("CREATE TABLE Check_Notes (x TEXT)");
            QFAIL("the planner role created a table beside the eight");
        } catch (const DataError& error) {
            QVERIFY2(error.kind() == DataError::Kind::PermissionDenied, qPrintable(error.message()));
        }
    }

    // A role that may not close the schema changes nothing, and says what would.
    void initRefusesASchemaOpenToEveryRoleThatItCannotClose()
    {
        SKIP_ON_SQLITE("schemas are a server's");
        TestDatabases db;
        emptyShared(db);
        const ServerRole other(db.shared(), db.schema() + "_other");
        db.shared().execute(QString("GRANT CREATE ON SCHEMA %1 TO PUBLIC").arg(db.schema()));
        // USAGE lets the role reach the schema, and CREATE comes to it through PUBLIC, so it could
        // make the tables. What it cannot do is withdraw a grant on a schema it does not own, and
        // that alone must stop initialize.
        db.shared().execute(QString("GRANT USAGE ON SCHEMA %1 TO %2").arg(db.schema(), other.name()));
        const QString message =
            errorMessageOf([&] { SchemaSetup::initialize(testServerAlias("standard1", db.schema(), other.name())); });
        QVERIFY2(message.contains("Every role may create objects in schema \"" + db.schema() + "\"") &&
                     message.contains("REVOKE CREATE ON SCHEMA " + db.schema() + " FROM PUBLIC") &&
                     message.contains("nothing was changed"),
                 qPrintable(message));
        QCOMPARE(tablesIn(db.aliases().standard1), QStringList());
    }

    // An upgrade adds the tables a database lacks, whoever made it, and leaves the others and their rows alone.
    void upgradeAddsOnlyTheTablesADatabaseLacks_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("otherTool");
        QTest::newRow("made before the planning rules") << kRulesTables << "";
        QTest::newRow("lacking one") << QStringList{"Check_Settings"} << "";
        // With nothing missing, upgrade must succeed and report an empty list, where initialize
        // would refuse the same database.
        QTest::newRow("holding every table") << QStringList{} << "";
        QTest::newRow("made by another tool, with a table of its own")
            << kRulesTables << "CREATE TABLE Check_Audit (At TEXT)";
    }
    void upgradeAddsOnlyTheTablesADatabaseLacks()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QString, otherTool);
        TestDatabases db;
        const AliasConfig shared = emptyShared(db);
        SchemaSetup::initialize(shared);
        {
            // The block ends this connection before upgrade opens its own.
            Database before(shared);
            before.execute("INSERT INTO Check_Member (Member_ID) VALUES ('m')");
            before.execute("INSERT INTO Check_Settings (Setting_NAME, Setting_VALUE) VALUES ('levelling', 'on')");
            for (const auto& table : dropped)
                before.execute("DROP TABLE " + table);
            if (!otherTool.isEmpty())
                before.execute(otherTool);
        }
        // The comparison is by position, so kRulesTables has to name its tables in the order in
        // which upgrade reports them.
        QCOMPARE(SchemaSetup::upgrade(shared).tables, dropped);
        Database after(shared);
        QCOMPARE(tablesIn(after), kShared);
        QCOMPARE(after.select("SELECT Member_ID FROM Check_Member", {}).rows, (QList<QVariantList>{{"m"}}));
        // Where Check_Settings was dropped, its levelling row went with it and the new table holds
        // 0 rows; where it was kept, as in the case that drops nothing, the 1 row must still be
        // there.
        QCOMPARE(after.select("SELECT COUNT(*) FROM Check_Settings", {}).rows.at(0).at(0).toInt(),
                 dropped.contains("Check_Settings") ? 0 : 1);
        if (!otherTool.isEmpty())
            QVERIFY(after.hasTable("Check_Audit"));
        QCOMPARE(SchemaSetup::upgrade(shared).tables, QStringList());
    }

    // A failure adds nothing; a database that does not exist is not made.
    void aFailedUpgradeAddsNothing()
    {
        TestDatabases db;
        const AliasConfig shared = emptyShared(db);
        SchemaSetup::initialize(shared);
        for (const auto& table : kRulesTables)
            Database(shared).execute("DROP TABLE " + table);
        // One call fails on both databases for different reasons: the server has no such role, and
        // SQLite takes no role at all. Either way the rules' tables must still be missing
        // afterwards.
        const QString message = errorMessageOf([&] { SchemaSetup::upgrade(shared, db.schema() + "_nobody"); });
        QVERIFY2(message.contains(onPostgresql() ? "has no role" : "a planner role is granted only on a PostgreSQL"),
                 qPrintable(message));
        QCOMPARE(tablesIn(shared).size(), kShared.size() - kRulesTables.size());

        if (!onPostgresql()) {
            const AliasConfig missing = sqliteAlias("standard1", db.folder() + "/missing.db", true);
            const QString notThere = errorMessageOf([&] { SchemaSetup::upgrade(missing); });
            QVERIFY2(notThere.contains("does not exist; init creates it"), qPrintable(notThere));
            // SQLite ordinarily creates a missing file when it is opened for writing, so the
            // message alone would not show that none was made.
            QVERIFY(!QFile::exists(missing.path));
        }
    }

    // A shared database without the planning rules' tables plans, saves and shows its rows as it always did.
    void aDatabaseWithoutTheRulesTablesPlansAsBefore()
    {
        TestDatabases db;
        db.rows().addResponsibility("m1", "E1", "W", 7);
        db.rows().addResult("m1", "E1", "W", db.shared().storedDate(QDate(2011, 5, 2)));
        db.rows().addResponsibility("m2", "E2", "M", 10);
        db.rows().addDaily("m2", "E2", "M", "2011/05/11");
        for (const auto& table : kRulesTables)
            db.shared().execute("DROP TABLE " + table);

        // Configured as a site configures it, so that nothing creates what the database lacks.
        DatabaseAliases aliases = db.configuredAliases();
        DataModule planner(aliases);
        const PreScheduleOutcome outcome = preSchedule(planner, {}, "2011/05/01", "2011/05/31");
        QCOMPARE(outcome.rowsWritten, 8);
        // The last result of m1 is from 2 May and its interval is 7 days, which gives 9, 16, 23
        // and 30 May. The dates of m2 lie 10 days apart: 1, 11, 21 and 31 May. Together that makes
        // the 8 rows.
        QCOMPARE(db.rows().inSchedule(),
                 (QStringList{entry("m1", "E1", "W", "2011/05/09"), entry("m1", "E1", "W", "2011/05/16"),
                              entry("m1", "E1", "W", "2011/05/23"), entry("m1", "E1", "W", "2011/05/30"),
                              entry("m2", "E2", "M", "2011/05/01"), entry("m2", "E2", "M", "2011/05/11"),
                              entry("m2", "E2", "M", "2011/05/21"), entry("m2", "E2", "M", "2011/05/31")}));
        // The row of m2 for 11 May is in the daily schedule already, so 7 of the 8 are saved. The
        // view filtered on m2 then shows 4: the 3 just saved and the one there before.
        QCOMPARE(savePreSchedule(planner), 7);
        planner.DataSource6.setColumns(kDailyColumns);
        applyDailyFilter(planner, {"m2", "", ""}, "2011/05/01", "2011/05/31");
        QCOMPARE(planner.DataSource6.rowCount(), 4);
        // Planning and saving must not add the dropped tables along the way.
        QCOMPARE(tablesIn(aliases.standard1).size(), kShared.size() - kRulesTables.size());
        Database shared(aliases.standard1);
        // Reading the setup without its tables must not fail; the calendar then counts as not
        // configured.
        QVERIFY(!PlanningSetup::read(shared).calendar.isConfigured());
    }

    // The planner role reads the planning rules, so that its runs place dates as everyone's do, and changes none of
    // them; after an upgrade too, once granted again.
    void aPlannerRoleReadsTheRulesAndChangesNone_data()
    {
        QTest::addColumn<bool>("upgraded");
        QTest::newRow("created by init") << false;
        QTest::newRow("added by an upgrade") << true;
    }
    void aPlannerRoleReadsTheRulesAndChangesNone()
    {
        QFETCH(bool, upgraded);
        SKIP_ON_SQLITE("roles are a server's");
        TestDatabases db;
        const AliasConfig shared = emptyShared(db);
        const ServerRole role(db.shared(), db.schema() + "_planner");
        SchemaSetup::initialize(shared, role.name());
        if (upgraded) {
            // Dropping a table drops the grants on it too, so upgrade is given the role again to
            // grant it the new tables.
            for (const auto& table : kRulesTables)
                db.shared().execute("DROP TABLE " + table);
            SchemaSetup::upgrade(shared, role.name());
        }
        Database administrator(shared);
        administrator.execute("INSERT INTO Check_Member (Member_ID) VALUES ('m1')");
        administrator.execute("INSERT INTO Check_Kind (Kind_ID, Kind_Freq) VALUES ('W', 7)");
        administrator.execute("INSERT INTO Check_Calendar (Calendar_DATE, Calendar_WORKING, Calendar_NAME) VALUES "
                              "('2011-05-02', 0, '假日')");
        administrator.execute("INSERT INTO Check_Capacity (Member_ID, Hours_Per_Day) VALUES ('m1', 8)");
        administrator.execute("INSERT INTO Check_KindHours (Kind_ID, Hours) VALUES ('W', 2)");
        administrator.execute("INSERT INTO Check_Settings (Setting_NAME, Setting_VALUE) VALUES ('levelling', 'on')");

        Database planner(testServerAlias("standard1", db.schema(), role.name()));
        const PlanningSetup setup = PlanningSetup::read(planner);
        QVERIFY(setup.levels());
        // 2 May 2011 is a Monday, so it is a day off only because of the calendar row; a date at a
        // weekend would prove nothing.
        QVERIFY(!setup.calendar.isWorking(QDate(2011, 5, 2)));
        QCOMPARE(setup.kindHours.value("W"), milliHours(2));
        for (const char* sql :
             {"INSERT INTO Check_Calendar (Calendar_DATE, Calendar_WORKING) VALUES ('2011-05-03', 0)",
              "UPDATE Check_Calendar SET Calendar_WORKING = 1", "DELETE FROM Check_Calendar",
              "INSERT INTO Check_Capacity (Member_ID, Hours_Per_Day) VALUES ('m2', 8)",
              "UPDATE Check_Capacity SET Hours_Per_Day = 24", "DELETE FROM Check_KindHours",
              "UPDATE Check_KindHours SET Hours = 0", "INSERT INTO Check_Settings (Setting_NAME) VALUES ('x')",
              "UPDATE Check_Settings SET Setting_VALUE = 'off'", "DELETE FROM Check_Settings",
              "TRUNCATE Check_Settings"}) {
            try {
                planner.execute(sql);
                QFAIL(qPrintable(QString("the planner role ran: %1").arg(sql)));
            } catch (const DataError& error) {
                QVERIFY2(error.kind() == DataError::Kind::PermissionDenied, qPrintable(error.message()));
            }
        }
    }

    // The planner role runs every statement of the window, and may change nothing but the daily schedule.
    void aPlannerRoleDoesWhatTheWindowNeedsAndNoMore()
    {
        SKIP_ON_SQLITE("roles are a server's");
        TestDatabases db;
        const AliasConfig shared = emptyShared(db);
        // A name that is no plain identifier, so that it must be quoted to stay one name.
        const ServerRole role(db.shared(), db.schema() + " Planner \"1\"; --");
        SchemaSetup::initialize(shared, role.name());
        db.rows().addResponsibility("m1", "E1", "W", 7);
        db.rows().addResult("m1", "E1", "W", QDate(2011, 5, 2));
        db.rows().addDaily("m1", "E1", "W", "2011/05/02");

        DatabaseAliases aliases = db.aliases();
        // Only this connection uses the planner role; db keeps the administrator's, through which
        // the rows above were written.
        aliases.standard1 = testServerAlias("standard1", db.schema(), role.name());
        aliases.localDb = sqliteAlias("Local_DB", db.folder() + "/planner-local.db", true);
        DataModule planner(aliases);
        const PreScheduleOutcome outcome = preSchedule(planner, {}, "2011/05/01", "2011/05/31");
        // Counting 7 days on from the result of 2 May gives 9, 16, 23 and 30 May, hence 4 rows.
        // The daily schedule holds only 2 May so far, so all 4 are saved and the view below shows
        // 5.
        QCOMPARE(outcome.rowsWritten, 4);
        QCOMPARE(savePreSchedule(planner), 4);

        RecordedResults recorded(planner.Table3);
        DataSource& view = planner.DataSource6;
        view.setColumns(kDailyColumns);
        view.setEditable(true);
        // Set before the filter is applied, so that the rows are selected with this expression
        // under the planner role. The lambda refers to recorded, which must stay alive as long as
        // the view may call it.
        view.setExtraExpressions([&] { return QStringList{recorded.doneExpression(planner.Table6)}; });
        applyDailyFilter(planner, {}, "2011/05/01", "2011/05/31");
        QCOMPARE(view.rowCount(), 5);
        // The first row is the one for 2 May, whose member, equipment and kind match the recorded
        // result.
        QCOMPARE(recorded.stateOfRow(view, 0), DailyRowState::Done);

        // Adds, changes and deletes a row as the window would, using each of those rights on the
        // daily schedule. The new row's date, 20 May, lies within the filtered period, so 5 rows
        // plus 1 less 1 leave 5 when the filter reads them again.
        const int added = view.appendNewRow();
        view.setData(view.index(added, 0), "m2");
        view.setData(view.index(added, 3), "2011/05/20");
        view.post();
        view.setData(view.index(0, 1), "E2");
        view.post();
        view.deleteRow(1);
        applyDailyFilter(planner, {}, "2011/05/01", "2011/05/31");
        QCOMPARE(view.rowCount(), 5);

        // TRUNCATE is refused on Check_Daily although the role may delete its rows, because
        // PostgreSQL treats it as a separate privilege. The rows named here need not exist, as the
        // right to the table is checked before any row is looked at.
        for (const char* sql :
             {"INSERT INTO Check_Results (Results_MEMBER) VALUES ('m1')", "UPDATE Check_Results SET Results_Workh = 2",
              "DELETE FROM Check_Results", "INSERT INTO Check_Member (Member_ID) VALUES ('m9')",
              "UPDATE Check_Equipment SET Equipment_ID = 'E9'", "DELETE FROM Check_Kind",
              "INSERT INTO Check_Item (Item_ID, Item_check) VALUES ('E1', 'M')", "DELETE FROM Check_Response",
              "TRUNCATE Check_Daily", "CREATE TABLE Check_Notes (x TEXT)"}) {
            try {
                planner.standard1.execute(sql);
                QFAIL(qPrintable(QString("the planner role ran: %1").arg(sql)));
            } catch (const DataError& error) {
                QVERIFY2(error.kind() == DataError::Kind::PermissionDenied, qPrintable(error.message()));
            }
        }
    }
};

REGISTER_TEST(TestSchemaSetup)

#include "TestSchemaSetup.moc"
