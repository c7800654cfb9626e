#include "ViewExport.h"

#include "Csv.h"
#include "OutputFile.h"

namespace {
// Progress is reported every so many rows: often enough for the bar, seldom enough to cost nothing.
constexpr int kRowsPerProgress = 256;
} // namespace

namespace ViewExport {

std::optional<qint64> writeCsv(ViewReader& rows, QIODevice& output, const ViewProgress& progress)
{
    // Made for people and spreadsheet programs, not for reading back: a text that a spreadsheet would run as a
    // formula is shown as text.
    Csv::Writer writer(output, Csv::Cells::ForSpreadsheets);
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
    OutputFile file(path);
    std::optional<qint64> written;
    file.write([&](QIODevice& device) { written = writeCsv(rows, device, progress); });
    if (written)
        file.commit();
    return written;
}

} // namespace ViewExport
