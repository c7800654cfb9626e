/*
 * Declares one factory per group of scheduling tests; the caller owns the returned object and sees
 * it only as a QObject.
 */
#pragma once

#include <QObject>
#include <memory>

std::unique_ptr<QObject> createDailyRowCheckTests();
std::unique_ptr<QObject> createDailyViewTests();
std::unique_ptr<QObject> createPreSchedulerTests();
std::unique_ptr<QObject> createPlacementRulesTests();
std::unique_ptr<QObject> createReliabilityTests();
std::unique_ptr<QObject> createScheduleSavingTests();
std::unique_ptr<QObject> createEquivalenceTests();
std::unique_ptr<QObject> createViewExportTests();
