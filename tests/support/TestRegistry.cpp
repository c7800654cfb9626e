#include "TestRegistry.h"

#include <QFileInfo>
#include <QString>
#include <algorithm>

namespace {

struct Registration
{
    QString file;
    TestRegistry::Factory create;
};

// Filled before main() runs, from the static initialisers of the test files: a function-local static, so that it
// exists whichever file registers first.
std::vector<Registration>& registrations()
{
    static std::vector<Registration> all;
    return all;
}

} // namespace

bool TestRegistry::add(const char* file, Factory create)
{
    registrations().push_back({QFileInfo(QString::fromUtf8(file)).fileName(), create});
    return true;
}

std::vector<std::unique_ptr<QObject>> TestRegistry::createAll()
{
    // Within a file, static initialisation follows the order of definition, which the stable sort keeps.
    std::vector<Registration> ordered = registrations();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Registration& a, const Registration& b) { return a.file < b.file; });
    std::vector<std::unique_ptr<QObject>> tests;
    for (const Registration& registration : ordered)
        tests.push_back(registration.create());
    return tests;
}
