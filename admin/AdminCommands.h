#pragma once

#include <QStringList>

namespace AdminCommands {

// Carries out a command line (the arguments after the program's name): results on standard output, messages on
// standard error. Never throws; returns the exit status: 0 done, 1 failed (check: problems found), 2 wrong usage
// (check: could not run).
int run(const QStringList& arguments);

} // namespace AdminCommands
