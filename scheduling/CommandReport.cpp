/*
 * Words the outcome of each command as one translated sentence built from row counts and the texts
 * the planner typed. The two commands that take a date range first test whether it is reversed,
 * and that sentence then replaces the count.
 */
#include "CommandReport.h"

#include "DateText.h"

#include <QCoreApplication>

namespace {

QString rows(qint64 count)
{
    return count == 1 ? QCoreApplication::translate("CommandReport", "1 row")
                      : QCoreApplication::translate("CommandReport", "%1 rows").arg(count);
}

// The sentence for a range whose start lies after its end; empty text for any other range.
QString reversedRange(const QString& command, const QString& startText, const QString& endText)
{
    // Both texts must parse before they are compared, so an unreadable date is not called
    // reversed. Equal dates make a valid range of one day.
    const auto start = DateText::tryParse(startText);
    const auto end = DateText::tryParse(endText);
    if (!start || !end || *start <= *end)
        return {};
    return QCoreApplication::translate("CommandReport", "%1: the start date %2 is after the end date %3, so the "
                                                        "range holds no day.")
        .arg(command, startText, endText);
}

} // namespace

namespace CommandReport {

QString preScheduled(int rowsWritten, const QString& startText, const QString& endText)
{
    const QString command = QStringLiteral("預排");
    // Tested before the count: a reversed range would otherwise be reported as one where nothing
    // falls due.
    if (const QString reversed = reversedRange(command, startText, endText); !reversed.isEmpty())
        return reversed;
    if (rowsWritten == 0) {
        return QCoreApplication::translate("CommandReport", "%1: nothing falls due from %2 to %3; the pre-schedule "
                                                            "is empty.")
            .arg(command, startText, endText);
    }
    // All texts go into one arg call, which fills the places in a single pass, so a percent sign
    // in a typed date is not taken for a place.
    return QCoreApplication::translate("CommandReport", "%1: %2 written to the pre-schedule, from %3 to %4.")
        .arg(command, rows(rowsWritten), startText, endText);
}

QString saved(int rowsRead, int rowsAppended)
{
    const QString command = QStringLiteral("儲存");
    if (rowsRead == 0) {
        return QCoreApplication::translate("CommandReport", "%1: the pre-schedule was empty; nothing was added.")
            .arg(command);
    }
    // Rows read but not appended count as already present: 10 read and 7 appended gives 7 added
    // and 3 already there. The appended count must not exceed the rows read.
    return QCoreApplication::translate("CommandReport", "%1: %2 added to the daily schedule, %3 already in it.")
        .arg(command, rows(rowsAppended), rows(rowsRead - rowsAppended));
}

QString queried(int rowsShown, const QString& startText, const QString& endText)
{
    const QString command = QStringLiteral("日程查詢");
    if (const QString reversed = reversedRange(command, startText, endText); !reversed.isEmpty())
        return reversed;
    // No separate sentence for an empty result; it reads "0 rows".
    return QCoreApplication::translate("CommandReport", "%1: %2 from %3 to %4.")
        .arg(command, rows(rowsShown), startText, endText);
}

QString exported(qint64 rowsWritten, const QString& path)
{
    return QCoreApplication::translate("CommandReport", "%1: %2 written to %3.")
        .arg(QStringLiteral("匯出"), rows(rowsWritten), path);
}

} // namespace CommandReport
