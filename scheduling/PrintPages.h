#pragma once

#include "ViewRows.h"

#include <QList>
#include <optional>

// A day of a printout: consecutive rows of the view with the same date text.
struct PrintDay
{
    QString date;
    int rows = 0;
};

// One line of a printed page: a day's heading or a row.
struct PrintLine
{
    const PrintDay* day = nullptr; // the day a heading stands for; nullptr for a row
    bool continued = false;        // the heading of a day that began on an earlier page
    ViewRow row;
};

// Reads the date of every row once, in the view's order, and gives the days; a row deleted meanwhile is left out.
// Nothing when progress stopped it. Throws DataError when the view cannot be read.
std::optional<QList<PrintDay>> countDays(ViewReader& rows, const ViewProgress& progress = {});

// Lays the view's rows out on pages of a fixed number of lines: each day's heading, then its rows. A heading is
// never a page's last line, and a day running over a page break gets its heading again on the next page, so that
// the page count follows from the days alone, before any page is printed. Pages are read one at a time: only the
// rows of one page are held here.
class PrintPages
{
public:
    // days from countDays() over the same rows; at least two lines a page.
    PrintPages(ViewReader& rows, const QList<PrintDay>& days, int linesPerPage);

    // At least one: an empty view prints a page with its title.
    int pageCount() const;
    // The lines of the next page, with its rows read, for each of the pageCount() pages. Throws DataError.
    QList<PrintLine> nextPage();

private:
    // Where the layout stands: the day and how many of its rows are on earlier pages.
    struct Position
    {
        int day = 0;
        int rowsDone = 0;
    };
    // The lines of the page starting at a position, as rows left unread (PrintLine::day null); moves the position
    // past them.
    QList<PrintLine> layOutPage(Position& position) const;

    ViewReader& m_rows;
    const QList<PrintDay>& m_days;
    int m_linesPerPage;
    Position m_position;
    int m_nextRow = 0; // the view's next row to print
};
