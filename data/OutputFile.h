#pragma once

#include "DataError.h"

#include <QString>
#include <functional>
#include <memory>

class QFileDevice;
class QIODevice;

// A file being written for the user, in its place only once it is whole. A regular file, or a new one, is written
// aside and renamed over the old one on commit(), so that a failed or stopped write leaves the file as it was. A path
// naming anything else (a named pipe, a terminal, /dev/stdout) is written straight into: renaming would put a file in
// its place and leave its reader with nothing. Every failure is a DataError naming the file and its cause, of kind
// DiskFull when its disk is full.
class OutputFile
{
public:
    // Throws DataError when the file cannot be opened for writing.
    explicit OutputFile(const QString& path);
    // A file never committed is dropped, the old one left as it was.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Runs writing into the file. When it throws after a write to the file failed, the DataError thrown on is the
    // file's own, naming it and why; other failures pass unchanged.
    void write(const std::function<void(QIODevice& device)>& writing);
    // Puts the file in its place. Throws DataError as the constructor.
    void commit();

private:
    DataError failure() const;

    QString m_path;
    std::unique_ptr<QFileDevice> m_file;
    bool m_direct = false; // written in place, not aside
};
