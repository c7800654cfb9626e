/*
 * Builds the planning board's figures: for every inspector and day, the counts of planned, done
 * and late inspections and the hours booked, which are then weighed against the inspector's
 * capacity. The read seeds a row per listed inspector, adds the daily rows, prices those whose
 * kind has no fixed hours, and adds the hours recorded in results. All steps write into the same
 * rows through one index by inspector, so rows are sorted only at the end. Done inspections count
 * through their recorded hours and open ones through their planned hours.
 */
#include "BoardFigures.h"

#include "DailyRowDone.h"
#include "DataModule.h"
#include "DateText.h"
#include "InspectionHistories.h"
#include "PlanningSetup.h"
#include "Query.h"
#include "RecordedHours.h"
#include "RecordedResults.h"
#include "SchemaCatalog.h"
#include "Transaction.h"

#include <algorithm>

namespace {

// Finds or creates an inspector's row. It keeps positions, not pointers, because appending can
// move the rows; the list must not be reordered while this index is in use.
class RowsByMember
{
public:
    explicit RowsByMember(BoardFigures& figures)
        : m_figures(figures)
    {
    }
    // The reference holds only until the next call that adds a row. The figures' first and last
    // day must be set beforehand, since they size a new row's days.
    BoardRow& of(const QString& member)
    {
        if (const auto found = m_index.constFind(member); found != m_index.cend())
            return m_figures.rows[*found];
        // Taken before the append, the size is the position the new row will get.
        m_index.insert(member, int(m_figures.rows.size()));
        m_figures.rows << BoardRow{member, {}, QList<BoardDay>(m_figures.dayCount())};
        return m_figures.rows.last();
    }
    bool has(const QString& member) const { return m_index.contains(member); }

private:
    BoardFigures& m_figures;
    QHash<QString, int> m_index;
};

// Gives listed inspectors a row even when they have no work in the period; an empty selected
// member means all of them.
void readMembers(Database& shared, const Selection& selection, RowsByMember& rows, ReadSteps& steps)
{
    const QString id = SchemaCatalog::table(SchemaCatalog::kMembers).fields.first().name;
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(id, shared.quotedTable(QLatin1String(SchemaCatalog::kMembers)));
    QVariantList values;
    if (!selection.member.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(id);
        values << selection.member;
    }
    shared.forEachRow(sql, values, [&](const ResultRow& row) {
        steps.row();
        rows.of(row.text(0));
    });
}

// Daily rows not done whose kind has no hours of its own: counted per inspection and day until their medians are
// known.
using Pending = QHash<InspectionKey, QHash<int, int>>;

void readDaily(DataModule& data, const Selection& selection, QDate today, const PlanningSetup& setup,
               BoardFigures& figures, RowsByMember& rows, Pending& pending, ReadSteps& steps)
{
    Database& shared = data.standard1;
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    QString sql = QStringLiteral("SELECT d.%1, d.%2, d.%3, d.%4, %5 FROM %6 AS d WHERE d.%4 >= ? AND d.%4 <= ?")
                      .arg(daily.member, daily.equipment, daily.kind, daily.date, DailyRowDone::column(shared),
                           shared.quotedTable(QLatin1String(SchemaCatalog::kDaily)));
    QVariantList values{DateText::format(figures.from), DateText::format(figures.to)};
    // Hours belong to the inspector whatever equipment or kind is chosen; only the counts follow the selection.
    if (!selection.member.isEmpty()) {
        sql += QStringLiteral(" AND d.%1 = ?").arg(daily.member);
        values << selection.member;
    }
    RecordedResults recorded(data.Table3);
    shared.forEachRow(sql, values, [&](const ResultRow& row) {
        steps.row();
        const auto day = DateText::storedDay(row.value(3));
        // The parsed day is checked again although the statement bounds the date, because it
        // becomes an index into the row's days.
        if (!day || *day < figures.from || *day > figures.to || row.text(1).isEmpty())
            return;
        const InspectionKey key{row.text(0), row.text(1), row.text(2)};
        // Columns count from zero: on a board starting on the 3rd, the 5th is column 2.
        const int column = int(figures.from.daysTo(*day));
        // An inspector who has daily rows but is not in the members table gets a row here.
        BoardDay& cell = rows.of(key.member).days[column];
        const bool done = DailyRowDone::isDone(row, 4, recorded, key, row.text(3));
        if ((selection.equipment.isEmpty() || selection.equipment == key.equipment) &&
            (selection.kind.isEmpty() || selection.kind == key.kind)) {
            ++cell.planned;
            cell.done += done ? 1 : 0;
            // A row dated today is not late yet.
            cell.late += !done && *day < today ? 1 : 0;
        }
        // Finished work adds no planned hours here; bookRecorded() adds the hours its result
        // records, and booking both would count the work twice.
        if (done)
            return;
        if (const auto hours = setup.kindHours.constFind(key.kind); hours != setup.kindHours.cend())
            cell.booked += *hours;
        else
            ++pending[key][column];
    });
}

// The planned hours of the inspections still pending, from their own results.
void bookPending(Database& shared, const Selection& selection, const PlanningSetup& setup, BoardFigures& figures,
                 RowsByMember& rows, const Pending& pending, ReadSteps& steps)
{
    if (pending.isEmpty())
        return;
    const InspectionHistories histories(shared, figures.from, figures.to, selection.member, &steps);
    // The hours are worked out once per inspection and multiplied by its rows on a day: two rows
    // at 1500 milli-hours book 3000.
    for (auto inspection = pending.cbegin(); inspection != pending.cend(); ++inspection) {
        const MilliHours each = histories.plannedHours(inspection.key(), setup.kindHours);
        BoardRow& row = rows.of(inspection.key().member);
        for (auto day = inspection->cbegin(); day != inspection->cend(); ++day)
            row.days[day.key()].booked += each * day.value();
    }
}

// The hours each inspector's results record on each day of the board.
void bookRecorded(Database& shared, const Selection& selection, BoardFigures& figures, RowsByMember& rows,
                  ReadSteps& steps)
{
    const auto& results = SchemaCatalog::entryOf(SchemaCatalog::kResults);
    Query recorded(shared, QStringLiteral("recorded hours"));
    recorded.addLine(QStringLiteral("SELECT %1, %2, Results_Workh FROM %3 WHERE %4")
                         .arg(results.member, shared.dayOf(results.date),
                              shared.quotedTable(QLatin1String(SchemaCatalog::kResults)),
                              shared.dayOnOrAfter(results.date, QStringLiteral(":FROM_DAY"))));
    // Only the member narrows this query, so that hours spent on other equipment or kinds still
    // fill the inspector's day.
    addSelectionLines(recorded, Selection{selection.member, {}, {}},
                      {QStringLiteral(" AND %1 = :XMBM").arg(results.member), {}, {}});
    recorded.bindDate(QStringLiteral("FROM_DAY"), figures.from);
    bindSelection(recorded, Selection{selection.member, {}, {}});
    recorded.forEachRowInPlace([&](const ResultRow& row) {
        steps.row();
        const auto day = DateText::storedDay(row.value(1));
        // The statement sets only a lower bound, so later results are dropped here.
        if (!day || *day < figures.from || *day > figures.to)
            return;
        const auto hours = RecordedHours::in(row, 2);
        if (!hours)
            return;
        rows.of(row.text(0)).days[int(figures.from.daysTo(*day))].booked += milliHours(*hours);
    });
}

} // namespace

