#pragma once

#include "InspectionKey.h"
#include "InternedTexts.h"
#include "ReadProgress.h"
#include "Selection.h"

#include <QDate>
#include <QList>
#include <optional>
#include <vector>

class DataModule;

// A responsibility whose due date is past with no later result, as of a day; or one never done at all.
struct OverdueResponsibility
{
    InspectionKey key;
    int frequencyDays = 0;
    std::optional<QDate> lastDone; // none: never done
    std::optional<QDate> due;      // none: never done
    int daysOverdue = 0;           // as of the day asked for; 0 for one never done
    std::optional<QDate> planned;  // the first daily row from that day on, if any
};

// A daily row dated before the day asked for with no result recorded for it: planned, not done.
struct MissedInspection
{
    InspectionKey key;
    QDate date;
    int daysOverdue = 0;
};

// The missed daily rows, most overdue first, held as numbers: a plant may have half a million of them, so each
// member's, equipment's and kind's text is held once and a row is built when asked for.
class MissedInspections
{
public:
    struct Row
    {
        int member = 0; // numbers in the texts
        int equipment = 0;
        int kind = 0;
        int julianDay = 0;
    };

    MissedInspections() = default;
    // Rows in the order to keep; ties of a day stay in the order given.
    MissedInspections(InternedTexts texts, std::vector<Row> rows, QDate today);

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    MissedInspection at(qsizetype index) const;
    int daysOverdueAt(qsizetype index) const { return int(m_today.toJulianDay()) - m_rows[size_t(index)].julianDay; }

private:
    InternedTexts m_texts;
    std::vector<Row> m_rows;
    QDate m_today;
};

// What stands overdue as of a day, for a selection (an empty selector: no restriction). Responsibilities never done
// come first, then the others, most overdue first; missed daily rows, most overdue first. Ties keep the order in
// which the engine hands the rows over.
struct OverdueWork
{
    QList<OverdueResponsibility> responsibilities;
    MissedInspections missed;

    // Reads the shared database as one snapshot through the window's query components. Throws DataError, naming the
    // responsibility and the text when a result's date is no date, or a kind's frequency no whole number.
    static OverdueWork read(DataModule& data, const Selection& selection, QDate today);
    // The same in steps (the missed rows a month of dates at a time), telling progress before each and every few
    // hundred rows within one; nothing when progress asked to stop.
    static std::optional<OverdueWork> read(DataModule& data, const Selection& selection, QDate today,
                                           const ReadProgress& progress);
};
