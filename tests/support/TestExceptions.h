#pragma once

#include <QObject>
#include <QTest>
#include <cstdio>
#include <exception>

// Runs one test object. Qt Test reports a test function that lets an exception escape as failed and then throws it
// on; uncaught, it would end the program in Qt's crash handler, whose stack dumps can take minutes while the test
// objects after it never run. Caught here, it is one more failure, named with its message.
inline int execCatchingExceptions(QObject* test, int argc, char** argv)
{
    const char* name = test->metaObject()->className();
    try {
        return QTest::qExec(test, argc, argv);
    } catch (const std::exception& error) {
        std::printf("FAIL!  : %s: an exception escaped a test function: %s\n", name, error.what());
    } catch (...) {
        std::printf("FAIL!  : %s: an exception escaped a test function\n", name);
    }
    std::fflush(stdout);
    return 1;
}
