#pragma once

#include <QStringList>
#include <memory>
#include <optional>

class QIODevice;
class TextDecoder;

// Comma-separated values as RFC 4180 has them: records on lines, fields separated by commas, a field in double
// quotes when it holds a comma, a quote (written twice) or a line break.
namespace Csv {

enum class Encoding
{
    Utf8, // a byte-order mark at the start is no part of the first field
    Big5,
};

struct Row
{
    QStringList fields;
    qint64 line = 0; // the file's physical line on which the record starts, from 1
    // Why the record cannot be trusted (bytes not valid in the encoding, a misplaced quote); empty when it can.
    QString problem;
};

// Reads a file a record at a time, holding no more than the record being read. Line breaks are LF or CR LF; one
// inside quotes reads as LF. Lines holding nothing are skipped.
class Reader
{
public:
    Reader(QIODevice& device, Encoding encoding);
    ~Reader();

    // The next record, or nothing after the last. A record with a problem is still returned, so that a caller can
    // report every bad record of a file. Throws DataError when the device cannot be read or a record runs past
    // kMaxRecordBytes (a quote left open).
    std::optional<Row> next();
    // How many bytes of the device have been read.
    qint64 bytesRead() const { return m_bytesRead; }

    static constexpr qint64 kMaxRecordBytes = 1 << 20;

private:
    // One physical line with its line break, or allowance + 1 bytes of it when it is longer: read in small pieces,
    // so that the allowance costs no memory until it is used. Throws DataError when nothing can be read.
    QByteArray readLine(qint64 allowance);

    QIODevice& m_device;
    std::unique_ptr<TextDecoder> m_decoder;
    Encoding m_encoding;
    qint64 m_bytesRead = 0;
    qint64 m_line = 0;
};

// Writes records in UTF-8 with CR LF line breaks, after a byte-order mark by which spreadsheet programs tell the
// encoding.
class Writer
{
public:
    // Writes the byte-order mark; throws DataError as write().
    explicit Writer(QIODevice& device);
    // Throws DataError when the device takes not every byte.
    void write(const QStringList& fields);

private:
    void put(const QByteArray& bytes);

    QIODevice& m_device;
};

} // namespace Csv
