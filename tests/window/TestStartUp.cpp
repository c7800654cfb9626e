/*
 * Checks how the planner's window comes up, from the state before its first activation to the
 * starts that are refused. Some cases drive the window of a WindowFixture directly; others run the
 * whole program through startOn() on a configuration file and look at its exit status. In both,
 * the fixture supplies the databases and collects the error reports and questions, so it has to
 * exist before the program runs. Cases that need a fault put it into the databases or files first,
 * then start or activate, then compare what was reported and what was left behind.
 */
#include "AliasConfig.h"
#include "DataModule.h"
#include "TestRegistry.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// Finds the day grid inside Qt's calendar by the object name Qt gives it internally. That name is
// no public interface: if a Qt release changed it, this would return null and the clicks on the
// grid would have no target.
QTableView* daysOf(QCalendarWidget* calendar)
{
    return calendar->findChild<QTableView*>("qt_calendar_calendarview");
}

// Replaces the whole content; empty content leaves an empty file, since writing 0 bytes returns 0.
// A failure ends the test program, because a QVERIFY in a helper would return from the helper
// alone and let the case run on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write a test file");
}

// Starts the program on a configuration file; see runPlannerOnce().
int startOn(const QString& configurationFile, const std::function<void()>& whileOpen = {})
{
    // The variable is set for this one run and removed afterwards, so a later case does not start
    // on this configuration by accident.
    qputenv(AliasResolver::kEnvironmentVariable, configurationFile.toUtf8());
    const int status = runPlannerOnce(whileOpen);
    qunsetenv(AliasResolver::kEnvironmentVariable);
    return status;
}

} // namespace

