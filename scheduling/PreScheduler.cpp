#include "PreScheduler.h"

#include "BookedDays.h"
#include "Clock.h"
#include "DataError.h"
#include "DataModule.h"
#include "DatePlacement.h"
#include "DateText.h"
#include "PlanningSetup.h"
#include "PreScheduleTable.h"
#include "Responsibilities.h"
#include "ResultsHistory.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <vector>

namespace {

constexpr int kRowsPerWrite = 1000;
constexpr int kEntryWidth = 5; // the entry and its reason

// Appends entries to the pre-schedule many at a time, skipping any this run has written already. Rows of one member
// and equipment come together, so only their entries need remembering; a kind seen a second time among them (two
// join rows) is the only way to meet a written entry again.
// Each row's date and reason are written into one buffer that the engine reads in place: a run writes hundreds of
// thousands, and a text of their own for each costs more than storing them.
class EntryWriter
{
public:
    explicit EntryWriter(Table& preSchedule)
        : m_preSchedule(preSchedule)
    {
        m_texts.reserve(kRowsPerWrite * 64);
    }

    int write(const Responsibility& responsibility, const QList<PlacedDate>& dates)
    {
        if (dates.isEmpty())
            return 0;
        if (responsibility.member != m_member || responsibility.equipment != m_equipment) {
            m_member = responsibility.member;
            m_equipment = responsibility.equipment;
            m_memberValue = m_member.toUtf8();
            m_equipmentValue = m_equipment.toUtf8();
            m_written.clear();
        }
        const QVariant kind = responsibility.kind.toUtf8();
        QList<qint64>& written = m_written[responsibility.kind];
        const QList<qint64> before = written;
        int count = 0;
        for (const PlacedDate& placed : dates) {
            const qint64 day = placed.date.toJulianDay();
            if (!before.isEmpty() && std::binary_search(before.cbegin(), before.cend(), day))
                continue;
            written << day;
            m_reason.resize(0);
            placed.reason.encode(m_reason);
            char date[DateText::kTextLength];
            DateText::writeText(placed.date, date);
            makeRoom(DateText::kTextLength + m_reason.size());
            m_pending << m_memberValue << m_equipmentValue << kind << inPlace({date, DateText::kTextLength})
                      << inPlace(m_reason);
            ++count;
        }
        if (!before.isEmpty())
            std::sort(written.begin(), written.end());
        if (m_pending.size() >= kRowsPerWrite * kEntryWidth)
            flush();
        return count;
    }

    void flush()
    {
        if (m_pending.isEmpty())
            return;
        m_preSchedule.appendValues(fields(), m_pending);
        m_pending.clear();
        m_texts.resize(0);
    }

private:
    static const QStringList& fields()
    {
        static const QStringList entryAndReason = SchemaCatalog::entryOf(SchemaCatalog::kPreSchedule).list()
                                                  << QLatin1String(SchemaCatalog::kPreScheduleReason);
        return entryAndReason;
    }

    // The buffer never moves while values point into it.
    void makeRoom(qsizetype bytes)
    {
        if (m_texts.capacity() - m_texts.size() >= bytes)
            return;
        flush();
        if (m_texts.capacity() < bytes)
            m_texts.reserve(bytes);
    }

    QVariant inPlace(QByteArrayView text)
    {
        const char* at = m_texts.constData() + m_texts.size();
        m_texts.append(text);
        return QByteArray::fromRawData(at, text.size());
    }

    Table& m_preSchedule;
    QString m_member;
    QString m_equipment;
    QVariant m_memberValue;
    QVariant m_equipmentValue;
    QHash<QString, QList<qint64>> m_written; // days by kind, ascending
    QVariantList m_pending;
    QByteArray m_texts;
    QByteArray m_reason;
};

// Rows claim the inspectors' hours in the order the responsibilities come: by member, then equipment, and within
// one equipment by kind, so that every engine and every run places alike.
void sortForLevelling(std::vector<ResponsibilityRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const ResponsibilityRow& a, const ResponsibilityRow& b) {
        const Responsibility& x = a.responsibility;
        const Responsibility& y = b.responsibility;
        return std::tie(x.member, x.equipment, x.kind) < std::tie(y.member, y.equipment, y.kind);
    });
}

