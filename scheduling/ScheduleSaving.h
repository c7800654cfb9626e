#pragma once

class DataModule;

// Copies every pre-schedule row that the daily schedule does not hold yet into it, then empties the pre-schedule
// and leaves its view closed. The copy is one write transaction on the shared database, begun with the write lock
// so that desktops saving at the same moment cannot append the same row twice. Returns the rows appended.
//
// Throws DataError. When the copy fails nothing is saved: the daily schedule is as before, the pre-schedule keeps
// every row and the message says so. When only emptying the pre-schedule fails, the message says that the rows
// were saved; saving again appends nothing twice.
int savePreSchedule(DataModule& data);
