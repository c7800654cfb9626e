#pragma once

#include "KeyNumbers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Texts that a long read meets again and again (members, equipment, kinds), each held once and named by a number:
// a list of half a million rows keeps numbers, not copies of the same few thousand texts.
class InternedTexts
{
public:
    // The number of a text as the engine hands it over in UTF-8; a text met before keeps its number.
    int intern(QByteArrayView utf8);
    const QString& at(int number) const { return m_texts.at(number); }
    qsizetype size() const { return m_texts.size(); }

private:
    KeyNumbers m_numbers;
    QStringList m_texts;
};
