/*
 * Writes through one device pointer: a QSaveFile, or a plain QFile for an existing path that is
 * neither a regular file nor a directory. The constructor opens it, write() fills it and commit()
 * finishes it; failure() builds the exception when the device fails.
 */
#include "OutputFile.h"

#include "DiskSpace.h"

#include <QFileInfo>
#include <QSaveFile>

OutputFile::OutputFile(const QString& path)
    : m_path(path)
{
    const QFileInfo target(path);
    m_direct = target.exists() && !target.isFile() && !target.isDir();
    if (m_direct)
        m_file = std::make_unique<QFile>(path);
    else
        m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly))
        throw failure();
}

// Destroying a QSaveFile that was not committed discards what was written aside.
OutputFile::~OutputFile() = default;

void OutputFile::write(const std::function<void(QIODevice&)>& writing)
{
    try {
        writing(*m_file);
    } catch (const DataError&) {
        // The callback may report a failed write in its own words; the device's error state tells
        // that case from the others.
        if (m_file->error() != QFileDevice::NoError)
            throw failure();
        throw;
    }
}

void OutputFile::commit()
{
    if (m_direct) {
        // QFile's close() ignores errors of its own flush, so the buffered bytes go out first and
        // the outcome is kept.
        const bool flushed = m_file->flush();
        m_file->close();
        if (!flushed || m_file->error() != QFileDevice::NoError)
            throw failure();
        return;
    }
    if (!static_cast<QSaveFile&>(*m_file).commit())
        throw failure();
}

DataError OutputFile::failure() const
{
    const bool full = DiskSpace::isNearlyFull(m_path);
    return DataError(QStringLiteral("Cannot write the file \"%1\"").arg(m_path),
                     full ? QStringLiteral("the disk is full (%1)").arg(m_file->errorString()) : m_file->errorString(),
                     full ? DataError::Kind::DiskFull : DataError::Kind::General);
}
