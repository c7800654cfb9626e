#pragma once

#include <QObject>

#include <memory>

std::unique_ptr<QObject> createPreSchedulerTests();
