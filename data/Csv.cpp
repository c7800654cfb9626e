#include "Csv.h"

#include "DataError.h"
#include "TextDecoder.h"

#include <QIODevice>
#include <algorithm>

namespace {

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

const char* iconvName(Csv::Encoding encoding)
{
    return encoding == Csv::Encoding::Big5 ? "BIG5" : "UTF-8";
}

QString encodingName(Csv::Encoding encoding)
{
    return encoding == Csv::Encoding::Big5 ? QStringLiteral("Big5") : QStringLiteral("UTF-8");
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
        FieldStart,
        Unquoted,
        Quoted,
        AfterQuote,
    };
    Row row;
    QString field;
    State state = State::FieldStart;
    qint64 recordBytes = 0;
    const auto addProblem = [&](const QString& problem) {
        if (row.problem.isEmpty())
            row.problem = problem;
    };

    while (!m_device.atEnd()) {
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
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (row.line == 0 && bytes.isEmpty()) {
            recordBytes = 0; // a line holding nothing
            continue;
        }
        if (row.line == 0)
            row.line = m_line;

        const TextDecoder::Decoded decoded = m_decoder->decode(bytes);
        if (!decoded.valid)
            addProblem(QStringLiteral("line %1 is not valid %2").arg(m_line).arg(encodingName(m_encoding)));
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
        if (state == State::Quoted) {
            field += u'\n';
            continue;
        }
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

QByteArray Reader::readLine(qint64 allowance)
{
    QByteArray line;
    char piece[4096];
    while (line.size() <= allowance) {
        // readLine(data, n) reads at most n - 1 bytes.
        const qint64 read = m_device.readLine(piece, std::min<qint64>(sizeof piece, allowance - line.size() + 2));
        if (read <= 0) {
            if (line.isEmpty())
                throw DataError(QStringLiteral("Cannot read the CSV file"), m_device.errorString());
            break;
        }
        line.append(piece, read);
        if (line.endsWith('\n'))
            break;
    }
    return line;
}

Writer::Writer(QIODevice& device)
    : m_device(device)
{
    put(kByteOrderMark);
}

void Writer::write(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        const QString& field = fields.at(i);
        // A lone empty field is quoted, or the record would be a line holding nothing, which readers skip.
        if (needsQuotes(field) || (fields.size() == 1 && field.isEmpty())) {
            QString quoted = field;
            quoted.replace(u'"', QStringLiteral("\"\""));
            line += u'"' + quoted + u'"';
        } else {
            line += field;
        }
    }
    line += QStringLiteral("\r\n");
    put(line.toUtf8());
}

void Writer::put(const QByteArray& bytes)
{
    if (m_device.write(bytes) != bytes.size())
        throw DataError(QStringLiteral("Cannot write the CSV file"), m_device.errorString());
}

} // namespace Csv
