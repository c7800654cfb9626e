#pragma once

#include <QByteArrayView>
#include <QString>

// Turns bytes of a named encoding into text with glibc's iconv, a piece at a time, telling whether every byte was
// valid. Each piece stands alone: it must end where a character ends (a line does, in every encoding read here).
class TextDecoder
{
public:
    // encoding as iconv names it ("UTF-8", "BIG5"). Throws DataError when iconv does not know it.
    explicit TextDecoder(const char* encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    struct Decoded
    {
        QString text; // an invalid byte reads as U+FFFD
        bool valid = true;
    };
    // Invalid bytes do not throw: they are marked in the text and the result. Throws DataError only when iconv
    // fails otherwise.
    Decoded decode(QByteArrayView bytes);

private:
    void* m_converter; // an iconv_t
};
