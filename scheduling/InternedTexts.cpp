#include "InternedTexts.h"

int InternedTexts::intern(QByteArrayView utf8)
{
    // Looked up without a copy; only a text met for the first time is copied.
    const auto found = m_numbers.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
    if (found != m_numbers.cend())
        return *found;
    const int number = int(m_texts.size());
    m_numbers.insert(utf8.toByteArray(), number);
    m_texts << QString::fromUtf8(utf8);
    return number;
}
