#include "DataModule.h"
#include "LongWorkProgress.h"
#include "TestRegistry.h"
#include "WaitIndicator.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;

    void click(const char* button) { QTest::mouseClick(m_fixture->find<QPushButton>(button), Qt::LeftButton); }

    // What the strip below the grids says, checked to be shown whole.
    QString statusText()
    {
        auto* status = m_fixture->find<QLabel>("StatusText");
        if (status->text() != status->toolTip())
            qWarning("the status text is shortened: %s", qPrintable(status->text()));
        return status->text() == status->toolTip() ? status->text() : QString("(shortened) ") + status->toolTip();
    }

private slots:
    // Today is 2011/04/28, so the range is 2011/04/28 to 2011/05/28.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>(QDate(2011, 4, 28));
        TestDatabases& db = m_fixture->db;
        db.rows().addResponsibility("m1", "E1", "W", 7);
        db.rows().addResult("m1", "E1", "W", "2011-04-25");
        db.rows().addResponsibility("m2", "E2", "M", 30);
        db.rows().addResponsibility("m3", "E3", "Q", 90);
    }
    void cleanup()
    {
        m_fixture.reset();
        LongWorkProgress::setShowAfter(std::chrono::milliseconds(500));
        WaitIndicator::setShowAfter(500);
    }

    void preSchedulingFillsTheLeftGrid()
    {
        QVERIFY(m_fixture->showAndActivate());
        click("Button1");
        QCOMPARE(m_fixture->gridRows("DBGrid1"),
                 (QStringList{"m1|E1|W|2011/05/02", "m1|E1|W|2011/05/09", "m1|E1|W|2011/05/16", "m1|E1|W|2011/05/23",
                              "m2|E2|M|2011/04/28", "m2|E2|M|2011/05/28", "m3|E3|Q|2011/04/28"}));
        QVERIFY(m_fixture->errors.isEmpty());
    }

    // Kinds without a positive frequency schedule nothing, and the planner is told which and why.
    void kindsSkippedForTheirFrequencyAreNamed()
    {
        m_fixture->db.rows().addResponsibility("m4", "E4", "Z", 0);
        m_fixture->db.rows().addResponsibility("m5", "E5", "E", QVariant());
        QVERIFY(m_fixture->showAndActivate());
        click("Button1");
        QCOMPARE(m_fixture->gridRows("DBGrid1").size(), 7);
        QCOMPARE(m_fixture->notices.size(), 1);
        const QString notice = m_fixture->notices.first();
        QVERIFY2(notice.contains("not a positive number of days") && notice.contains("\"Z\" (frequency 0)") &&
                     notice.contains("\"E\" (no frequency)"),
                 qPrintable(notice));
    }

    // The selectors list their table's identifiers, start empty, search as the user types, and once picked are
    // never empty again.
    void aPickedMemberRestrictsTheCommandsForGood()
    {
        QVERIFY(m_fixture->showAndActivate());
        auto* members = m_fixture->find<QComboBox>("DBLookupComboBox1");
        QCOMPARE(members->currentIndex(), -1);
        QCOMPARE(members->currentText(), QString());
        QStringList listed;
        for (int i = 0; i < members->count(); ++i)
            listed << members->itemText(i);
        QCOMPARE(listed, (QStringList{"m1", "m2", "m3"}));

        members->setFocus();
        QTest::keyClicks(members, "m2");
        QCOMPARE(members->currentText(), QString("m2"));

        DataModule& data = m_fixture->window().data();
        data.Table1.close();
        data.Table1.open();
        QCOMPARE(members->currentText(), QString("m2"));

        click("Button1");
        QCOMPARE(m_fixture->gridRows("DBGrid1"), (QStringList{"m2|E2|M|2011/04/28", "m2|E2|M|2011/05/28"}));
    }

    void aFailingCommandIsReportedAndTheWindowGoesOn()
    {
        QVERIFY(m_fixture->showAndActivate());
        m_fixture->db.shared().execute("DROP TABLE Check_Response");
        click("Button1");
        QCOMPARE(m_fixture->errors.size(), 1);
        QVERIFY2(m_fixture->errors.first().contains("Check_Response"), qPrintable(m_fixture->errors.first()));
        click("Button5");
        QCOMPARE(m_fixture->errors.size(), 1);
        QVERIFY(m_fixture->window().isVisible());
    }

    // Long runs show a progress dialog whose Cancel stops after the current responsibility.
    void cancellingAPreSchedulingRunKeepsWhatItWrote()
    {
        QVERIFY(m_fixture->showAndActivate());
        LongWorkProgress::setShowAfter(std::chrono::milliseconds(0));
        bool cancelled = false;
        QTimer::singleShot(0, this, [&] {
            for (auto* dialog : m_fixture->window().findChildren<QProgressDialog*>()) {
                if (dialog->isVisible()) {
                    dialog->cancel();
                    cancelled = true;
                }
            }
        });
        click("Button1");
        QVERIFY(cancelled);
        QCOMPARE(m_fixture->gridRows("DBGrid1"),
                 (QStringList{"m1|E1|W|2011/05/02", "m1|E1|W|2011/05/09", "m1|E1|W|2011/05/16", "m1|E1|W|2011/05/23"}));
        // Saving would publish only these: the planner is told so.
        QCOMPARE(m_fixture->notices.size(), 1);
        const QString notice = m_fixture->notices.first();
        QVERIFY2(notice.contains("partial") && notice.contains("1 of 3") && notice.contains("4 rows"),
                 qPrintable(notice));
    }

    // A run that fails on a database held by another desktop: the left grid shows what the pre-schedule holds
    // now, and the report says it, so that saving cannot publish or drop rows unseen.
    void aFailedRunLeavesTheLeftGridShowingThePreSchedule()
    {
        m_fixture->busyTimeoutMs = 200;
        QVERIFY(m_fixture->showAndActivate());
        click("Button1");
        QCOMPARE(m_fixture->gridRows("DBGrid1").size(), 7);
        Database other(m_fixture->db.aliases().standard1);
        WindowFixture::lockTable(other, "Check_Results");
        click("Button1");
        other.execute("COMMIT");
        QCOMPARE(m_fixture->errors.size(), 1);
        QVERIFY2(m_fixture->errors.first().contains("Pre-scheduling failed, and the pre-schedule is empty"),
                 qPrintable(m_fixture->errors.first()));
        QCOMPARE(m_fixture->gridRows("DBGrid1"), m_fixture->db.rows().inSchedule());
        click("Button2");
        QCOMPARE(m_fixture->db.rows().inDaily(), QStringList());
    }

    // A save waiting for another desktop shows so within half a second, with a busy cursor and a way to stop;
    // the indicator goes once the other desktop lets go, and the save then completes.
    void aSaveWaitingForAnotherUserShowsItAndGoesOn_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("the other desktop lets go") << false;
        QTest::newRow("the planner stops waiting") << true;
    }
    void aSaveWaitingForAnotherUserShowsItAndGoesOn()
    {
        QFETCH(bool, stop);
        WaitIndicator::setShowAfter(100);
        QVERIFY(m_fixture->showAndActivate());
        click("Button1");
        const QStringList planned = m_fixture->db.rows().inSchedule();
        Database other(m_fixture->db.aliases().standard1);
        WindowFixture::holdSavingLock(other);

        QElapsedTimer clicked;
        qint64 shownAfter = -1;
        bool busyCursor = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            auto* indicator = m_fixture->window().findChild<QDialog*>("waitIndicator");
            if (!indicator || !indicator->isVisible() || shownAfter >= 0)
                return;
            shownAfter = clicked.elapsed();
            busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            if (stop)
                indicator->findChild<QPushButton*>("stopWaiting")->click();
            else
                other.execute("COMMIT");
        });
        watch.start(20);
        clicked.start();
        click("Button2");
        watch.stop();
        if (stop)
            other.execute("COMMIT");

        QVERIFY2(shownAfter >= 0 && shownAfter < 500, qPrintable(QString::number(shownAfter)));
        QVERIFY(busyCursor);
        QVERIFY(!m_fixture->window().findChild<QDialog*>("waitIndicator"));
        QVERIFY(!QApplication::overrideCursor());
        if (stop) {
            // What the planner asked for is no error: it is reported as information.
            QVERIFY(m_fixture->errors.isEmpty());
            QCOMPARE(m_fixture->notices.size(), 1);
            QVERIFY2(m_fixture->notices.first().contains("The work was stopped as you asked.") &&
                         m_fixture->notices.first().contains("Nothing was saved"),
                     qPrintable(m_fixture->notices.first()));
            QCOMPARE(m_fixture->db.rows().inSchedule(), planned);
            QCOMPARE(m_fixture->db.rows().inDaily(), QStringList());
        } else {
            QVERIFY(m_fixture->errors.isEmpty());
            QCOMPARE(m_fixture->db.rows().inDaily().size(), planned.size());
        }
    }

    // Under a Traditional Chinese locale the report speaks Chinese; the detail keeps what support staff need.
    void aLockedSaveIsReportedInTheWindowsLanguage()
    {
        SKIP_ON_POSTGRESQL("the detail checked is SQLite's");
        const TraditionalChinese chinese;
        m_fixture->busyTimeoutMs = 200;
        QVERIFY(m_fixture->showAndActivate());
        click("Button1");
        Database other(m_fixture->db.aliases().standard1);
        WindowFixture::holdSavingLock(other);
        click("Button2");
        other.execute("COMMIT");
        QCOMPARE(m_fixture->errors.size(), 1);
        const QString report = m_fixture->errors.first();
        for (const QString& part :
             {QString("另一位使用者正在使用共用資料，請稍後再試。"),
              QString("沒有任何資料存入日程表，預排表維持原狀。"), QString("\"standard1\""),
              m_fixture->db.folder() + "/standard1.db", QString("BEGIN IMMEDIATE"), QString("database is locked")})
            QVERIFY2(report.contains(part), qPrintable(report));
        // The detail: our own words translated, each sentence on a line of its own, the engine's words as they are
        // after a label.
        const QStringList lines = report.split(u'\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(2), QString("資料庫 \"standard1\"（%1）：陳述式 \"BEGIN IMMEDIATE\" 執行失敗")
                                  .arg(m_fixture->db.folder() + "/standard1.db"));
        QCOMPARE(lines.at(3), QString("資料庫引擎的原文：database is locked"));
    }

    // Delete or Backspace on a selector empties it, and the commands take every member, equipment or kind again.
    void deleteOrBackspaceEmptiesASelector_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }
    void deleteOrBackspaceEmptiesASelector()
    {
        QFETCH(int, key);
        QVERIFY(m_fixture->showAndActivate());
        auto* members = m_fixture->find<QComboBox>("DBLookupComboBox1");
        members->setFocus();
        QTest::keyClicks(members, "m2");
        click("Button1");
        QCOMPARE(m_fixture->gridRows("DBGrid1").size(), 2);

        members->setFocus();
        QTest::keyClick(members, Qt::Key(key));
        QCOMPARE(members->currentIndex(), -1);
        QCOMPARE(members->currentText(), QString());
        DataModule& data = m_fixture->window().data();
        data.Table1.close();
        data.Table1.open();
        QCOMPARE(members->currentText(), QString());
        click("Button1");
        QCOMPARE(m_fixture->gridRows("DBGrid1").size(), 7);
        // The list itself is unchanged: a value can be picked again.
        QTest::qWait(QApplication::keyboardInputInterval() + 100); // a new search, not "m2" going on
        QTest::keyClicks(members, "m3");
        QCOMPARE(members->currentText(), QString("m3"));
    }

    // Each command says what it did in the strip below the grids, with no box to close; the whole text fits.
    void eachCommandSaysWhatItDid()
    {
        m_fixture->db.rows().addDaily("m1", "E1", "W", "2011/05/02"); // saved before
        QVERIFY(m_fixture->showAndActivate());
        QCOMPARE(statusText(), QString());
        click("Button1");
        QCOMPARE(statusText(), QString("預排: 7 rows written to the pre-schedule, from 2011/04/28 to 2011/05/28."));
        click("Button2");
        QCOMPARE(statusText(), QString("儲存: 6 rows added to the daily schedule, 1 row already in it."));
        click("Button5");
        QCOMPARE(statusText(), QString("日程查詢: 7 rows from 2011/04/28 to 2011/05/28."));
        click("Button2");
        QCOMPARE(statusText(), QString("儲存: the pre-schedule was empty; nothing was added."));
        m_fixture->db.shared().execute("DELETE FROM Check_Response");
        click("Button1");
        QCOMPARE(statusText(),
                 QString("預排: nothing falls due from 2011/04/28 to 2011/05/28; the pre-schedule is empty."));
        QVERIFY(m_fixture->errors.isEmpty());
        QVERIFY(m_fixture->notices.isEmpty());
        // A failed command leaves no word of an earlier one.
        m_fixture->db.shared().execute("DROP TABLE Check_Response");
        click("Button1");
        QCOMPARE(m_fixture->errors.size(), 1);
        QCOMPARE(statusText(), QString());
    }

    // Both commands on a start date after the end date do as always (nothing due, nothing shown) and say why.
    void aStartDateAfterTheEndDateIsSaidSo()
    {
        m_fixture->db.rows().addDaily("m1", "E1", "W", "2011/05/02");
        QVERIFY(m_fixture->showAndActivate());
        m_fixture->find<QLineEdit>("Edit1")->setText("2011/05/28");
        m_fixture->find<QLineEdit>("Edit2")->setText("2011/04/28");
        const QString reversed =
            "the start date 2011/05/28 is after the end date 2011/04/28, so the range holds no day.";
        click("Button1");
        QCOMPARE(statusText(), "預排: " + reversed);
        QCOMPARE(m_fixture->gridRows("DBGrid1"), QStringList());
        click("Button5");
        QCOMPARE(statusText(), "日程查詢: " + reversed);
        QCOMPARE(m_fixture->gridRows("DBGrid2"), QStringList());
        QVERIFY(m_fixture->errors.isEmpty());
    }

    // The shared file deleted or replaced under the open window (a restore from backup, a copy over it): every
    // command says so, and none reads or writes the copy the window still holds.
    void aSharedFileRemovedOrReplacedIsSaidSo_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("button");
        for (const bool replaced : {false, true}) {
            for (const char* button : {"Button1", "Button2", "Button5"}) {
                QTest::addRow("%s, %s", replaced ? "replaced" : "removed", button) << replaced << button;
            }
        }
    }
    void aSharedFileRemovedOrReplacedIsSaidSo()
    {
        SKIP_ON_POSTGRESQL("only a SQLite database is a file");
        QFETCH(bool, replaced);
        QFETCH(QString, button);
        QVERIFY(m_fixture->showAndActivate());
        click("Button1");
        const QStringList planned = m_fixture->db.rows().inSchedule();
        const QString path = m_fixture->db.folder() + "/standard1.db";
        if (replaced)
            QVERIFY(QFile::copy(path, path + ".copy"));
        QVERIFY(QFile::remove(path));
        if (replaced)
            QVERIFY(QFile::rename(path + ".copy", path));
        click(qPrintable(button));
        QCOMPARE(m_fixture->errors.size(), 1);
        const QString report = m_fixture->errors.first();
        QVERIFY2(report.contains("A database file was removed or replaced while the window was open") &&
                     report.contains(path) && !report.contains("access rights"),
                 qPrintable(report));
        QCOMPARE(m_fixture->db.rows().inSchedule(), planned);
        if (replaced) {
            Database now(m_fixture->db.aliases().standard1);
            QCOMPARE(now.select("SELECT count(*) FROM Check_Daily", {}).rows.first().first().toInt(), 0);
        }
    }

    // Plan, save, query: saving empties the left grid; the right grid shows the saved rows at the next query.
    void savedRowsAppearAtTheNextQuery()
    {
        QVERIFY(m_fixture->showAndActivate());
        QCOMPARE(m_fixture->gridRows("DBGrid2"), QStringList());
        click("Button1");
        const QStringList planned = m_fixture->gridRows("DBGrid1");
        click("Button2");
        QVERIFY(m_fixture->errors.isEmpty());
        QCOMPARE(m_fixture->gridRows("DBGrid1"), QStringList());
        QVERIFY(!m_fixture->window().data().Table5.isOpen());
        QCOMPARE(m_fixture->gridRows("DBGrid2"), QStringList());
        click("Button5");
        QStringList shown = m_fixture->gridRows("DBGrid2");
        shown.sort();
        QStringList expected = planned;
        expected.sort();
        QCOMPARE(shown, expected);
        QCOMPARE(m_fixture->db.rows().inDaily().size(), planned.size());
    }
};

REGISTER_TEST(TestCommands)

#include "TestCommands.moc"
