#include "DataError.h"
#include "TestRegistry.h"

#include <QTest>

// A test binary whose second test throws out of its slot, as a test meeting an unexpected failure does, with a test
// class registered after it; run by TestRunnerFailures, never on its own.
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

REGISTER_TEST(TestThrowing)
REGISTER_TEST(TestAfterTheThrow)

#include "ThrowingTests.moc"
