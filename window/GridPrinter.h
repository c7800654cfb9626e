#pragma once

#include "PrintPages.h"

#include <QCoreApplication>
#include <QStringList>

class QPrinter;

// Prints a grid's view on a printer's pages, a page of rows at a time: on every page the title lines, the column
// titles, the day headings with their counts and the rows in the colours their grid gives them, and "第 p 頁，共
// N 頁" at the foot; all text in the Kai face.
class GridPrinter
{
    Q_DECLARE_TR_FUNCTIONS(GridPrinter)

public:
    // days: from countDays() over the same rows; title: the lines above the column titles.
    GridPrinter(ViewReader& rows, QList<PrintDay> days, QStringList title);

    // A4 with margins, turned sideways for a wide printout, and the name of the print job, which the print dialog
    // proposes for a PDF file too: made from the name so that every file system takes it.
    static void setUp(QPrinter& printer, const QString& name, bool wide = false);
    // Whether the rows' columns need a page turned sideways.
    static bool isWide(const ViewReader& rows);

    // Prints every page, or in Qt's preview, which keeps every page it shows in memory, the first
    // kMaxPreviewPages and a page saying how many the printout has. False when progress stopped it (the pages
    // so far may have been printed). Throws DataError.
    bool print(QPrinter& printer, const ViewProgress& progress = {});

    static constexpr int kMaxPreviewPages = 50;

private:
    struct Layout;

    ViewReader& m_rows;
    QList<PrintDay> m_days;
    QStringList m_title;
};
