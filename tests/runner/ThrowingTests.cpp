#include "DataError.h"
#include "TestRunner.h"

#include <QCoreApplication>

// A test binary whose second test throws out of its slot, as a test meeting an unexpected failure does; run by
// TestRunnerFailures, never on its own.
class TestThrowing : public QObject
{
    Q_OBJECT

private slots:
    void passesBeforeTheThrow() {}
    void throwsOutOfItsSlot() { throw DataError(QStringLiteral("the data went away")); }
};

class TestAfterTheThrow : public QObject
{
    Q_OBJECT

private slots:
    void stillRuns() {}
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestThrowing throwing;
    TestAfterTheThrow after;
    return runTestObjects(argc, argv, {&throwing, &after});
}

#include "ThrowingTests.moc"
