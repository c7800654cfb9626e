#pragma once

#include <functional>

class DataModule;

// The lock every change that writes planned rows into the daily schedule holds, so that two desktops never change
// the same rows at once.
inline constexpr auto kDailyScheduleLock = "saving the pre-schedule";

// Called after each batch of rows with how many are done of all; returning false stops the save, which then saves
// nothing.
using SaveProgress = std::function<bool(int done, int total)>;

// Copies every pre-schedule row that the daily schedule does not hold yet into it, then empties the pre-schedule
// and leaves its view closed. The copy is one write transaction on the shared database that holds the lock for
// saving, so that desktops saving at the same moment cannot append the same row twice; the rows are read and
// appended a batch at a time, so that memory stays bounded however many there are. Returns the rows appended.
//
// Throws DataError. When the copy fails or is stopped nothing is saved: the daily schedule is as before, the
// pre-schedule keeps every row and the message says so. When only emptying the pre-schedule fails, the message says
// that the rows were saved; saving again appends nothing twice.
int savePreSchedule(DataModule& data, const SaveProgress& progress = {});
