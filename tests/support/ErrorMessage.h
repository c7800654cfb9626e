#pragma once

#include "DataError.h"

#include <QString>
#include <functional>

// The message of the DataError an action throws, or empty text when it throws none.
inline QString errorMessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DataError& error) {
        return error.message();
    }
    return {};
}
