#include "PreScheduler.h"

#include "DataError.h"
#include "DataModule.h"
#include "DateText.h"
#include "PreScheduleTable.h"
#include "ResultsHistory.h"
#include "Transaction.h"

#include <QSet>
#include <algorithm>

namespace {

const QStringList kEntryFields{QStringLiteral("Temp_MEMBER"), QStringLiteral("Temp_EQMT"),
                               QStringLiteral("Temp_ITEM"), QStringLiteral("Temp_DATE")};
constexpr int kRowsPerWrite = 1000;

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

// The fields of the responsibilities query, found once for all its rows.
struct ResponsibilityFields
{
    explicit ResponsibilityFields(const Record& row)
        : member(row.fieldIndex(QStringLiteral("Response_MEMBER")))
        , equipment(row.fieldIndex(QStringLiteral("Response_EQMT")))
        , kind(row.fieldIndex(QStringLiteral("Kind_ID")))
        , frequency(row.fieldIndex(QStringLiteral("Kind_Freq")))
    {
    }

    Responsibility read(const Record& row) const
    {
        Responsibility responsibility{row.text(member), row.text(equipment), row.text(kind), 0};
        const auto days = Record::toWholeNumber(row.value(frequency));
        if (!days) {
            throw DataError(QStringLiteral("The kind \"%1\" of the responsibility %2 / %3 has the frequency \"%4\", "
                                           "which is not a whole number of days")
                                .arg(responsibility.kind, responsibility.member, responsibility.equipment,
                                     row.value(frequency).toString()));
        }
        responsibility.frequencyDays = *days;
        return responsibility;
    }

    int member;
    int equipment;
    int kind;
    int frequency;
};

// Appends entries to the pre-schedule many at a time, skipping any this run has written already. Rows of one
// member and equipment come together, so only their entries need remembering.
class EntryWriter
{
public:
    explicit EntryWriter(Table& preSchedule)
        : m_preSchedule(preSchedule)
    {
    }

    bool write(const Responsibility& responsibility, QDate date)
    {
        if (responsibility.member != m_member || responsibility.equipment != m_equipment) {
            m_member = responsibility.member;
            m_equipment = responsibility.equipment;
            m_written.clear();
        }
        const auto entry = std::pair{responsibility.kind, date.toJulianDay()};
        if (m_written.contains(entry))
            return false;
        m_written.insert(entry);
        m_pending << QStringList{responsibility.member, responsibility.equipment, responsibility.kind,
                                 DateText::format(date)};
        if (m_pending.size() >= kRowsPerWrite)
            flush();
        return true;
    }

    void flush()
    {
        if (m_pending.isEmpty())
            return;
        m_preSchedule.appendRows(kEntryFields, m_pending);
        m_pending.clear();
    }

private:
    Table& m_preSchedule;
    QString m_member;
    QString m_equipment;
    QSet<std::pair<QString, qint64>> m_written;
    QList<QStringList> m_pending;
};

QString countedRows(int rows)
{
    return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
}

// What the pre-schedule holds after a failed run, for the error report.
QString preScheduleState(Table& preSchedule, bool keptThisRun, int previousRows)
{
    try {
        const int rows = preSchedule.count();
        if (keptThisRun)
            return QStringLiteral("the pre-schedule now holds the %1 written before the failure").arg(countedRows(rows));
        if (rows == previousRows && rows > 0)
            return QStringLiteral("the pre-schedule still holds the %1 of the previous run").arg(countedRows(rows));
        return QStringLiteral("the pre-schedule holds %1").arg(countedRows(rows));
    } catch (const DataError& error) {
        return QStringLiteral("what the pre-schedule holds cannot be read (%1)").arg(error.message());
    }
}

} // namespace

QList<QDate> dueDates(int frequencyDays, std::optional<QDate> latestResult, QDate start, QDate end,
                      const QList<QDate>& overbookedDays)
{
    QList<QDate> dates;
    if (frequencyDays <= 0)
        return dates;
    QDate candidate = start;
    if (latestResult) {
        const QDate due = latestResult->addDays(frequencyDays);
        if (due > start)
            candidate = due;
    }
    auto busy = std::lower_bound(overbookedDays.cbegin(), overbookedDays.cend(), candidate);
    while (candidate <= end) {
        // A day booked above the limit moves the date on, until a day that is not; a date moved past the end is
        // still written, and the next step then lies after the end.
        busy = std::lower_bound(busy, overbookedDays.cend(), candidate);
        while (busy != overbookedDays.cend() && *busy == candidate) {
            candidate = candidate.addDays(1);
            ++busy;
        }
        dates << candidate;
        candidate = candidate.addDays(frequencyDays);
    }
    return dates;
}

PreScheduleOutcome preSchedule(DataModule& data, const Selection& selection, const QString& startText,
                               const QString& endText, const PreScheduleProgress& progress)
{
    const QDate start = DateText::parse(startText);
    const QDate end = DateText::parse(endText);

    Table& preSchedule = data.Table5;
    int previousRows = 0;
    bool keptThisRun = false;
    PreScheduleOutcome outcome;
    try {
        previousRows = preSchedule.count();
        // The view shows nothing while its rows are replaced, and the run's rows once it is over.
        preSchedule.close();
        Transaction work(data.localDb, Database::Access::Write, Transaction::Unfinished::RollBack);
        EntryWriter writer(preSchedule);
        try {
            emptyPreSchedule(data.Query3);
            Transaction snapshot(data.standard1, Database::Access::Read, Transaction::Unfinished::RollBack);
            Query& responsibilities = data.Query1;
            openResponsibilities(responsibilities, selection);
            outcome.responsibilities = responsibilities.recordCount();
            ResultsHistory history(data.Query2, data.Query4, selection, start);
            std::optional<ResponsibilityFields> fields;
            for (responsibilities.first(); !responsibilities.atEnd(); responsibilities.next()) {
                const Record row = responsibilities.row();
                if (!fields)
                    fields.emplace(row);
                const Responsibility responsibility = fields->read(row);
                if (responsibility.frequencyDays > 0) {
                    const ResultsHistory::Days days =
                        history.of({responsibility.member, responsibility.equipment, responsibility.kind});
                    for (const QDate date : dueDates(responsibility.frequencyDays, days.latest, start, end,
                                                     days.overbooked)) {
                        if (writer.write(responsibility, date))
                            ++outcome.rowsWritten;
                    }
                }
                ++outcome.done;
                if (progress && !progress(outcome.done, outcome.responsibilities)) {
                    outcome.stopped = true;
                    break;
                }
            }
            writer.flush();
            snapshot.commit();
        } catch (const DataError&) {
            // The rows written before the failure stay, as they would row by row.
            try {
                writer.flush();
                work.commit();
                keptThisRun = true;
            } catch (const DataError&) {
            }
            throw;
        }
        work.commit();
    } catch (const DataError& error) {
        const QString state = preScheduleState(preSchedule, keptThisRun, previousRows);
        try {
            preSchedule.open();
        } catch (const DataError&) {
            // The failure itself is the one to report.
        }
        throw DataError(QStringLiteral("Pre-scheduling failed; %1").arg(state), error);
    }
    preSchedule.open();
    return outcome;
}
