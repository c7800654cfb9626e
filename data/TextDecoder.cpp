#include "TextDecoder.h"

#include "DataError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

TextDecoder::TextDecoder(const char* encoding)
    : m_converter(iconv_open("UTF-8", encoding))
{
    if (m_converter == iconv_t(-1))
        throw DataError(QStringLiteral("The encoding \"%1\" is not known to iconv").arg(QLatin1String(encoding)));
}

TextDecoder::~TextDecoder()
{
    iconv_close(iconv_t(m_converter));
}

TextDecoder::Decoded TextDecoder::decode(QByteArrayView bytes)
{
    Decoded decoded;
    QByteArray utf8;
    // UTF-8 takes at most four bytes for a character of any encoding read here.
    utf8.resize(bytes.size() * 4 + 4);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* out = utf8.data();
    size_t outLeft = size_t(utf8.size());
    iconv(iconv_t(m_converter), nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(iconv_t(m_converter), &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            throw DataError(QStringLiteral("Decoding text failed"), QString::fromLocal8Bit(strerror(errno)));
        // An invalid or cut-off sequence: one byte is skipped and marked, so that the rest still reads.
        decoded.valid = false;
        static constexpr char kReplacement[] = "\xEF\xBF\xBD";
        std::copy(kReplacement, kReplacement + 3, out);
        out += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    utf8.truncate(out - utf8.data());
    decoded.text = QString::fromUtf8(utf8);
    return decoded;
}