// There is no init() or cleanup(): each case builds its own fixture, because many of them drop
// tables or damage files. Qt Test runs a case once for each row its _data slot adds.
class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void beforeActivationTheCalendarsShowTheStoredDate()
    {
        WindowFixture fixture;
        fixture.openCalendars();
        for (const char* name : {"MonthCalendar1", "MonthCalendar2"}) {
            auto* calendar = fixture.find<QCalendarWidget>(name);
            // The window is not shown yet, so isVisible() would be false for any child. isHidden()
            // asks instead whether the calendar itself was hidden, which is what activation does
            // later.
            QVERIFY(!calendar->isHidden());
            QCOMPARE(calendar->selectedDate(), QDate(2011, 4, 28));
        }
        QCOMPARE(fixture.find<QLineEdit>("Edit1")->text(), QString());
        // Tables 3, 5 and 6 are open as soon as the window exists; Table1 waits for the
        // activation, which also fills the date boxes.
        QVERIFY(!fixture.window().data().Table1.isOpen());
        QVERIFY(fixture.window().data().Table3.isOpen());
        QVERIFY(fixture.window().data().Table5.isOpen());
        QVERIFY(fixture.window().data().Table6.isOpen());
    }

    void activationSetsTodayThroughThirtyDaysLater_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // Adding 30 days to 28 April uses 2 days up to the 30th and 28 in May.
        QTest::newRow("within the month after") << QDate(2011, 4, 28) << "2011/04/28"
                                                << "2011/05/28";
        // 16 days lead to 31 December, the other 14 into January of the next year.
        QTest::newRow("across the year end") << QDate(2011, 12, 15) << "2011/12/15"
                                             << "2012/01/14";
        // 19 days lead to 29 February and 11 into March; without the leap day the end would be 12
        // March.
        QTest::newRow("across a leap February") << QDate(2012, 2, 10) << "2012/02/10"
                                                << "2012/03/11";
    }
    void activationSetsTodayThroughThirtyDaysLater()
    {
        QFETCH(QDate, today);
        QFETCH(QString, start);
        QFETCH(QString, end);
        WindowFixture fixture(today);
        QVERIFY(fixture.showAndActivate());
        QCOMPARE(fixture.find<QLineEdit>("Edit1")->text(), start);
        QCOMPARE(fixture.find<QLineEdit>("Edit2")->text(), end);
        // No calendar is shown; opened, each shows its date.
        for (const char* name : {"MonthCalendar1", "MonthCalendar2"}) {
            // A calendar that does not exist yet passes like a hidden one, so null is tested
            // before isHidden(). The lookups after openCalendars() rely on both existing.
            const auto* calendar = fixture.find<QWidget>(name);
            QVERIFY2(!calendar || calendar->isHidden(), name);
        }
        fixture.openCalendars();
        auto* first = fixture.find<QCalendarWidget>("MonthCalendar1");
        auto* second = fixture.find<QCalendarWidget>("MonthCalendar2");
        QCOMPARE(first->selectedDate(), today);
        QCOMPARE(second->selectedDate(), today.addDays(30));
        DataModule& data = fixture.window().data();
        for (Table* table : {&data.Table1, &data.Table2, &data.Table4})
            QVERIFY(table->isOpen());
        // The filter on Table6 is set by the activation, not when the table is opened; a stopped
        // activation leaves it unset.
        QVERIFY(data.Table6.isFiltered());
        QVERIFY(fixture.errors.isEmpty());
    }

    // Coming back from another window is no new activation: the dates the user picked stay.
    void theWindowIsActivatedOnlyOnce()
    {
        WindowFixture fixture;
        QVERIFY(fixture.showAndActivate());
        // Stands for a date the user picked. A second activation would write the start date over
        // it.
        fixture.find<QLineEdit>("Edit1")->setText("2011/06/01");
        QWidget other;
        other.show();
        other.activateWindow();
        // The other window must really have become active first; otherwise this one never loses
        // the activation, and coming back to it would test nothing.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        fixture.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
        QCOMPARE(fixture.find<QLineEdit>("Edit1")->text(), QString("2011/06/01"));
    }

    void anUnopenableListTableStopsTheActivationThere()
    {
        WindowFixture fixture;
        // The window can still be created without this table, because it is opened during
        // activation. What comes after it there must not happen: the start date stays empty, the
        // calendar stays shown and Table6 stays unfiltered.
        fixture.db.shared().execute("DROP TABLE Check_Equipment");
        QVERIFY(fixture.showAndActivate());
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors.first().contains("Check_Equipment"), qPrintable(fixture.errors.first()));
        QCOMPARE(fixture.find<QLineEdit>("Edit1")->text(), QString());
        QVERIFY(!fixture.find<QWidget>("MonthCalendar1")->isHidden());
        QVERIFY(!fixture.window().data().Table6.isFiltered());
    }

    // An activation that stops before it hides the calendars leaves both shown as the window was designed: at their
    // place among the controls, on the stored date, already behind the report, and passed by Tab.
    void aStoppedActivationShowsBothCalendarsAsDesigned_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("members") << "Check_Member";
        QTest::newRow("equipment") << "Check_Equipment";
        QTest::newRow("kinds") << "Check_Kind";
    }
    void aStoppedActivationShowsBothCalendarsAsDesigned()
    {
        QFETCH(QString, table);
        WindowFixture fixture;
        fixture.db.shared().execute("DROP TABLE " + table);
        const QStringList calendars{"MonthCalendar1", "MonthCalendar2"};
        QStringList shownBehindTheReport;
        // Called while the error report is up, so it records what the user sees behind the report
        // rather than the state after it is dismissed.
        fixture.whileReporting = [&] {
            for (const QString& name : calendars) {
                if (const auto* calendar = fixture.find<QWidget>(qPrintable(name)); calendar && calendar->isVisible())
                    shownBehindTheReport << name;
            }
        };
        QVERIFY(fixture.showAndActivate());
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors.first().contains(table), qPrintable(fixture.errors.first()));
        // Compares names and order, and also shows that the callback ran just once: a second
        // report would list both calendars twice.
        QCOMPARE(shownBehindTheReport, calendars);

        for (const QString& name : calendars) {
            auto* calendar = fixture.find<QCalendarWidget>(qPrintable(name));
            QVERIFY2(calendar && calendar->isVisible(), qPrintable(name));
            QCOMPARE(calendar->parentWidget(), &fixture.window());
            // Both calendars have the same place, x 56 to 322 and y 64 to 217, so their stacking
            // order decides which one is seen.
            QCOMPARE(calendar->geometry(), QRect(56, 64, 267, 154));
            QCOMPARE(calendar->selectedDate(), QDate(2011, 4, 28));
            QCOMPARE(calendar->focusPolicy(), Qt::NoFocus);
            QVERIFY(calendar->testAttribute(Qt::WA_InputMethodEnabled));
        }
        // Qt keeps child widgets in stacking order, and raising one moves it to the end of the
        // list. Each calendar must therefore stand right between its designed neighbours: Button3
        // and Edit2 for the first, Button4 and Button5 for the second.
        QStringList order;
        for (QObject* child : fixture.window().children()) {
            if (child->isWidgetType())
                order << child->objectName();
        }
        QCOMPARE(order.indexOf("MonthCalendar1"), order.indexOf("Button3") + 1);
        QCOMPARE(order.indexOf("Edit2"), order.indexOf("MonthCalendar1") + 1);
        QCOMPARE(order.indexOf("MonthCalendar2"), order.indexOf("Button4") + 1);
        QCOMPARE(order.indexOf("Button5"), order.indexOf("MonthCalendar2") + 1);
        // The point lies inside the rectangle both calendars share. childAt() returns the
        // innermost widget there, usually a part of the calendar, hence the test for an ancestor.
        QWidget* top = fixture.window().childAt(QPoint(150, 140));
        auto* second = fixture.find<QWidget>("MonthCalendar2");
        QVERIFY(top == second || second->isAncestorOf(top));

        fixture.find<QWidget>("Button3")->setFocus();
        // The key goes to whatever holds the focus at that moment, so the second Tab starts from
        // where the first one led. A calendar that took focus would appear between the buttons.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fixture.find<QWidget>("Button4"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fixture.find<QWidget>("Button5"));
    }

    // Each row ties a button to the calendar it opens and the box that calendar fills; the same
    // steps must work for both ends of the period.
    void pickingADate_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("box");
        QTest::newRow("start") << "Button3"
                               << "MonthCalendar1"
                               << "Edit1";
        QTest::newRow("end") << "Button4"
                             << "MonthCalendar2"
                             << "Edit2";
    }
    // A single click moves the calendar only; a double click sets the date box and hides the calendar, which
    // opens again on the date picked.
    void pickingADate()
    {
        QFETCH(QString, button);
        QFETCH(QString, calendar);
        QFETCH(QString, box);
        WindowFixture fixture(QDate(2011, 4, 28));
        QVERIFY(fixture.showAndActivate());
        auto* dateBox = fixture.find<QLineEdit>(qPrintable(box));
        const QString before = dateBox->text();

        QTest::mouseClick(fixture.find<QPushButton>(qPrintable(button)), Qt::LeftButton);
        auto* picker = fixture.find<QCalendarWidget>(qPrintable(calendar));
        QVERIFY(picker->isVisible());
        picker->setSelectedDate(QDate(2011, 6, 9)); // a Thursday; the next cell is Friday
        QTableView* days = daysOf(picker);
        // Selecting the date made its cell the current one. The cell to its right is Friday as
        // long as Thursday is not the last column, which holds for weeks starting on Sunday or
        // Monday.
        const QModelIndex thursday = days->currentIndex();
        // visualRect() gives viewport coordinates, so the click has to go to the viewport and not
        // to the table view.
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {},
                          days->visualRect(thursday.siblingAtColumn(thursday.column() + 1)).center());
        QCOMPARE(picker->selectedDate(), QDate(2011, 6, 10));
        QCOMPARE(dateBox->text(), before);

        // The single click moved the current cell to 10 June, so the double click lands on that
        // day.
        QTest::mouseDClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(days->currentIndex()).center());
        QCOMPARE(dateBox->text(), QString("2011/06/10"));
        QVERIFY(picker->isHidden());

        QTest::mouseClick(fixture.find<QPushButton>(qPrintable(button)), Qt::LeftButton);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->selectedDate(), QDate(2011, 6, 10));
        // The same button closes an open calendar, here without a date being picked.
        QTest::mouseClick(fixture.find<QPushButton>(qPrintable(button)), Qt::LeftButton);
        QVERIFY(picker->isHidden());
    }

    // Opening the second calendar does not close the first. They overlap, and the one for the end
    // date has to lie on top at a point inside both.
    void bothCalendarsShowAtOnceTheEndDateAbove()
    {
        WindowFixture fixture;
        QVERIFY(fixture.showAndActivate());
        QTest::mouseClick(fixture.find<QPushButton>("Button3"), Qt::LeftButton);
        QTest::mouseClick(fixture.find<QPushButton>("Button4"), Qt::LeftButton);
        auto* second = fixture.find<QWidget>("MonthCalendar2");
        QVERIFY(fixture.find<QWidget>("MonthCalendar1")->isVisible());
        QVERIFY(second->isVisible());
        QWidget* top = fixture.window().childAt(QPoint(150, 140));
        QVERIFY(top == second || second->isAncestorOf(top));
    }

    void closingWithACalendarShownClosesTheTables()
    {
        WindowFixture fixture;
        QVERIFY(fixture.showAndActivate());
        QTest::mouseClick(fixture.find<QPushButton>("Button3"), Qt::LeftButton);
        // Closing leaves the window object and its data module alive, so the tables can still be
        // asked. All six must be closed, both those opened at creation and those opened by
        // activation.
        QVERIFY(fixture.window().close());
        DataModule& data = fixture.window().data();
        for (Table* table : {&data.Table1, &data.Table2, &data.Table3, &data.Table4, &data.Table5, &data.Table6})
            QVERIFY(!table->isOpen());
        QVERIFY(fixture.errors.isEmpty());
    }

    // The window is not created when a table it opens at once is missing, or when another window holds its local
    // database; the report names the cause, status 1. Should the start-up wrongly succeed, the event loop is ended
    // at once so that the case fails rather than waits.
    void aStartUpThatCannotCreateTheWindowEndsWithStatusOne_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reported");
        QTest::newRow("missing results table") << "missing table"
                                               << "\"Check_Results\"";
        QTest::newRow("local database in use") << "second window"
                                               << "in use by another inspection-planner window";
    }
    void aStartUpThatCannotCreateTheWindowEndsWithStatusOne()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reported);
        WindowFixture fixture;
        // Declared outside the branch so that it holds the local database during startOn(), and
        // after the fixture so that it is destroyed first, while the fixture's databases still
        // exist.
        std::unique_ptr<DataModule> firstWindow;
        if (cause == "missing table")
            fixture.db.shared().execute("DROP TABLE Check_Results");
        else
            firstWindow = std::make_unique<DataModule>(fixture.db.configuredAliases());
        QCOMPARE(startOn(fixture.db.configurationFile()), 1);
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors.first().contains(reported), qPrintable(fixture.errors.first()));
    }

    // Every start-up check comes before anything is created or changed: a refused start leaves every file as it was,
    // byte for byte, whichever check refused it. The local file is an empty one, which setting it up would turn
    // into a database.
    void aRefusedStartUpChangesNoFile_data()
    {
        // The second column is a fragment of the expected report, which shows that the intended
        // check refused the start and not another one.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reported");
        QTest::newRow("shared database without its results") << "no Check_Results"
                                                             << "\"Check_Results\"";
        QTest::newRow("shared database without its daily schedule") << "no Check_Daily"
                                                                    << "\"Check_Daily\"";
        QTest::newRow("shared file missing") << "shared missing"
                                             << "the database file does not exist";
        QTest::newRow("shared file no database") << "shared no database"
                                                 << "not a database";
        QTest::newRow("local file missing") << "local missing"
                                            << "the database file does not exist";
        QTest::newRow("local file no database") << "local no database"
                                                << "not a database";
        QTest::newRow("local table without its fields") << "local table"
                                                        << "the table \"Check_Schedule\" has no field";
        QTest::newRow("local database in use") << "local in use"
                                               << "in use by another inspection-planner window";
        QTest::newRow("local database is the shared file") << "same file"
                                                           << "are the same file";
    }
    void aRefusedStartUpChangesNoFile()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reported);
        // Picks the two rows that damage the shared file and the one that uses it as the local
        // database too; with PostgreSQL there is no such file.
        const bool aboutSharedFile = cause.startsWith("shared") || cause == "same file";
        if (onPostgresql() && aboutSharedFile)
            QSKIP("the shared database is a file only on SQLite");
        WindowFixture fixture;
        TestDatabases& db = fixture.db;
        const QString sharedPath = db.folder() + "/standard1.db";
        QString local = db.folder() + "/empty-local.db";
        writeFile(local, {});
        // The path has to change before the configuration is written, so that the configuration
        // names one file for both databases.
        if (cause == "same file")
            local = sharedPath;
        const QString configuration = db.configurationFileFor(local, 10000);
        std::unique_ptr<DataModule> otherWindow;
        // Each branch breaks one thing. A block of x characters has no SQLite header and is
        // rejected, whereas an empty file counts as an empty database. The scratch database is a
        // temporary that is gone at the end of its statement, before the files are read.
        if (cause == "no Check_Results")
            db.shared().execute("DROP TABLE Check_Results");
        else if (cause == "no Check_Daily")
            db.shared().execute("DROP TABLE Check_Daily");
        else if (cause == "shared missing")
            QVERIFY(QFile::remove(sharedPath));
        else if (cause == "shared no database")
            writeFile(sharedPath, QByteArray(4096, 'x'));
        else if (cause == "local missing")
            QVERIFY(QFile::remove(local));
        else if (cause == "local no database")
            writeFile(local, QByteArray(4096, 'x'));
        else if (cause == "local table")
            Database(sqliteAlias("scratch", local)).execute("CREATE TABLE Check_Schedule (Temp_MEMBER TEXT)");
        else if (cause == "local in use")
            otherWindow = std::make_unique<DataModule>(AliasResolver::fromFile(configuration));
        // Taken after the damage and after the other window has opened, so that their effects,
        // such as a removed file, count as the starting state.
        const QMap<QString, QByteArray> before = filesIn(db.folder());

        QCOMPARE(startOn(configuration), 1);
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors.first().contains(reported), qPrintable(fixture.errors.first()));
        const QMap<QString, QByteArray> after = filesIn(db.folder());
        // Equal key lists rule out files created or removed by the refused start; the loop then
        // compares the bytes of each file.
        QCOMPARE(after.keys(), before.keys());
        for (const QString& file : before.keys())
            QVERIFY2(after.value(file) == before.value(file), qPrintable(file + " changed"));
    }

    // A lock left by a window on another computer (a home folder several computers share) is named with its lock
    // file, and taken over once the planner confirms that window is gone; refused, nothing changes.
    void aLockOfAnotherComputerIsTakenOverOnceConfirmed_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("taken over") << true;
        QTest::newRow("left alone") << false;
    }
    void aLockOfAnotherComputerIsTakenOverOnceConfirmed()
    {
        QFETCH(bool, confirmed);
        WindowFixture fixture;
        const QString configuration = fixture.db.configurationFile();
        const QString lockFile = fixture.db.configuredAliases().localDb.path + ".lock";
        // The first line is a process number and the third a computer name; the question to the
        // planner has to mention both, besides the path of the lock file.
        const QByteArray lock = "4242\ninspection-planner\nplanning-desk-7\n";
        writeFile(lockFile, lock);
        // Must be set before the start, because the question is asked while the program is
        // starting.
        fixture.answer = confirmed;
        QByteArray lockWhileOpen;
        // Reads the lock while the window is open, since by the time startOn() returns the window
        // has let go of it.
        const int status = startOn(configuration, [&] {
            QFile file(lockFile);
            if (file.open(QIODevice::ReadOnly))
                lockWhileOpen = file.readAll();
        });
        QCOMPARE(fixture.questions.size(), 1);
        const QString question = fixture.questions.first();
        QVERIFY2(question.contains(lockFile) && question.contains("planning-desk-7") && question.contains("4242") &&
                     question.contains("take the lock over"),
                 qPrintable(question));
        if (confirmed) {
            // Status 99 goes with a start that opened the window, as against 1 for a refused one.
            QCOMPARE(status, 99);
            QVERIFY(fixture.errors.isEmpty());
            // The program runs inside the test process, so the new lock carries this process's
            // number. The line break belongs to the comparison: without it, number 424 would also
            // match the old lock's 4242.
            QVERIFY2(lockWhileOpen.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'),
                     lockWhileOpen.constData());
        } else {
            QCOMPARE(status, 1);
            QCOMPARE(fixture.errors.size(), 1);
            QFile file(lockFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), lock);
        }
    }

    // In the Traditional Chinese window the detail of a report is Chinese too, but for the engine's own words.
    void theStartUpReportSpeaksTheWindowsLanguage()
    {
        SKIP_ON_POSTGRESQL("the shared database is a file only on SQLite");
        // Lives until the end of the case and is created before the fixture, so that the window
        // and the later start-up both run in this language.
        const TraditionalChinese chinese;
        WindowFixture fixture;
        const QString configuration = fixture.db.configurationFile();
        const QString sharedPath = fixture.db.folder() + "/standard1.db";
        QVERIFY(QFile::remove(sharedPath));
        QCOMPARE(startOn(configuration), 1);
        QCOMPARE(fixture.errors.size(), 1);
        const QString report = fixture.errors.first();
        // Only the end of the report is compared, with the file's path put in for %1; the text
        // before the detail is left open.
        QVERIFY2(report.endsWith(QString("資料庫 \"standard1\"（%1）：資料庫檔案不存在").arg(sharedPath)),
                 qPrintable(report));
        // Catches a report that is only partly translated, with the English detail still in it.
        QVERIFY2(!report.contains("does not exist") && !report.contains("Database"), qPrintable(report));
    }
};

REGISTER_TEST(TestStartUp)

#include "TestStartUp.moc"
