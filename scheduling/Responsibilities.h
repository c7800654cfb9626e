#pragma once

#include "ReadProgress.h"
#include "Selection.h"

#include <QString>
#include <QVariant>
#include <vector>

class Query;

// One row of the responsibilities query: who inspects which equipment with which kind, and how often.
struct Responsibility
{
    QString member;
    QString equipment;
    QString kind;
    int frequencyDays = 0;
};

// A row of the responsibilities query, its frequency read when a run reaches it (a frequency that is no number stops
// the run there, after the rows of the responsibilities before it).
struct ResponsibilityRow
{
    Responsibility responsibility;
    QVariant frequency;

    // Throws DataError naming the kind and the responsibility when the frequency is no whole number.
    Responsibility read() const;
};

// The responsibilities matching a selection, through the responsibilities query component, ordered by member, then
// equipment; each row counted in steps, when given. Throws DataError, or what the steps throw.
std::vector<ResponsibilityRow> readResponsibilities(Query& query, const Selection& selection,
                                                    ReadSteps* steps = nullptr);
