#pragma once

#include <QString>

// What the window says once a command has done its work: one line in the planner's words, naming the command. A
// start date after the end date is said so in place of a count, since no date can lie in such a range.
namespace CommandReport {

QString preScheduled(int rowsWritten, const QString& startText, const QString& endText);
QString saved(int rowsRead, int rowsAppended);
QString queried(int rowsShown, const QString& startText, const QString& endText);
QString exported(qint64 rowsWritten, const QString& path);

} // namespace CommandReport
