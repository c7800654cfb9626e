#pragma once

#include "InspectionKey.h"
#include "KeyNumbers.h"
#include "ReadProgress.h"
#include "Selection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class Query;

// What the recorded results say about the responsibilities of a selection, read in two statements: the day of each
// one's latest result, and the days from a given day on whose booked work hours, rounded to whole hours (a half to
// the even neighbour), exceed the workload limit. A result's date counts by its calendar day, whatever form of date
// text holds it (the one rule of DateText::readStored).
class ResultsHistory
{
public:
    static constexpr int kWorkloadLimitHours = 30;

    // Reads through the two query components of the shared database, counting each responsibility and row in
    // steps, when given. Throws DataError, or what the steps throw.
    ResultsHistory(Query& latestResults, Query& bookedHours, const Selection& selection, QDate from,
                   ReadSteps* steps = nullptr);

    struct Days
    {
        std::optional<QDate> latest;
        QList<std::pair<QDate, double>> overbooked; // days and their hours, ascending
    };
    // Throws DataError naming the responsibility when one of its results has a date that is not a date.
    Days of(const InspectionKey& key) const;

private:
    struct Read
    {
        Days days;
        QString notADate; // the first result date of the responsibility that is no date
    };
    void readLatest(const Selection& selection, ReadSteps* steps);
    void readOverbooked(const Selection& selection, ReadSteps* steps);

    Query& m_latestResults;
    Query& m_bookedHours;
    QDate m_from;
    // By the inspection's texts: a year's run reads the latest of tens of thousands.
    Read& readFor(const InspectionKey& key);
    KeyNumbers m_keys;
    std::vector<Read> m_read; // by the key's number
};
