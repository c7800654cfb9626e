#pragma once

#include "KeyNumbers.h"

#include <QHashFunctions>
#include <QString>
#include <string>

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

// The key's three texts as one byte key of KeyNumbers, made as a row's bytes make it.
inline std::string keyBytes(const InspectionKey& key)
{
    std::string bytes;
    for (const QString* text : {&key.member, &key.equipment, &key.kind})
        KeyNumbers::appendText(bytes, text->toUtf8());
    return bytes;
}
