/*
 * Reads and writes comma-separated records as streams. Reader::next() takes physical lines from
 * readLine(), which draws on a buffer refilled by fill(), decodes each line and runs its
 * characters through a small state machine until a record is complete. Malformed records come back
 * with a problem text, while device failures and oversized records throw. Writer works the other
 * way: it guards and quotes each field, joins the fields and sends the bytes through put(). Both
 * keep a reference to the device, which must outlive them.
 */
#include "Csv.h"

#include "DataError.h"
#include "TextDecoder.h"

#include <QIODevice>
#include <algorithm>

namespace {

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
// Bytes read from the device at a time.
constexpr qint64 kPieceBytes = 64 * 1024;

const char* iconvName(Csv::Encoding encoding)
{
    return encoding == Csv::Encoding::Big5 ? "BIG5" : "UTF-8";
}

QString encodingName(Csv::Encoding encoding)
{
    return encoding == Csv::Encoding::Big5 ? QStringLiteral("Big5") : QStringLiteral("UTF-8");
}

bool looksLikeAFormula(const QString& field)
{
    // The emptiness test comes first because front() needs at least one character.
    return !field.isEmpty() && QStringView(u"=+-@\t\r").contains(field.front());
}

bool needsQuotes(const QString& field)
{
    for (const QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

} // namespace

namespace Csv {

Reader::Reader(QIODevice& device, Encoding encoding)
    : m_device(device)
    , m_decoder(std::make_unique<TextDecoder>(iconvName(encoding)))
    , m_encoding(encoding)
{
}

Reader::~Reader() = default;

std::optional<Row> Reader::next()
{
    enum class State
    {
        // FieldStart is the only state in which a quote opens a quoted field. AfterQuote has seen
        // a quote inside one and waits for the next character to tell a doubled quote from the
        // closing one.
        FieldStart,
        Unquoted,
        Quoted,
        AfterQuote,
    };
    Row row;
    QString field;
    State state = State::FieldStart;
    qint64 recordBytes = 0;
    // Only the first problem is kept; later ones in the same record are often its consequences.
    const auto addProblem = [&](const QString& problem) {
        if (row.problem.isEmpty())
            row.problem = problem;
    };

    while (!atEnd()) {
        // The allowance shrinks as the record grows. After 1048570 bytes it is 6, so an overlong
        // line returns at least 7 and takes the total past 1048576, which triggers the error below
        // without reading the rest.
        QByteArray bytes = readLine(kMaxRecordBytes - recordBytes);
        ++m_line;
        m_bytesRead += bytes.size();
        recordBytes += bytes.size();
        if (recordBytes > kMaxRecordBytes) {
            throw DataError(QStringLiteral("Line %1 of the CSV file: a record longer than %2 bytes; is a quote left "
                                           "open?")
                                .arg(row.line == 0 ? m_line : row.line)
                                .arg(kMaxRecordBytes));
        }
        if (m_line == 1 && m_encoding == Encoding::Utf8 && bytes.startsWith(kByteOrderMark))
            bytes.remove(0, kByteOrderMark.size());
        // LF goes before CR, so CR LF loses both bytes and a lone CR or LF loses its one.
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // Only between records. Inside quotes row.line is already set, so an empty line there
        // counts as part of the field.
        if (row.line == 0 && bytes.isEmpty()) {
            recordBytes = 0; // a line holding nothing
            continue;
        }
        if (row.line == 0)
            row.line = m_line;

        // Decoding line by line cannot split a character, since neither UTF-8 nor Big5 uses the CR
        // or LF byte inside a multi-byte character.
        const TextDecoder::Decoded decoded = m_decoder->decode(bytes);
        if (!decoded.valid) {
            addProblem(QStringLiteral("line %1 is not valid %2").arg(m_line).arg(encodingName(m_encoding)));
            noteInvalidLine(bytes);
        }
        for (const QChar c : decoded.text) {
            switch (state) {
            case State::FieldStart:
                if (c == u'"') {
                    state = State::Quoted;
                } else if (c == u',') {
                    row.fields << QString();
                } else {
                    field += c;
                    state = State::Unquoted;
                }
                break;
            case State::Unquoted:
                if (c == u',') {
                    row.fields << std::exchange(field, QString());
                    state = State::FieldStart;
                } else {
                    if (c == u'"')
                        addProblem(QStringLiteral("a quote inside a field that does not start with one"));
                    field += c;
                }
                break;
            case State::Quoted:
                if (c == u'"')
                    state = State::AfterQuote;
                else
                    field += c;
                break;
            // For "a""b" the second quote leads here, the third adds one quote to the field and
            // returns to Quoted, and the last ends the field as a"b.
            case State::AfterQuote:
                if (c == u'"') {
                    field += c;
                    state = State::Quoted;
                } else if (c == u',') {
                    row.fields << std::exchange(field, QString());
                    state = State::FieldStart;
                } else {
                    addProblem(QStringLiteral("text after the closing quote of a field"));
                    field += c;
                    state = State::Unquoted;
                }
                break;
            }
        }
        // The record goes on with the next physical line: a,"b followed by c",d gives the fields
        // a, b LF c, and d.
        if (state == State::Quoted) {
            field += u'\n';
            continue;
        }
        // Adds the last field even when it is empty, so "a," gives two fields.
        row.fields << field;
        return row;
    }
    if (row.line == 0)
        return std::nullopt;
    // The file ended inside quotes.
    addProblem(QStringLiteral("a quoted field is never closed"));
    row.fields << field;
    return row;
}

bool Reader::atEnd() const
{
    return m_position == m_buffer.size() && m_device.atEnd();
}

QByteArray Reader::readLine(qint64 allowance)
{
    QByteArray line;
    while (line.size() <= allowance && (m_position < m_buffer.size() || fill())) {
        const char* begin = m_buffer.constData() + m_position;
        const char* end = begin + std::min<qint64>(m_buffer.size() - m_position, allowance + 1 - line.size());
        // The search stops at the allowance, so a file without line breaks cannot fill the memory.
        const char* lineBreak = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
        const bool found = lineBreak != end;
        const char* taken = found ? lineBreak + 1 : end;
        // Copy the bytes and move the position before looking for an LF: that step may call
        // fill(), which overwrites the buffer.
        line.append(begin, taken - begin);
        m_position += taken - begin;
        if (!found)
            continue;
        // CR LF is one line break, even when its LF is in the next piece.
        if (*lineBreak == '\r' && (m_position < m_buffer.size() || fill()) && m_buffer.at(m_position) == '\n') {
            line.append('\n');
            ++m_position;
        }
        break;
    }
    return line;
}

bool Reader::fill()
{
    // Discards what the buffer held, so call it only once everything there is taken. At the end of
    // the device it leaves the buffer empty with the position at 0, as atEnd() expects.
    m_buffer.resize(kPieceBytes);
    const qint64 read = m_device.read(m_buffer.data(), kPieceBytes);
    if (read < 0)
        throw DataError(QStringLiteral("Cannot read the CSV file"), m_device.errorString());
    m_buffer.resize(read);
    m_position = 0;
    return read > 0;
}

void Reader::noteInvalidLine(QByteArrayView bytes)
{
    if (m_encoding != Encoding::Utf8)
        return;
    if (!m_big5)
        m_big5 = std::make_unique<TextDecoder>(iconvName(Encoding::Big5));
    ++m_invalidLines;
    // The line is tried as Big5 to feed readsAsBig5(): with three invalid lines of which two pass,
    // the answer is false.
    if (m_big5->decode(bytes).valid)
        ++m_big5Lines;
}

Writer::Writer(QIODevice& device, Cells cells)
    : m_device(device)
    , m_cells(cells)
{
    put(kByteOrderMark);
}

void Writer::write(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        QString field = fields.at(i);
        // The apostrophe goes in before quoting so that it lands inside the quotes: =A1,B1 is
        // written as "'=A1,B1".
        if (m_cells == Cells::ForSpreadsheets && looksLikeAFormula(field))
            field.prepend(u'\'');
        // A lone empty field is quoted, or the record would be a line holding nothing, which readers skip.
        if (needsQuotes(field) || (fields.size() == 1 && field.isEmpty())) {
            field.replace(u'"', QStringLiteral("\"\""));
            line += u'"' + field + u'"';
        } else {
            line += field;
        }
    }
    line += QStringLiteral("\r\n");
    put(line.toUtf8());
}

void Writer::put(const QByteArray& bytes)
{
    // A short write counts as a failure too, as the record would be cut off.
    if (m_device.write(bytes) != bytes.size())
        throw DataError(QStringLiteral("Cannot write the CSV file"), m_device.errorString());
}

} // namespace Csv