// No value means the capacity is unknown, which differs from the 0 of a non-working day.
std::optional<MilliHours> BoardFigures::capacityOn(const BoardRow& row, QDate day) const
{
    if (!row.capacity)
        return std::nullopt;
    return calendar.isWorking(day) ? *row.capacity : 0;
}

// With a capacity of 8000, 7999 booked is Under, 8000 Full and 8001 Over. Any hours booked on a
// non-working day are Over, while an empty one is None.
DayLoad BoardFigures::loadOn(const BoardRow& row, int column) const
{
    const std::optional<MilliHours> capacity = capacityOn(row, dayAt(column));
    const MilliHours booked = row.days.at(column).booked;
    if (!capacity || (*capacity == 0 && booked == 0))
        return DayLoad::None;
    if (booked > *capacity)
        return DayLoad::Over;
    return booked == *capacity ? DayLoad::Full : DayLoad::Under;
}

BoardFigures BoardFigures::read(DataModule& data, const Selection& selection, QDate from, QDate to, QDate today)
{
    // Dereferencing relies on a read without a progress callback never being stopped.
    return *read(data, selection, from, to, today, {});
}

std::optional<BoardFigures> BoardFigures::read(DataModule& data, const Selection& selection, QDate from, QDate to,
                                               QDate today, const ReadProgress& progress)
{
    Database& shared = data.standard1;
    // One read transaction spans all the steps, so that the shared database's tables are seen in
    // one state.
    Transaction snapshot(shared, Database::Access::Read, Transaction::Unfinished::RollBack);
    // The 4 matches the calls of next() below; a step added or removed must change both.
    ReadSteps steps(progress, 4);
    BoardFigures figures;
    figures.from = from;
    figures.to = to;
    try {
        steps.next();
        const PlanningSetup setup = PlanningSetup::read(shared);
        figures.calendar = setup.calendar;
        RowsByMember rows(figures);
        readMembers(shared, selection, rows, steps);
        Pending pending;
        steps.next();
        readDaily(data, selection, today, setup, figures, rows, pending, steps);
        steps.next();
        bookPending(shared, selection, setup, figures, rows, pending, steps);
        steps.next();
        bookRecorded(shared, selection, figures, rows, steps);
        snapshot.commit();
        // Capacities wait until here because the daily rows and the results may still add
        // inspectors.
        for (BoardRow& row : figures.rows) {
            if (const auto capacity = setup.capacities.constFind(row.member); capacity != setup.capacities.cend())
                row.capacity = *capacity;
        }
    } catch (const ReadSteps::Stopped&) {
        // Leaving without commit() lets the transaction's destructor roll back; a DataError is not
        // caught and reaches the caller.
        return std::nullopt;
    }
    std::sort(figures.rows.begin(), figures.rows.end(),
              [](const BoardRow& a, const BoardRow& b) { return a.member < b.member; });
    return figures;
}
