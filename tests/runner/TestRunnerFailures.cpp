#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

namespace {

struct Run
{
    bool finished = false;
    qint64 elapsedMs = 0;
    int exitCode = -1;
    QString output;
};

// Runs the throwing test binary with the arguments, as ctest would run a test executable.
Run runThrowingTests(const QStringList& arguments = {})
{
    QProcess tests;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PLANNER_TEST_BACKEND")); // the binary needs no database
    tests.setProcessEnvironment(environment);
    tests.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    tests.start(QStringLiteral(THROWING_TESTS), arguments);
    Run run;
    run.finished = tests.waitForFinished(120000);
    if (!run.finished)
        tests.kill();
    run.elapsedMs = timer.elapsed();
    run.output = QString::fromUtf8(tests.readAll());
    if (run.finished && tests.exitStatus() == QProcess::NormalExit)
        run.exitCode = tests.exitCode();
    return run;
}

} // namespace

class TestRunnerFailures : public QObject
{
    Q_OBJECT

private slots:
    // A test that throws out of its slot fails like any other: its binary ends within seconds, naming the test and
    // what was thrown, and the test classes registered after it still run, after it.
    void aTestThatThrowsEndsItsBinaryFastAndNamesItself()
    {
        const Run run = runThrowingTests();
        const QByteArray output = run.output.toLocal8Bit();
        QVERIFY2(run.finished && run.elapsedMs < 30000, output.constData());
        QVERIFY2(run.exitCode > 0, output.constData());
        const qsizetype thrown = run.output.indexOf("FAIL!  : TestThrowing::throwsOutOfItsSlot()");
        QVERIFY2(thrown >= 0, output.constData());
        QVERIFY2(run.output.contains("the data went away"), output.constData());
        QVERIFY2(run.output.indexOf("PASS   : TestAfterTheThrow::stillRuns()") > thrown, output.constData());
    }

    // The first argument, when it names a registered test class, runs that class alone.
    void aClassNamedFirstRunsAlone()
    {
        const Run run = runThrowingTests({"TestAfterTheThrow", "stillRuns"});
        const QByteArray output = run.output.toLocal8Bit();
        QVERIFY2(run.exitCode == 0, output.constData());
        QVERIFY2(run.output.contains("PASS   : TestAfterTheThrow::stillRuns()"), output.constData());
        QVERIFY2(!run.output.contains("TestThrowing"), output.constData());
    }
};

REGISTER_TEST(TestRunnerFailures)

#include "TestRunnerFailures.moc"
