#pragma once

#include <functional>

// Told while a statement waits for another user's lock, and when the wait is over. waiting() returning false stops
// the wait, and the statement then fails with DataError::Kind::Stopped. Nothing may use the database meanwhile.
struct WaitObserver
{
    std::function<bool(int waitedMs)> waiting;
    std::function<void()> ended;
};
