/*
 * Uses the numbers of KeyNumbers as list positions: a number equal to the list's length means a
 * new text.
 */
#include "InternedTexts.h"

int InternedTexts::intern(QByteArrayView utf8)
{
    const std::int64_t number = m_numbers.add(std::string_view(utf8.data(), size_t(utf8.size())));
    if (number == m_texts.size())
        m_texts << QString::fromUtf8(utf8);
    return int(number);
}
