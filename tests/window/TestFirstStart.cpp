#include "AliasConfig.h"
#include "DataModule.h"
#include "FirstStart.h"
#include "TestRegistry.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Choice = Dialogs::FirstStartChoice;

int countOf(Database& db, const QString& table)
{
    return db.select(QStringLiteral("SELECT count(*) FROM %1").arg(table), {}).rows.first().first().toInt();
}

// Starts the program with nothing in the environment; see runPlannerOnce(). The location of the shared database of
// a window that opened goes to sharedLocation.
int start(QString* sharedLocation = nullptr, const std::function<void(TForm1&)>& whileOpen = {})
{
    return runPlannerOnce([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<TForm1*>(widget)) {
                if (sharedLocation)
                    *sharedLocation = window->data().standard1.location();
                if (whileOpen)
                    whileOpen(*window);
            }
        }
    });
}

} // namespace

// The first start of the installed program, with nothing configured: the user's folders are a fresh home folder.
class TestFirstStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_realHome;
    std::unique_ptr<WindowFixture> m_fixture;

    QString dataFolder() const { return AliasResolver::defaultDataFolder(); }

private slots:
    void init()
    {
        SKIP_ON_POSTGRESQL("the first start knows no engine but SQLite");
        m_home = std::make_unique<QTemporaryDir>();
        m_realHome = qgetenv("HOME");
        qputenv("HOME", m_home->path().toUtf8());
        qunsetenv(AliasResolver::kEnvironmentVariable);
        m_fixture = std::make_unique<WindowFixture>();
    }
    void cleanup()
    {
        m_fixture.reset();
        if (!m_realHome.isNull())
            qputenv("HOME", m_realHome);
        m_home.reset();
    }

    // The planner is asked what to work on and told where the tool looks; quitting creates nothing at all.
    void withNothingConfiguredThePlannerChoosesAndNothingIsCreatedUnasked()
    {
        QVERIFY(FirstStart::isNeeded());
        QCOMPARE(start(), 0);
        QCOMPARE(m_fixture->questions.size(), 1);
        const QString question = m_fixture->questions.first();
        QVERIFY2(question.contains(AliasResolver::configurationFile()) && question.contains(dataFolder()) &&
                     question.contains("INSPECTION_PLANNER_DATABASES"),
                 qPrintable(question));
        QCOMPARE(filesIn(m_home->path() + "/.qttest").keys(), QStringList());
        QVERIFY(m_fixture->errors.isEmpty());
    }

    // The demo opens in the folder ./scripts/run uses, dated around today; it configures nothing, so that the next
    // start asks again (and ./scripts/run goes on starting on the demo).
    void theDemoOpensAndConfiguresNothing()
    {
        m_fixture->firstStartChoices = {Choice::Demo, Choice::Demo};
        QString opened;
        int members = 0;
        int daily = 0;
        QCOMPARE(start(&opened,
                       [&](TForm1& window) {
                           members = countOf(window.data().standard1, "Check_Member");
                           daily = countOf(window.data().standard1, "Check_Daily");
                       }),
                 99);
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        QCOMPARE(FirstStart::demoFolder(), dataFolder() + "/demo");
        QCOMPARE(opened, FirstStart::demoFolder() + "/standard1.db");
        QVERIFY(members > 0);
        QVERIFY(daily > 0);
        QVERIFY(FirstStart::isNeeded());
        QCOMPARE(start(), 99);
        QCOMPARE(m_fixture->questions.size(), 2);
    }

    // Empty databases are created in the folder shown, and later starts open them without asking.
    void emptyDatabasesAreCreatedWhereShownAndUsedFromThenOn()
    {
        m_fixture->firstStartChoices = {Choice::EmptyDatabases};
        QString opened;
        QCOMPARE(start(&opened), 99);
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        QCOMPARE(opened, dataFolder() + "/standard1.db");
        QVERIFY(QFileInfo::exists(dataFolder() + "/Local_DB.db"));
        QVERIFY(!FirstStart::isNeeded());
        QCOMPARE(start(&opened), 99);
        QCOMPARE(m_fixture->questions.size(), 1);
        QCOMPARE(opened, dataFolder() + "/standard1.db");
    }

    // A chosen configuration file becomes the user's own, its paths made absolute; later starts use it unasked. One
    // that cannot be read is reported, and the planner chooses again.
    void aChosenConfigurationFileIsUsedFromThenOn()
    {
        const QString chosen = m_fixture->db.configurationFile();
        m_fixture->chosenConfigurationFile = chosen + ".missing";
        m_fixture->firstStartChoices = {Choice::ConfigurationFile};
        QCOMPARE(start(), 0);
        QCOMPARE(m_fixture->errors.size(), 1);
        QVERIFY2(m_fixture->errors.first().contains(chosen + ".missing"), qPrintable(m_fixture->errors.first()));
        QCOMPARE(m_fixture->questions.size(), 2);
        QVERIFY(FirstStart::isNeeded());

        m_fixture->chosenConfigurationFile = chosen;
        m_fixture->firstStartChoices = {Choice::ConfigurationFile};
        QString opened;
        QCOMPARE(start(&opened), 99);
        QCOMPARE(opened, m_fixture->db.folder() + "/standard1.db");
        QVERIFY(QFileInfo::exists(AliasResolver::configurationFile()));
        QCOMPARE(AliasResolver::resolve().localDb.path, m_fixture->db.folder() + "/Local_DB.db");
        QCOMPARE(start(&opened), 99);
        QCOMPARE(m_fixture->questions.size(), 3);
        QCOMPARE(opened, m_fixture->db.folder() + "/standard1.db");
    }
};

REGISTER_TEST(TestFirstStart)

#include "TestFirstStart.moc"
