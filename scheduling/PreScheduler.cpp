#include "PreScheduler.h"

#include "DataError.h"
#include "DataModule.h"
#include "DateText.h"
#include "PreScheduleTable.h"
#include "Transaction.h"

namespace {

constexpr int kWorkloadLimitHours = 30;

void openResponsibilities(Query& query, const Selection& selection)
{
    query.close();
    query.clearSql();
    query.addLine(QStringLiteral(
        "Select * From Check_Response,Check_Item,Check_Kind Where Response_EQMT=Item_ID AND Item_check=Kind_ID "));
    if (!selection.member.isEmpty())
        query.addLine(QStringLiteral(" And Response_MEMBER  = :XMBM "));
    if (!selection.equipment.isEmpty())
        query.addLine(QStringLiteral(" And Response_EQMT  = :XEQMT "));
    if (!selection.kind.isEmpty())
        query.addLine(QStringLiteral(" And Item_check  = :XITEM "));
    query.addLine(QStringLiteral(" ORDER BY Response_MEMBER,Response_EQMT "));
    // Values are bound only once the whole statement stands: each added line rebuilds the parameters.
    if (!selection.member.isEmpty())
        query.bindText(QStringLiteral("XMBM"), selection.member);
    if (!selection.equipment.isEmpty())
        query.bindText(QStringLiteral("XEQMT"), selection.equipment);
    if (!selection.kind.isEmpty())
        query.bindText(QStringLiteral("XITEM"), selection.kind);
    query.open();
}

void bindResponsibility(Query& query, const Responsibility& responsibility)
{
    query.bindText(QStringLiteral("_MEMBER"), responsibility.member);
    query.bindText(QStringLiteral("_EQMT"), responsibility.equipment);
    query.bindText(QStringLiteral("_check"), responsibility.kind);
}

// The date text of the newest result, or empty text when there is none.
QString latestResult(Query& query, const Responsibility& responsibility)
{
    query.close();
    query.clearSql();
    query.addLine(QStringLiteral("Select * From Check_Results Where Results_MEMBER = :_MEMBER AND Results_EQMT = "
                                 ":_EQMT AND Results_ITEM = :_check ORDER BY Results_DATE DESC "));
    bindResponsibility(query, responsibility);
    query.open();
    const QString latest = query.row().text(QStringLiteral("Results_DATE"));
    query.close();
    return latest;
}

int bookedHours(Query& query, const Responsibility& responsibility, QDate date)
{
    query.close();
    query.clearSql();
    query.addLine(QStringLiteral("Select sum(Results_Workh) as HCunt From Check_Results Where Results_MEMBER = "
                                 ":_MEMBER AND Results_EQMT = :_EQMT AND Results_ITEM = :_check AND Results_DATE = "
                                 ":SQL_DATE "));
    bindResponsibility(query, responsibility);
    query.bindDate(QStringLiteral("SQL_DATE"), date);
    query.open();
    const int hours = query.row().wholeNumber(QStringLiteral("HCunt"));
    query.close();
    return hours;
}

// Moves the date on while the day is booked above the limit; a day of exactly the limit is accepted. Each check
// looks at the day being checked, so the move ends at the first day without too many hours.
QDate firstDayWithCapacity(Query& query, const Responsibility& responsibility, QDate date)
{
    while (bookedHours(query, responsibility, date) > kWorkloadLimitHours)
        date = date.addDays(1);
    return date;
}

// Appends the entry unless the pre-schedule holds it already; returns whether it did.
bool writeEntry(Table& preSchedule, const Responsibility& responsibility, QDate date)
{
    const QString dateText = DateText::format(date);
    preSchedule.open();
    preSchedule.first();
    const bool present =
        preSchedule.locate(QStringLiteral("Temp_MEMBER;Temp_EQMT;Temp_ITEM;Temp_DATE"),
                           {responsibility.member, responsibility.equipment, responsibility.kind, dateText});
    if (!present) {
        preSchedule.append({{QStringLiteral("Temp_MEMBER"), responsibility.member},
                            {QStringLiteral("Temp_EQMT"), responsibility.equipment},
                            {QStringLiteral("Temp_ITEM"), responsibility.kind},
                            {QStringLiteral("Temp_DATE"), dateText}});
    }
    preSchedule.close();
    return !present;
}

} // namespace

PreScheduleOutcome preSchedule(DataModule& data, const Selection& selection, const QString& startText,
                               const QString& endText, const PreScheduleProgress& progress)
{
    const QDate start = DateText::parse(startText);
    const QDate end = DateText::parse(endText);

    PreScheduleOutcome outcome;
    {
        // Rows written before a failure stay, as they would without a transaction, but a run costs one commit.
        Transaction work(data.localDb, Database::Lock::Deferred, Transaction::Unfinished::Commit);
        emptyPreSchedule(data.Query3);

        Query& responsibilities = data.Query1;
        openResponsibilities(responsibilities, selection);
        outcome.responsibilities = responsibilities.recordCount();
        int done = 0;
        for (responsibilities.first(); !responsibilities.atEnd(); responsibilities.next()) {
            const Record row = responsibilities.row();
            const Responsibility responsibility{
                row.text(QStringLiteral("Response_MEMBER")), row.text(QStringLiteral("Response_EQMT")),
                row.text(QStringLiteral("Kind_ID")), row.wholeNumber(QStringLiteral("Kind_Freq"))};
            // Without a positive frequency the dates would never advance.
            if (responsibility.frequencyDays > 0) {
                const QString latest = latestResult(data.Query2, responsibility);
                outcome.rowsWritten += scheduleResponsibility(data, responsibility, latest, start, end);
            }
            if (progress && !progress(++done, outcome.responsibilities)) {
                outcome.stopped = true;
                break;
            }
        }
        work.commit();
    }

    data.Table5.close();
    data.Table5.open();
    return outcome;
}

int scheduleResponsibility(DataModule& data, const Responsibility& responsibility, const QString& latestResult,
                           QDate start, QDate end)
{
    QDate candidate = start;
    if (!latestResult.isEmpty()) {
        const auto latest = DateText::tryParse(latestResult);
        if (!latest) {
            throw DataError(
                QStringLiteral("The latest result of %1 / %2 / %3 has the date \"%4\", which is not a date")
                    .arg(responsibility.member, responsibility.equipment, responsibility.kind, latestResult));
        }
        const QDate due = latest->addDays(responsibility.frequencyDays);
        if (due > start)
            candidate = due;
    }

    int written = 0;
    while (candidate <= end) {
        // A date moved past the end is still written; the next step then lies after the end.
        candidate = firstDayWithCapacity(data.Query4, responsibility, candidate);
        if (writeEntry(data.Table5, responsibility, candidate))
            ++written;
        candidate = candidate.addDays(responsibility.frequencyDays);
    }
    return written;
}
