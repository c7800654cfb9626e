#include "AliasConfig.h"
#include "DataModule.h"
#include "PlannerApplication.h"
#include "WindowFixture.h"
#include "WindowTests.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
QTableView* daysOf(QCalendarWidget* calendar)
{
    return calendar->findChild<QTableView*>("qt_calendar_calendarview");
}

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void beforeActivationTheCalendarsShowTheStoredDate()
    {
        WindowFixture fixture;
        for (const char* name : {"MonthCalendar1", "MonthCalendar2"}) {
            auto* calendar = fixture.find<QCalendarWidget>(name);
            QVERIFY(!calendar->isHidden());
            QCOMPARE(calendar->selectedDate(), QDate(2011, 4, 28));
        }
        QCOMPARE(fixture.find<QLineEdit>("Edit1")->text(), QString());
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
        QTest::newRow("within the month after") << QDate(2011, 4, 28) << "2011/04/28"
                                                << "2011/05/28";
        QTest::newRow("across the year end") << QDate(2011, 12, 15) << "2011/12/15"
                                             << "2012/01/14";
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
        auto* first = fixture.find<QCalendarWidget>("MonthCalendar1");
        auto* second = fixture.find<QCalendarWidget>("MonthCalendar2");
        QCOMPARE(first->selectedDate(), today);
        QCOMPARE(second->selectedDate(), today.addDays(30));
        QVERIFY(first->isHidden());
        QVERIFY(second->isHidden());
        DataModule& data = fixture.window().data();
        for (Table* table : {&data.Table1, &data.Table2, &data.Table4})
            QVERIFY(table->isOpen());
        QVERIFY(data.Table6.isFiltered());
        QVERIFY(fixture.errors.isEmpty());
    }

    // Coming back from another window is no new activation: the dates the user picked stay.
    void theWindowIsActivatedOnlyOnce()
    {
        WindowFixture fixture;
        QVERIFY(fixture.showAndActivate());
        fixture.find<QLineEdit>("Edit1")->setText("2011/06/01");
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        fixture.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
        QCOMPARE(fixture.find<QLineEdit>("Edit1")->text(), QString("2011/06/01"));
    }

    void anUnopenableListTableStopsTheActivationThere()
    {
        WindowFixture fixture;
        fixture.db.shared().execute("DROP TABLE Check_Equipment");
        QVERIFY(fixture.showAndActivate());
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors.first().contains("Check_Equipment"), qPrintable(fixture.errors.first()));
        QCOMPARE(fixture.find<QLineEdit>("Edit1")->text(), QString());
        QVERIFY(!fixture.find<QWidget>("MonthCalendar1")->isHidden());
        QVERIFY(!fixture.window().data().Table6.isFiltered());
    }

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
        auto* picker = fixture.find<QCalendarWidget>(qPrintable(calendar));
        auto* dateBox = fixture.find<QLineEdit>(qPrintable(box));
        const QString before = dateBox->text();

        QTest::mouseClick(fixture.find<QPushButton>(qPrintable(button)), Qt::LeftButton);
        QVERIFY(picker->isVisible());
        picker->setSelectedDate(QDate(2011, 6, 9)); // a Thursday; the next cell is Friday
        QTableView* days = daysOf(picker);
        const QModelIndex thursday = days->currentIndex();
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {},
                          days->visualRect(thursday.siblingAtColumn(thursday.column() + 1)).center());
        QCOMPARE(picker->selectedDate(), QDate(2011, 6, 10));
        QCOMPARE(dateBox->text(), before);

        QTest::mouseDClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(days->currentIndex()).center());
        QCOMPARE(dateBox->text(), QString("2011/06/10"));
        QVERIFY(picker->isHidden());

        QTest::mouseClick(fixture.find<QPushButton>(qPrintable(button)), Qt::LeftButton);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->selectedDate(), QDate(2011, 6, 10));
        QTest::mouseClick(fixture.find<QPushButton>(qPrintable(button)), Qt::LeftButton);
        QVERIFY(picker->isHidden());
    }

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
        std::unique_ptr<DataModule> firstWindow;
        if (cause == "missing table")
            fixture.db.shared().execute("DROP TABLE Check_Results");
        else
            firstWindow = std::make_unique<DataModule>(fixture.db.configuredAliases());
        qputenv(AliasResolver::kEnvironmentVariable, fixture.db.configurationFile().toUtf8());
        QTimer endLoop;
        endLoop.setSingleShot(true);
        QObject::connect(&endLoop, &QTimer::timeout, [] {
            QApplication::closeAllWindows();
            QCoreApplication::exit(99);
        });
        endLoop.start(0);
        const int status = runPlanner();
        endLoop.stop();
        qunsetenv(AliasResolver::kEnvironmentVariable);
        QCOMPARE(status, 1);
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors.first().contains(reported), qPrintable(fixture.errors.first()));
    }
};

std::unique_ptr<QObject> createStartUpTests()
{
    return std::make_unique<TestStartUp>();
}

#include "TestStartUp.moc"
