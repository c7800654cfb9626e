#pragma once

#include "InspectorLoads.h"
#include "Selection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DataModule;

// A sheet to hand to an inspector: the inspections planned and not yet done in a span of days, by day.
struct InspectorSheet
{
    struct Line
    {
        QDate day;
        QString equipment;
        QString kind;
        MilliHours hours = 0;
        std::optional<QDate> due; // none: never done
    };
    QString member;
    QList<Line> lines;
};

// How dates are printed on the board's printouts and sheets; the data keeps the stored form.
enum class PrintedYears
{
    Western,        // 2026/12/15
    RepublicOfChina // 民國 115/12/15
};

namespace InspectorSheets {

// One sheet per inspector with rows in the span, in member order, lines by day, equipment and kind. Throws DataError
// when the shared database cannot be read.
QList<InspectorSheet> read(DataModule& data, const Selection& selection, QDate from, QDate to);

// The column titles of a sheet, and the texts of a line: the weekday with the day, and three empty columns to fill in
// by hand.
QStringList titles();
QStringList texts(const InspectorSheet::Line& line, PrintedYears years);

// A day as printed: the stored form, or the Republic of China year.
QString printedDate(QDate day, PrintedYears years);

} // namespace InspectorSheets
