/*
 * Writes a view's titles and rows as CSV, either to an open device or to a file. The file form
 * wraps the device form and decides by its outcome whether to commit the file, drop it or report
 * an error.
 */
#include "ViewExport.h"

#include "Csv.h"
#include "DataError.h"
#include "DiskSpace.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace {
// Progress is reported every so many rows: often enough for the bar, seldom enough to cost nothing.
constexpr int kRowsPerProgress = 256;
} // namespace

namespace ViewExport {

std::optional<qint64> writeCsv(ViewReader& rows, QIODevice& output, const ViewProgress& progress)
{
    Csv::Writer writer(output);
    writer.write(rows.titles());
    const int count = rows.rowCount();
    qint64 written = 0;
    for (int index = 0; index < count; ++index) {
        // With 600 rows progress is called at 0, 256 and 512; there is no closing call with the
        // full count.
        if (progress && index % kRowsPerProgress == 0 && !progress(index, count))
            return std::nullopt;
        // A row that is gone is skipped and not counted, so the result can be less than
        // rowCount().
        if (const std::optional<ViewRow> row = rows.row(index)) {
            writer.write(row->texts);
            ++written;
        }
    }
    return written;
}

std::optional<qint64> writeCsvFile(ViewReader& rows, const QString& path, const ViewProgress& progress)
{
    QSaveFile file(path);
    // Built at the moment of failure, so that it picks up the file's current error and the state
    // of the disk.
    const auto cannotWrite = [&] {
        const bool full = DiskSpace::isNearlyFull(path);
        return DataError(
            QCoreApplication::translate("ViewExport", "Cannot write the file \"%1\"").arg(path),
            full ? QCoreApplication::translate("ViewExport", "the disk is full (%1)").arg(file.errorString())
                 : file.errorString(),
            full ? DataError::Kind::DiskFull : DataError::Kind::General);
    };
    if (!file.open(QIODevice::WriteOnly))
        throw cannotWrite();
    std::optional<qint64> written;
    try {
        written = writeCsv(rows, file, progress);
    } catch (const DataError&) {
        // The error may come from reading the view or from writing the file. Only when the file
        // itself reports an error is it replaced by one naming the file.
        if (file.error() != QFileDevice::NoError)
            throw cannotWrite();
        throw;
    }
    if (!written) {
        file.cancelWriting();
        return std::nullopt;
    }
    // Until this succeeds the rows are not at the target path, so a failure here is a failed
    // export too.
    if (!file.commit())
        throw cannotWrite();
    return written;
}

} // namespace ViewExport
