#include "DataTests.h"

#include "TestRunner.h"

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const auto aliasConfig = createAliasConfigTests();
    const auto dateText = createDateTextTests();
    const auto query = createQueryTests();
    const auto table = createTableTests();
    const auto dataSource = createDataSourceTests();
    const auto opening = createDatabaseOpeningTests();
    const auto csv = createCsvTests();
    const auto pageCache = createPageCacheTests();
    const auto serverStatements = createServerStatementsTests();
    return runTestObjects(argc, argv,
                          {aliasConfig.get(), dateText.get(), query.get(), table.get(), dataSource.get(), opening.get(),
                           csv.get(), pageCache.get(), serverStatements.get()});
}