// What the pre-schedule holds after a failed run, for the error report: saving publishes exactly that.
QString preScheduleState(Table& preSchedule, bool keptThisRun, int previousRows)
{
    int rows = 0;
    try {
        rows = preSchedule.count();
    } catch (const DataError&) {
        return QCoreApplication::translate("PreScheduler",
                                           "Pre-scheduling failed, and what the pre-schedule holds cannot be read.");
    }
    if (rows == 0) {
        return QCoreApplication::translate("PreScheduler", "Pre-scheduling failed, and the pre-schedule is empty: "
                                                           "it holds no rows.");
    }
    if (keptThisRun && rows == 1) {
        return QCoreApplication::translate("PreScheduler", "Pre-scheduling stopped part-way: the pre-schedule now "
                                                           "holds the 1 row written before the failure, and saving "
                                                           "it saves only that row.");
    }
    if (keptThisRun) {
        return QCoreApplication::translate("PreScheduler", "Pre-scheduling stopped part-way: the pre-schedule now "
                                                           "holds the %1 rows written before the failure, and saving "
                                                           "it saves only those rows.")
            .arg(rows);
    }
    if (rows == previousRows && rows == 1) {
        return QCoreApplication::translate("PreScheduler", "Pre-scheduling failed: the pre-schedule still holds the "
                                                           "1 row of the previous run.");
    }
    if (rows == previousRows && rows > 0) {
        return QCoreApplication::translate("PreScheduler", "Pre-scheduling failed: the pre-schedule still holds the "
                                                           "%1 rows of the previous run.")
            .arg(rows);
    }
    return QCoreApplication::translate("PreScheduler", "Pre-scheduling failed: the pre-schedule holds %1 rows.")
        .arg(rows);
}

} // namespace

QList<QDate> dueDates(int frequencyDays, std::optional<QDate> latestResult, QDate start, QDate end,
                      const QList<QDate>& overbookedDays)
{
    PlacementInput input{.frequencyDays = frequencyDays, .latest = latestResult};
    for (const QDate day : overbookedDays)
        input.overbooked << std::pair{day, double(ResultsHistory::kWorkloadLimitHours + 1)};
    QList<QDate> dates;
    for (const PlacedDate& placed : placeDates(input, start, end, {}))
        dates << placed.date;
    return dates;
}

PreScheduleOutcome preSchedule(DataModule& data, const Selection& selection, const QString& startText,
                               const QString& endText, const PreScheduleProgress& progress)
{
    const QDate start = DateText::parse(startText);
    const QDate end = DateText::parse(endText);
    // A shared file removed or replaced since the window opened it stops the run before the pre-schedule is emptied.
    data.standard1.checkFile();

    Table& preSchedule = data.Table5;
    int previousRows = 0;
    bool keptThisRun = false;
    PreScheduleOutcome outcome;
    try {
        previousRows = preSchedule.count();
        // The view shows nothing while its rows are replaced, and the run's rows once it is over.
        preSchedule.close();
        // A year's rows and their reasons stay in the page cache until the end: with the default cache the engine
        // writes changed pages out mid-run, and then again.
        const Database::LargeCache cache(data.localDb, 64 * 1024);
        Transaction work(data.localDb, Database::Access::Write, Transaction::Unfinished::RollBack);
        EntryWriter writer(preSchedule);
        try {
            emptyPreSchedule(data.Query3);
            Transaction snapshot(data.standard1, Database::Access::Read, Transaction::Unfinished::RollBack);
            std::vector<ResponsibilityRow> responsibilities = readResponsibilities(data.Query1, selection);
            outcome.responsibilities = int(responsibilities.size());
            ResultsHistory history(data.Query2, data.Query4, selection, start);
            const PlanningSetup setup = PlanningSetup::read(data.standard1);
            PlacementRules rules{.calendar = &setup.calendar, .holidays = setup.holidays, .today = Clock::today()};
            std::optional<BookedDays> booked;
            if (setup.levels()) {
                booked.emplace(data.standard1, setup, start, end.addDays(rules.horizonDays));
                rules.loads = &booked->loads();
                sortForLevelling(responsibilities);
            }
            std::optional<InspectionKey> previous;
            for (const ResponsibilityRow& row : responsibilities) {
                const Responsibility responsibility = row.read();
                const InspectionKey key{responsibility.member, responsibility.equipment, responsibility.kind};
                if (responsibility.frequencyDays <= 0) {
                    if (std::none_of(outcome.skippedKinds.cbegin(), outcome.skippedKinds.cend(),
                                     [&](const SkippedKind& kind) { return kind.kind == responsibility.kind; })) {
                        // A server gives NULL with its column's type, which would read as 0.
                        outcome.skippedKinds
                            << SkippedKind{responsibility.kind,
                                           row.frequency.isNull() ? QString() : row.frequency.toString().trimmed()};
                    }
                } else if (key != previous) {
                    // A responsibility met again through a second join row would claim its hours twice.
                    previous = key;
                    const ResultsHistory::Days days = history.of(key);
                    PlacementInput input{.member = responsibility.member,
                                         .frequencyDays = responsibility.frequencyDays,
                                         .latest = days.latest,
                                         .overbooked = days.overbooked};
                    if (booked) {
                        input.plannedHours = booked->plannedHours(key);
                        input.alreadyPlanned = booked->plannedDays(key);
                    }
                    outcome.rowsWritten += writer.write(responsibility, placeDates(input, start, end, rules));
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
        throw DataError(state, error);
    }
    preSchedule.open();
    return outcome;
}
