#pragma once

#include "OverdueWork.h"

#include <QDate>
#include <optional>
#include <vector>

// One line of the board's overdue list: a responsibility past its due date, or a daily row dated before today with
// no result (planned, not done).
struct OverdueLine
{
    InspectionKey key;
    std::optional<QDate> lastDone;
    std::optional<QDate> due; // a missed daily row: its day
    std::optional<int> days;  // none: never done
    std::optional<QDate> planned;
    bool missedRow = false;
};

// The lines of the overdue list: never done first, then most overdue first; ties keep responsibilities before missed
// rows, each in the order read. The two lists are kept as read and a line is built when asked for, so the list holds
// no text per line; only where each responsibility stands among the lines is stored.
class OverdueLines
{
public:
    OverdueLines() = default;
    explicit OverdueLines(OverdueWork work);

    qsizetype size() const { return m_work.responsibilities.size() + m_work.missed.size(); }
    OverdueLine at(qsizetype index) const;

private:
    OverdueWork m_work;
    std::vector<qsizetype> m_responsibilityLines; // ascending, one for each responsibility
};
