#include "TestRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

class TestRunnerFailures : public QObject
{
    Q_OBJECT

private slots:
    // A test that throws out of its slot fails like any other: its binary ends within seconds, naming the test and
    // what was thrown, and the test classes after it still run.
    void aTestThatThrowsEndsItsBinaryFastAndNamesItself()
    {
        QProcess tests;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PLANNER_TEST_BACKEND")); // the binary needs no database
        tests.setProcessEnvironment(environment);
        tests.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        tests.start(QStringLiteral(THROWING_TESTS));
        const bool finished = tests.waitForFinished(120000);
        if (!finished)
            tests.kill();
        const QString output = QString::fromUtf8(tests.readAll());
        QVERIFY2(finished && timer.elapsed() < 30000, qPrintable(output));
        QVERIFY2(tests.exitStatus() == QProcess::NormalExit && tests.exitCode() != 0, qPrintable(output));
        QVERIFY2(output.contains("FAIL!  : TestThrowing::throwsOutOfItsSlot()"), qPrintable(output));
        QVERIFY2(output.contains("the data went away"), qPrintable(output));
        QVERIFY2(output.contains("PASS   : TestAfterTheThrow::stillRuns()"), qPrintable(output));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestRunnerFailures failures;
    return runTestObjects(argc, argv, {&failures});
}

#include "TestRunnerFailures.moc"
