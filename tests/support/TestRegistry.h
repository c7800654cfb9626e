#pragma once

#include <QObject>
#include <memory>
#include <vector>

// The test classes of one test executable. Each Test*.cpp registers its classes with REGISTER_TEST at its end;
// the executable's main runs them ordered by file name, and by their order within a file, whatever order the
// linker happens to initialise the files in.
namespace TestRegistry {

using Factory = std::unique_ptr<QObject> (*)();

// Called by REGISTER_TEST during static initialisation; returns true so that it can initialise a variable.
bool add(const char* file, Factory create);

// One object of every registered class, in the order they run.
std::vector<std::unique_ptr<QObject>> createAll();

} // namespace TestRegistry

#define TEST_REGISTRY_JOIN_(a, b) a##b
#define TEST_REGISTRY_JOIN(a, b) TEST_REGISTRY_JOIN_(a, b)

// Registers a QObject test class of this file with its executable.
#define REGISTER_TEST(Class)                                                                                           \
    namespace {                                                                                                        \
    const bool TEST_REGISTRY_JOIN(registered, Class) = TestRegistry::add(__FILE__, []() -> std::unique_ptr<QObject> {  \
        return std::make_unique<Class>();                                                                              \
    });                                                                                                                \
    }
