/*
 * Checks how command-line arguments become an invocation, without starting the program or opening
 * a database. Argument lists go straight to CommandLine::parse: accepted ones are compared field
 * by field, and refused ones must throw a UsageError whose message names the reason. The help
 * texts and the progress bar's line are plain strings and are compared the same way.
 */
#include "AdminHelpers.h"
#include "CommandLine.h"
#include "ProgressBar.h"
#include "TestRegistry.h"

#include <QTest>

using CommandLine::Command;

namespace {
// Gives the message of the refusal, or an empty string when the arguments are accepted. An empty
// string contains none of the expected messages, so arguments accepted by mistake fail the test.
// Any other exception passes through and is not taken for a refusal.
QString usageErrorOf(const QStringList& arguments)
{
    try {
        CommandLine::parse(arguments);
    } catch (const CommandLine::UsageError& error) {
        return error.message();
    }
    return {};
}
} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void readsEachCommand()
    {
        const auto init = CommandLine::parse({"init", "standard1", "--grant-planner", "planner"});
        QCOMPARE(init.command, Command::Init);
        QCOMPARE(init.alias, QString("standard1"));
        QCOMPARE(init.plannerRole, QString("planner"));

        // Options may stand before the command or after its arguments, with the value apart or
        // behind an equals sign. Table and encoding names are matched whatever their case, and the
        // table comes back in the catalogue's spelling.
        const auto import = CommandLine::parse(
            {"--config", "my.ini", "import", "Local_DB", "check_schedule", "a.csv", "--encoding=BIG5", "--replace"});
        QCOMPARE(import.command, Command::Import);
        QCOMPARE(import.configFile, QString("my.ini"));
        QCOMPARE(import.table, QString("Check_Schedule"));
        QCOMPARE(import.file, QString("a.csv"));
        QCOMPARE(import.encoding, Csv::Encoding::Big5);
        // Without --date-form the common form applies.
        QCOMPARE(import.dateForm, CsvImport::DateForm::Common);
        QVERIFY(import.replace && !import.dryRun);
        QCOMPARE(CommandLine::parse({"import", "standard1", "Check_Results", "r.csv", "--date-form", "ROC"}).dateForm,
                 CsvImport::DateForm::RepublicOfChina);

        // The file name follows the options and is still taken as the third argument. Both ways of
        // writing a date are read, and may be mixed in one range.
        const auto exported = CommandLine::parse({"export", "standard1", "Check_Daily", "--from", "2011/4/1", "--to",
                                                  "2011-04-30", "--member", "陳建宏", "out.csv"});
        QCOMPARE(exported.command, Command::Export);
        QCOMPARE(exported.file, QString("out.csv"));
        QVERIFY(exported.range);
        QCOMPARE(exported.range->from, QDate(2011, 4, 1));
        QCOMPARE(exported.range->to, QDate(2011, 4, 30));
        QCOMPARE(exported.range->selection.member, QString("陳建宏"));
        // A selection that was not given stays empty, unlike the member above.
        QVERIFY(exported.range->selection.equipment.isEmpty());
        QVERIFY(!exported.forSpreadsheets);
        // Without --from and --to there is no range at all, rather than one with invalid dates.
        QVERIFY(!CommandLine::parse({"export", "standard1", "Check_Results"}).range);
        QVERIFY(CommandLine::parse({"export", "standard1", "Check_Results", "--for-spreadsheets"}).forSpreadsheets);

        const auto check = CommandLine::parse({"check", "standard1", "--json"});
        QCOMPARE(check.command, Command::Check);
        QVERIFY(check.json);

        const auto upgrade = CommandLine::parse({"init", "standard1", "--upgrade"});
        QCOMPARE(upgrade.command, Command::Init);
        QVERIFY(upgrade.upgrade);
        // The first init had no --upgrade, so the flag must be off unless asked for.
        QVERIFY(!init.upgrade);
    }

    // A setting is stored as pre-scheduling reads it; set with the alias alone lists them.
    void readsASetting_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        QTest::newRow("list") << QStringList{"set", "standard1"} << ""
                              << "";
        QTest::newRow("levelling on") << QStringList{"set", "standard1", "levelling", "on"} << "levelling"
                                      << "on";
        // Names and values are trimmed and put in lower case, so what is stored has one spelling
        // however it was typed.
        QTest::newRow("letter case and blanks") << QStringList{"set", "standard1", "Levelling", " OFF "} << "levelling"
                                                << "off";
        QTest::newRow("holidays earlier") << QStringList{"set", "standard1", "holidays", "earlier"} << "holidays"
                                          << "earlier";
        // The days are sorted into week order from Monday and the blank is dropped, so "Sun, sat"
        // and "sat,sun" store the same value.
        QTest::newRow("days off in weekday order")
            << QStringList{"set", "standard1", "days-off", "Sun, sat"} << "days-off"
            << "sat,sun";
        // The word none becomes an empty value. Listing leaves the value empty too, so the
        // setting's name is what tells the two apart.
        QTest::newRow("no day off") << QStringList{"set", "standard1", "days-off", "none"} << "days-off"
                                    << "";
    }
    void readsASetting()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, setting);
        QFETCH(QString, value);
        const auto invocation = CommandLine::parse(arguments);
        QCOMPARE(invocation.command, Command::Set);
        QCOMPARE(invocation.alias, QString("standard1"));
        QCOMPARE(invocation.setting, setting);
        QCOMPARE(invocation.settingValue, value);
    }

    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("helpFor");
        QTest::newRow("--help") << QStringList{"--help"} << Command::Help << "";
        QTest::newRow("-h") << QStringList{"-h"} << Command::Help << "";
        QTest::newRow("a command's") << QStringList{"import", "--help"} << Command::Help << "import";
        // Here "x" is no alias and the table is missing, yet help is given: --help is honoured
        // before the arguments are checked.
        QTest::newRow("with other arguments") << QStringList{"export", "x", "--help"} << Command::Help << "export";
        QTest::newRow("--version") << QStringList{"--version"} << Command::Version << "";
    }
    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Command, command);
        QFETCH(QString, helpFor);
        const auto invocation = CommandLine::parse(arguments);
        QCOMPARE(invocation.command, command);
        QCOMPARE(invocation.helpFor, helpFor);
    }

    void eachCommandHasItsHelp()
    {
        for (const char* command : {"init", "import", "export", "check", "set"}) {
            const QString help = CommandLine::helpText(command);
            // The blank after the name ensures the whole command is matched, not just the
            // beginning of a longer one. The general help must list each command on a line of its
            // own, indented by two blanks.
            QVERIFY2(help.startsWith(QString("Usage: inspection-planner-admin [--config FILE] %1 ").arg(command)),
                     qPrintable(help));
            QVERIFY(CommandLine::helpText({}).contains(QString("\n  %1 ").arg(command)));
        }
        QVERIFY(CommandLine::helpText("import").contains("--encoding NAME"));
        QVERIFY(CommandLine::versionText().startsWith("inspection-planner-admin "));
    }

    void refusesWhatCannotBeCarriedOut_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Only a part of the message is given, enough to show that the refusal came for the
        // intended reason and not for another fault in the same arguments.
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QStringList{} << "no command given";
        QTest::newRow("unknown command") << QStringList{"drop", "standard1"} << "unknown command \"drop\"";
        QTest::newRow("unknown option") << QStringList{"check", "standard1", "--force"} << "Unknown option 'force'";
        // Import knows --dry-run, so this shows that each command accepts only its own options.
        QTest::newRow("option of another command")
            << QStringList{"check", "standard1", "--dry-run"} << "Unknown option 'dry-run'";
        // The count leaves out the command itself: the alias and the table are the two given.
        QTest::newRow("missing argument")
            << QStringList{"import", "standard1", "Check_Member"} << "import takes ALIAS TABLE FILE.csv (2 given)";
        QTest::newRow("surplus argument")
            << QStringList{"check", "standard1", "extra"} << "check takes ALIAS (2 given)";
        QTest::newRow("unknown alias") << QStringList{"check", "standard2"} << "unknown alias \"standard2\"";
        // Aliases must match in case, whereas table names need not.
        QTest::newRow("alias in another case") << QStringList{"check", "local_db"} << "unknown alias \"local_db\"";
        QTest::newRow("unknown table") << QStringList{"export", "standard1", "sqlite_master"}
                                       << "standard1 has no table \"sqlite_master\"";
        QTest::newRow("table of the other alias")
            << QStringList{"export", "standard1", "Check_Schedule"} << "standard1 has no table \"Check_Schedule\"";
        QTest::newRow("unknown encoding")
            << QStringList{"import", "standard1", "Check_Kind", "k.csv", "--encoding", "latin1"}
            << "--encoding \"latin1\" is neither utf-8 nor big5";
        QTest::newRow("unknown date form")
            << QStringList{"import", "standard1", "Check_Kind", "k.csv", "--date-form", "minguo"}
            << "--date-form \"minguo\" is neither roc nor common";
        QTest::newRow("option without its value")
            << QStringList{"import", "standard1", "Check_Kind", "k.csv", "--encoding"} << "Missing value after";
        // Both ends of the range are given and valid here, so the table alone is the reason for
        // the refusal.
        QTest::newRow("filter on another table")
            << QStringList{"export", "standard1", "Check_Results", "--from", "2011/1/1", "--to", "2011/1/2"}
            << "for Check_Daily only";
        QTest::newRow("selection without a range")
            << QStringList{"export", "standard1", "Check_Daily", "--member", "m"} << "needs both --from and --to";
        QTest::newRow("half a range") << QStringList{"export", "standard1", "Check_Daily", "--from", "2011/1/1"}
                                      << "needs both --from and --to";
        // The text has the shape of a date, but February has no 30th day. It is refused rather
        // than carried over into March.
        QTest::newRow("not a date") << QStringList{"export",    "standard1", "Check_Daily", "--from",
                                                   "2011/2/30", "--to",      "2011/3/1"}
                                    << "--from \"2011/2/30\" is not a date";
        // An option given with an empty value is an error, not the same as leaving the option out.
        QTest::newRow("empty role") << QStringList{"init", "standard1", "--grant-planner="} << "needs a role name";
        QTest::newRow("empty configuration") << QStringList{"--config=", "check", "standard1"} << "needs a file name";
        // Asking for help skips the check of the arguments, but the command must still be one that
        // exists.
        QTest::newRow("help for no such command") << QStringList{"frob", "--help"} << "unknown command \"frob\"";
        QTest::newRow("upgrade of the local database")
            << QStringList{"init", "Local_DB", "--upgrade"} << "--upgrade is for standard1";
        QTest::newRow("setting of the local database")
            << QStringList{"set", "Local_DB", "levelling", "on"} << "the settings are standard1's";
        QTest::newRow("setting without a value")
            << QStringList{"set", "standard1", "levelling"} << "set takes ALIAS NAME VALUE, or ALIAS alone";
        QTest::newRow("unknown setting") << QStringList{"set", "standard1", "speed", "fast"}
                                         << "there is no setting \"speed\" (the settings: levelling on|off, holidays "
                                            "later|earlier, days-off DAYS (mon,...,sun or none))";
        QTest::newRow("levelling neither on nor off")
            << QStringList{"set", "standard1", "levelling", "yes"} << "levelling takes on or off, not \"yes\"";
        QTest::newRow("holidays neither later nor earlier")
            << QStringList{"set", "standard1", "holidays", "skip"} << "holidays takes later or earlier, not \"skip\"";
        // One unknown word refuses the whole list, although "sat" alone would do, and the message
        // repeats the list as typed.
        QTest::newRow("days off no weekdays")
            << QStringList{"set", "standard1", "days-off", "sat,holiday"}
            << "days-off takes weekdays (mon, tue, wed, thu, fri, sat, sun, separated by commas) or none, not "
               "\"sat,holiday\"";
    }
    void refusesWhatCannotBeCarriedOut()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString error = usageErrorOf(arguments);
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void drawsTheProgressLine_data()
    {
        // The values below are cast to qint64 because Qt Test requires the type of each value to
        // match its column exactly; a plain int would stop the test.
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("line");
        QTest::newRow("start") << qint64(0) << qint64(200) << "[          ]   0% 0 rows";
        // Both figures are rounded down: 55 of 200 is 27.5 percent, shown as 27, and 2.75 of the
        // ten cells, drawn as 2. The bar therefore fills up only when the work is complete.
        QTest::newRow("part") << qint64(55) << qint64(200) << "[##        ]  27% 0 rows";
        QTest::newRow("end") << qint64(200) << qint64(200) << "[##########] 100% 0 rows";
        // More done than the total stays at 100 percent and ten cells, so the bar never runs past
        // its bracket.
        QTest::newRow("past the end") << qint64(300) << qint64(200) << "[##########] 100% 0 rows";
        // A total of zero must not be divided by; it shows as nothing done.
        QTest::newRow("nothing to do") << qint64(0) << qint64(0) << "[          ]   0% 0 rows";
    }
    void drawsTheProgressLine()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(QString, line);
        // The last argument is the number of cells between the brackets. The row text is passed in
        // ready-made and put at the end as it is, which is why it says 0 rows in each case.
        QCOMPARE(ProgressBar::line(done, total, "0 rows", 10), line);
    }
};

REGISTER_TEST(TestCommandLine)

#include "TestCommandLine.moc"
