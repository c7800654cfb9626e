/*
 * Declares one factory per group of window tests, so that main() can own and run them knowing only
 * QObject.
 */
#pragma once

#include <QObject>
#include <memory>

std::unique_ptr<QObject> createLayoutTests();
std::unique_ptr<QObject> createStartUpTests();
std::unique_ptr<QObject> createCommandTests();
std::unique_ptr<QObject> createDailyGridTests();
std::unique_ptr<QObject> createTranslationTests();
std::unique_ptr<QObject> createPrintExportTests();
std::unique_ptr<QObject> createFirstStartTests();
std::unique_ptr<QObject> createServerConnectionTests();
