/*
 * Moves the pre-schedule into the daily schedule in two steps: a copy within one transaction, then
 * the emptying of the pre-schedule. The copy may run up to three times when the server aborts it
 * for a conflict. Each step has its own error handling, because after a failed copy nothing is
 * saved, while after a failed emptying everything is.
 */
#include "ScheduleSaving.h"

#include "DataError.h"
#include "DataModule.h"
#include "PreScheduleTable.h"
#include "Transaction.h"

#include <QCoreApplication>

namespace {

constexpr int kRowsPerBatch = 1000;
// A server may abort a transaction that met another one; the whole save then runs again.
constexpr int kAttempts = 3;

int copyIntoDailySchedule(DataModule& data, int total, const SaveProgress& progress)
{
    // What the daily schedule's index of a large plant needs to stay in memory during one save.
    const Database::LargeCache cache(data.standard1, 64 * 1024);
    // An exception that leaves this function before the commit, a stop by the planner included,
    // undoes the batches already appended.
    Transaction save(data.standard1, Database::Access::Write, Transaction::Unfinished::RollBack);
    // Taken before the first row is read, so that the search for missing rows and their appending
    // both happen under the lock.
    data.standard1.lockFor(QLatin1String(kDailyScheduleLock));

    Query& preSchedule = data.Query3;
    preSchedule.close();
    preSchedule.clearSql();
    preSchedule.addLine(QStringLiteral("Select * From Check_Schedule"));

    // The batch is a flat list of values, row after row, so the pre-schedule's fields must match
    // these in number and order.
    const QStringList dailyFields = SchemaCatalog::entryOf(SchemaCatalog::kDaily).list();
    int appended = 0;
    int done = 0;
    QVariantList batch;
    const auto appendBatch = [&] {
        appended += data.Table7.appendMissingValues(dailyFields, batch);
        // Counts the rows handled, while appended counts only those the daily schedule lacked;
        // progress therefore reaches the total even when nothing new is added.
        done += int(batch.size() / dailyFields.size());
        batch.clear();
        if (progress && !progress(done, total))
            throw DataError(QCoreApplication::translate("ScheduleSaving", "Saving was stopped by the planner"), {},
                            DataError::Kind::Stopped);
    };
    const QStringList sourceFields = SchemaCatalog::entryOf(SchemaCatalog::kPreSchedule).list();
    QList<int> fields;
    // The rows are copied as the engine's text, each a batch at a time: memory stays bounded however many.
    preSchedule.forEachRowInPlace([&](const ResultRow& row) {
        // The column positions are looked up once, at the first row, and serve for the rest.
        if (fields.isEmpty())
            fields = row.columnsOf(sourceFields, preSchedule.name());
        for (const int field : fields)
            batch << QVariant(row.utf8(field).toByteArray());
        // The batch holds values, not rows, hence the multiplication: 2500 rows go out as 1000,
        // 1000 and, after the loop, 500.
        if (batch.size() >= kRowsPerBatch * dailyFields.size())
            appendBatch();
    });
    if (!batch.isEmpty())
        appendBatch();
    save.commit();
    return appended;
}

} // namespace

int savePreSchedule(DataModule& data, const SaveProgress& progress)
{
    int appended = 0;
    try {
        const int total = data.Table5.count();
        for (int attempt = 1;; ++attempt) {
            try {
                appended = copyIntoDailySchedule(data, total, progress);
                break;
            } catch (const DataError& error) {
                // Other errors, a stop included, end the save at once, and so does a conflict on
                // the third attempt. A new attempt copies from the first row, so progress starts
                // over.
                if (error.kind() != DataError::Kind::Serialization || attempt == kAttempts)
                    throw;
            }
        }
    } catch (const DataError& error) {
        throw DataError(QCoreApplication::translate("ScheduleSaving", "Nothing was saved to the daily schedule; the "
                                                                      "pre-schedule is unchanged."),
                        error);
    }
    // The copy is committed by now, so a failure here must not be reported as nothing saved.
    try {
        emptyPreSchedule(data.Query3);
    } catch (const DataError& error) {
        throw DataError(QCoreApplication::translate("ScheduleSaving", "The pre-schedule was saved to the daily "
                                                                      "schedule but could not be emptied; saving "
                                                                      "again adds nothing twice."),
                        error);
    }
    data.Table5.open();
    data.Table5.close();
    return appended;
}
