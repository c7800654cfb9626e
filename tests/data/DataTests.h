#pragma once

#include <QObject>
#include <memory>

std::unique_ptr<QObject> createAliasConfigTests();
std::unique_ptr<QObject> createDateTextTests();
std::unique_ptr<QObject> createQueryTests();
std::unique_ptr<QObject> createTableTests();
std::unique_ptr<QObject> createDataSourceTests();
std::unique_ptr<QObject> createPageCacheTests();
std::unique_ptr<QObject> createDatabaseOpeningTests();
std::unique_ptr<QObject> createCsvTests();
std::unique_ptr<QObject> createServerStatementsTests();
