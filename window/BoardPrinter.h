#pragma once

#include "BoardFigures.h"
#include "InspectorSheets.h"

#include <QStringList>

class QPrinter;

// The planning board on paper: the view as shown (an inspector a line, a day a column), then one sheet per inspector
// with the inspections to do and empty columns for the hours worked, a signature and remarks. Tables longer than a
// page go on over the next pages under their titles again.
class BoardPrinter
{
public:
    BoardPrinter(const BoardFigures& figures, QList<InspectorSheet> sheets, QString selectionLine, PrintedYears years);

    // Paints every page; never throws.
    void print(QPrinter& printer) const;

private:
    QStringList rangeTitle(const QString& what) const;

    const BoardFigures& m_figures;
    QList<InspectorSheet> m_sheets;
    QString m_selectionLine;
    PrintedYears m_years;
};
