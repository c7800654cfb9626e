/*
 * Merges the two overdue lists into one numbered list: the constructor walks both once and stores
 * the line each responsibility takes, and at() searches those lines to tell a responsibility from
 * a missed row.
 */
#include "OverdueLines.h"

#include <algorithm>

OverdueLines::OverdueLines(OverdueWork work)
    : m_work(std::move(work))
{
    // Both lists are in order already: merging them only places the responsibilities among the missed rows.
    const MissedInspections& missed = m_work.missed;
    m_responsibilityLines.reserve(size_t(m_work.responsibilities.size()));
    qsizetype line = 0;
    qsizetype nextMissed = 0;
    for (const OverdueResponsibility& responsibility : std::as_const(m_work.responsibilities)) {
        // A responsibility never done skips this loop and so stays ahead of the missed rows. The
        // strict comparison puts a responsibility 5 days overdue before missed rows of 5 days.
        while (responsibility.lastDone && nextMissed < missed.size() &&
               missed.daysOverdueAt(nextMissed) > responsibility.daysOverdue) {
            ++nextMissed;
            ++line;
        }
        m_responsibilityLines.push_back(line++);
    }
}

OverdueLine OverdueLines::at(qsizetype index) const
{
    const auto found = std::lower_bound(m_responsibilityLines.cbegin(), m_responsibilityLines.cend(), index);
    const qsizetype responsibilitiesBefore = found - m_responsibilityLines.cbegin();
    if (found != m_responsibilityLines.cend() && *found == index) {
        const OverdueResponsibility& item = m_work.responsibilities.at(responsibilitiesBefore);
        return {item.key,     item.lastDone, item.due, item.lastDone ? std::optional(item.daysOverdue) : std::nullopt,
                item.planned, false};
    }
    const MissedInspection item = m_work.missed.at(index - responsibilitiesBefore);
    return {item.key, std::nullopt, item.date, item.daysOverdue, item.date, true};
}
