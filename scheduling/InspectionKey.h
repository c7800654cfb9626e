#pragma once

#include <QHashFunctions>
#include <QString>

// One responsibility's identity as the results and the schedules record it: member, equipment and kind.
struct InspectionKey
{
    QString member;
    QString equipment;
    QString kind;

    friend bool operator==(const InspectionKey&, const InspectionKey&) = default;
};

inline size_t qHash(const InspectionKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.member, key.equipment, key.kind);
}
