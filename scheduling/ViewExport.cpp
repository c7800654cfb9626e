#include "ViewExport.h"

#include "Csv.h"
#include "DataError.h"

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
        if (progress && index % kRowsPerProgress == 0 && !progress(index, count))
            return std::nullopt;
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
    if (!file.open(QIODevice::WriteOnly))
        throw DataError(QStringLiteral("Cannot write the file \"%1\"").arg(path), file.errorString());
    const std::optional<qint64> written = writeCsv(rows, file, progress);
    if (!written) {
        file.cancelWriting();
        return std::nullopt;
    }
    if (!file.commit())
        throw DataError(QStringLiteral("Cannot write the file \"%1\"").arg(path), file.errorString());
    return written;
}

} // namespace ViewExport
