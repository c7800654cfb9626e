#pragma once

#include <QtGlobal>

class Database;

// Ends a server process of the planner on the administrator's database, as an operator or a broken network would,
// and waits until it is gone. Returns whether there was such a process.
bool terminateServerProcess(Database& administrator, qint64 pid);
