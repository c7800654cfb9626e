#pragma once

#include <QString>

// The demo database set: a shared SQLite database holding the demo's members, equipment, kinds, responsibilities,
// three months of results, a few daily rows, a working calendar in the office's format, the inspectors' hours, the
// kinds' hours and levelling switched on (the CSV files of scripts/demo/, built into the program), every date moved
// on by the whole weeks from the day they were written for to today's week, so that the demo never looks stale and
// each day keeps its weekday; and an empty local database. Both are described by a databases.ini in the demo's
// folder.
namespace DemoSet {

// The demo's configuration file in the folder, the demo made first when the folder holds none: built aside and moved
// in whole, so that an interrupted start never leaves half a demo behind. Throws DataError, leaving nothing behind.
QString create(const QString& folder);

} // namespace DemoSet
