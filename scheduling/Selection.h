#pragma once

#include <QString>

// What the planner picked in the three selectors; an empty text means no restriction on that field.
struct Selection
{
    QString member;
    QString equipment;
    QString kind;
};
