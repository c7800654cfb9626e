/*
 * Works out a responsibility's dates one after another, counting each next date from the day the
 * last one landed on. placeDates() makes the candidates and books their hours; Settling moves a
 * candidate until the horizon, recorded workload, calendar and capacity accept it, noting the
 * moves in the reason. After a move the checks start again, since the new day may break a rule the
 * old one kept. Hours booked here count for later dates and for later calls that share the same
 * loads, so the order of calls can change the result.
 */
#include "DatePlacement.h"

#include <algorithm>

namespace {

using Cause = ReasonTrail::Cause;

// Settles one candidate date: the rules move it until a day takes it.
class Settling
{
public:
    Settling(const PlacementInput& input, const PlacementRules& rules, const InspectorLoads::Inspector* inspector,
             QDate start, QDate horizon)
        : m_input(input)
        , m_rules(rules)
        , m_inspector(inspector)
        , m_start(start)
        , m_horizon(horizon)
    {
    }

    QDate settle(QDate candidate, QList<ReasonTrail::Move>& moves, bool& alreadyPlanned) const
    {
        QDate day = candidate;
        // Only a due date itself may move earlier; once moved on, a date never goes back, so no two rules can send
        // it to and fro.
        bool movedOn = false;
        for (;;) {
            // Tested first so that the search ends: a day beyond the horizon becomes the horizon
            // itself, without trying that day against the other rules. An invalid horizon sets no
            // limit.
            if (m_horizon.isValid() && day > m_horizon) {
                moves << ReasonTrail::Move{.cause = Cause::Horizon, .from = m_horizon};
                return m_horizon;
            }
            if (const double recorded = overbookedHours(day); recorded > 0) {
                moves << ReasonTrail::Move{.cause = Cause::Workload, .from = day, .hours = recorded};
                day = day.addDays(1);
                movedOn = true;
                continue;
            }
            if (m_rules.calendar && !m_rules.calendar->isWorking(day)) {
                const QString name = m_rules.calendar->nameOf(day);
                std::optional<QDate> working;
                if (!movedOn && m_rules.holidays == PlacementRules::Holidays::Earlier)
                    working = m_rules.calendar->previousWorking(day, m_start);
                // Also the fallback for Earlier, when there is no working day to go back to.
                if (!working)
                    working = m_rules.calendar->nextWorking(day, m_horizon);
                moves << ReasonTrail::Move{.cause = Cause::NonWorkingDay, .from = day, .name = name};
                if (!working) {
                    moves << ReasonTrail::Move{.cause = Cause::Horizon, .from = m_horizon};
                    return m_horizon;
                }
                // A step back leaves movedOn false. With Saturday the 10th and Sunday off, Earlier
                // gives Friday the 9th; if Friday is overbooked, the date goes to Saturday with
                // movedOn set, and from there on to Monday the 12th, not back to Friday.
                movedOn = movedOn || *working > day;
                day = *working;
                continue;
            }
            if (m_rules.loads) {
                // The search needs the days ascending. A day already planned has its hours booked,
                // so it skips the capacity test here and the booking in placeDates(); otherwise
                // the same inspection would count twice.
                alreadyPlanned = std::binary_search(m_input.alreadyPlanned.cbegin(), m_input.alreadyPlanned.cend(),
                                                    day.toJulianDay());
                if (!alreadyPlanned && m_inspector && !m_inspector->fits(day, m_input.plannedHours)) {
                    moves << ReasonTrail::Move{.cause = Cause::Capacity,
                                               .from = day,
                                               .booked = m_inspector->bookedOn(day),
                                               .capacity = m_inspector->capacity()};
                    day = day.addDays(1);
                    movedOn = true;
                    continue;
                }
            }
            return day;
        }
    }

private:
    double overbookedHours(QDate day) const
    {
        const auto found = std::lower_bound(m_input.overbooked.cbegin(), m_input.overbooked.cend(), day,
                                            [](const auto& booked, QDate wanted) { return booked.first < wanted; });
        return found != m_input.overbooked.cend() && found->first == day ? found->second : 0;
    }

    const PlacementInput& m_input;
    const PlacementRules& m_rules;
    const InspectorLoads::Inspector* m_inspector; // none: no capacity, or no levelling
    QDate m_start;
    QDate m_horizon;
};

} // namespace

QList<PlacedDate> placeDates(const PlacementInput& input, QDate start, QDate end, const PlacementRules& rules)
{
    QList<PlacedDate> placed;
    // With a frequency of zero the next candidate would be the day just placed, and the loop below
    // would not end.
    if (input.frequencyDays <= 0)
        return placed;
    // Without a calendar or loads the horizon stays invalid, and the finite list of overbooked
    // days is all that can move a date.
    const QDate horizon = rules.moveDates() ? end.addDays(rules.horizonDays) : QDate();
    InspectorLoads::Inspector* inspector = rules.loads ? rules.loads->inspector(input.member) : nullptr;
    const Settling settling(input, rules, inspector, start, horizon);

    QDate candidate = start;
    std::optional<QDate> due;
    QList<ReasonTrail::Move> firstMoves;
    if (input.latest) {
        due = input.latest->addDays(input.frequencyDays);
        if (*due > start) {
            candidate = *due;
        } else if (*due < start) {
            // The first date stays at the start. A result on 1 March with a frequency of 30 is due
            // on 31 March; with a start of 10 April and today 5 April, it is 5 days overdue.
            const int days = rules.today.isValid() ? int(std::max<qint64>(0, due->daysTo(rules.today))) : 0;
            firstMoves << ReasonTrail::Move{.cause = Cause::Overdue, .from = *due, .days = days};
        }
    }
    while (candidate <= end) {
        ReasonTrail reason{.latest = input.latest, .frequencyDays = input.frequencyDays, .due = due};
        // Taking the moves empties firstMoves, so the overdue note goes to the first date alone.
        reason.moves = std::exchange(firstMoves, {});
        const QDate day = settling.settle(candidate, reason.moves, reason.alreadyPlanned);
        if (inspector && !reason.alreadyPlanned)
            inspector->book(day, input.plannedHours);
        placed << PlacedDate{day, reason};
        // A date due on 1 May but placed on 3 May, with a frequency of 7, makes the next one due
        // on 10 May, not 8 May.
        due = day.addDays(input.frequencyDays);
        candidate = *due;
    }
    return placed;
}
