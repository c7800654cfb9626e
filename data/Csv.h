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

// Reads a file a record at a time, holding no more than the record being read and a piece of the file. Line breaks
// are LF, CR LF or CR alone (as older spreadsheet programs write them), in any mix; one inside quotes reads as LF.
// Lines holding nothing are skipped.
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
    // Whether the lines read so far that are not valid UTF-8 are all valid Big5, so that the file is likely Big5
    // read as UTF-8; false when every line was valid.
    bool readsAsBig5() const { return m_invalidLines > 0 && m_big5Lines == m_invalidLines; }

    static constexpr qint64 kMaxRecordBytes = 1 << 20;

private:
    bool atEnd() const;
    // One physical line with its line break, or allowance + 1 bytes of it when it is longer. Throws DataError when
    // the device cannot be read.
    QByteArray readLine(qint64 allowance);
    // The next piece of the device into the buffer; false at its end.
    bool fill();
    void noteInvalidLine(QByteArrayView bytes);

    QIODevice& m_device;
    std::unique_ptr<TextDecoder> m_decoder;
    std::unique_ptr<TextDecoder> m_big5; // made when a line is not valid UTF-8
    Encoding m_encoding;
    QByteArray m_buffer; // read from the device, from m_position on not yet taken
    qsizetype m_position = 0;
    qint64 m_bytesRead = 0;
    qint64 m_line = 0;
    qint64 m_invalidLines = 0;
    qint64 m_big5Lines = 0;
};

// What a writer does with a text that a spreadsheet program would take for a formula (one that starts with "=",
// "+", "-", "@", a tab or a CR): anyone who can type into a table could otherwise plant a formula that runs when a
// colleague opens the file.
enum class Cells
{
    Exact,           // written as it is, so that the file reads back the same
    ForSpreadsheets, // written after a "'", which spreadsheet programs take for "show as text"
};

// Writes records in UTF-8 with CR LF line breaks, after a byte-order mark by which spreadsheet programs tell the
// encoding.
class Writer
{
public:
    // Writes the byte-order mark; throws DataError as write().
    explicit Writer(QIODevice& device, Cells cells = Cells::Exact);
    // Throws DataError when the device takes not every byte.
    void write(const QStringList& fields);

private:
    void put(const QByteArray& bytes);

    QIODevice& m_device;
    Cells m_cells;
};

} // namespace Csv
