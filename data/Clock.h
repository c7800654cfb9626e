#pragma once

#include <QDate>
#include <optional>

// Today's date for the whole program; tests fix it so that date defaults are reproducible.
class Clock
{
public:
    static QDate today();

    // Fixes today's date until reset with std::nullopt.
    static void setToday(std::optional<QDate> date);
};
