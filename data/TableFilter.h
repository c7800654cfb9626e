#pragma once

#include <QList>
#include <QString>

// One part of a table's filter: a field compared with a value. The data layer binds the value, so a value is
// always compared as a whole and never read as part of the condition.
struct FilterCondition
{
    enum class Comparison
    {
        Equal,
        AtLeast,
        AtMost,
    };

    QString field;
    Comparison comparison = Comparison::Equal;
    QString value;

    friend bool operator==(const FilterCondition&, const FilterCondition&) = default;
};

// Conditions joined by "and"; an empty filter lets every row through.
using TableFilter = QList<FilterCondition>;

// A text value for one field of a row that is appended, located or stored.
struct FieldValue
{
    QString field;
    QString text;
};
