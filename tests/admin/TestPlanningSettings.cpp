/*
 * Runs the admin program's set and init commands against a test database and checks both what they
 * print and what PlanningSetup then reads from that database. One test takes a single database
 * through its states in order: a setting stored under another spelling, two settings written, a
 * value refused, the table dropped and the table added again. Later steps rely on the rows that
 * earlier ones left.
 */
#include "AdminHelpers.h"
#include "Database.h"
#include "PlanningSetup.h"
#include "TestDatabases.h"
#include "TestRegistry.h"

#include <QTest>

class TestPlanningSettings : public QObject
{
    Q_OBJECT

private slots:
    // set writes the shared settings as pre-scheduling reads them, in place of a row another tool wrote in another
    // letter case; a database made before the settings' table says what adds it, and init --upgrade does.
    void setWritesWhatEveryDesktopPlansBy()
    {
        TestDatabases db;
        const QStringList config{"--config", db.configurationFile()};
        // The stored name differs from levelling by a leading space as well as a capital letter,
        // and the run below must still report it as "was off".
        db.rows().setSetting(" Levelling", "off");
        ProgramRun run = runProgram(config + QStringList{"set", "standard1", "levelling", "ON"});
        QVERIFY2(run.exitCode == 0 && run.out.contains(": levelling on (was off)\n"), qPrintable(run.out + run.err));
        run = runProgram(config + QStringList{"set", "standard1", "holidays", "earlier"});
        QVERIFY2(run.exitCode == 0 && run.out.contains(": holidays earlier (was later)\n"),
                 qPrintable(run.out + run.err));
        const PlanningSetup setup = PlanningSetup::read(db.shared());
        QVERIFY(setup.levelling);
        QCOMPARE(setup.holidays, PlacementRules::Holidays::Earlier);
        // Two rows show that the differently spelled one was replaced; a row added beside it would
        // make three.
        QCOMPARE(db.shared().select("SELECT Setting_NAME FROM Check_Settings ORDER BY Setting_NAME", {}).rows,
                 (QList<QVariantList>{{"holidays"}, {"levelling"}}));

        run = runProgram(config + QStringList{"set", "standard1"});
        QCOMPARE(run.exitCode, 0);
        for (const char* listed :
             {"  levelling  on\n", "  holidays   earlier\n", "  days-off   sat,sun  (the default)\n"})
            QVERIFY2(run.out.contains(listed), qPrintable(run.out));
        run = runProgram(config + QStringList{"set", "standard1", "levelling", "maybe"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("levelling takes on or off, not \"maybe\""), qPrintable(run.err));
        // A refused value exits with 2 and leaves the stored "on" as it was; the missing table
        // below exits with 1.
        QVERIFY(PlanningSetup::read(db.shared()).levelling);

        db.shared().execute("DROP TABLE Check_Settings");
        run = runProgram(config + QStringList{"set", "standard1", "levelling", "off"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("has no table Check_Settings yet: inspection-planner-admin init --upgrade standard1 "
                                  "adds it"),
                 qPrintable(run.err));
        run = runProgram(config + QStringList{"init", "standard1", "--upgrade"});
        QVERIFY2(run.exitCode == 0 && run.out.contains("): added Check_Settings\n"), qPrintable(run.out + run.err));
        run = runProgram(config + QStringList{"set", "standard1", "levelling", "off"});
        // The new table starts without rows, so the earlier "on" is gone and the old value
        // reported is off.
        QVERIFY2(run.exitCode == 0 && run.out.contains(": levelling off (was off)\n"), qPrintable(run.out + run.err));
    }
};

REGISTER_TEST(TestPlanningSettings)

#include "TestPlanningSettings.moc"
