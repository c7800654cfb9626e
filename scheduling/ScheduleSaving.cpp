#include "ScheduleSaving.h"

#include "DataError.h"
#include "DataModule.h"
#include "PreScheduleTable.h"
#include "Transaction.h"

namespace {

// Appends the current pre-schedule row to the daily schedule unless it stands there; returns whether it did.
bool copyRow(const Record& source, Table& daily)
{
    const QString member = source.text(QStringLiteral("Temp_MEMBER"));
    const QString equipment = source.text(QStringLiteral("Temp_EQMT"));
    const QString kind = source.text(QStringLiteral("Temp_ITEM"));
    const QString date = source.text(QStringLiteral("Temp_DATE"));
    daily.open();
    daily.first();
    const bool present =
        daily.locate(QStringLiteral("Daily_MEMBER;Daily_EQMT;Daily_ITEM;Daily_DATE"), {member, equipment, kind, date});
    if (!present) {
        daily.append({{QStringLiteral("Daily_MEMBER"), member},
                      {QStringLiteral("Daily_EQMT"), equipment},
                      {QStringLiteral("Daily_ITEM"), kind},
                      {QStringLiteral("Daily_DATE"), date}});
    }
    daily.close();
    return !present;
}

int copyIntoDailySchedule(DataModule& data)
{
    Query& preSchedule = data.Query3;
    preSchedule.close();
    preSchedule.clearSql();
    preSchedule.addLine(QStringLiteral("Select * From Check_Schedule"));
    preSchedule.open();

    Transaction save(data.standard1, Database::Lock::Immediate, Transaction::Unfinished::RollBack);
    int appended = 0;
    for (preSchedule.first(); !preSchedule.atEnd(); preSchedule.next()) {
        if (copyRow(preSchedule.row(), data.Table7))
            ++appended;
    }
    save.commit();
    return appended;
}

} // namespace

int savePreSchedule(DataModule& data)
{
    int appended = 0;
    try {
        appended = copyIntoDailySchedule(data);
    } catch (const DataError& error) {
        data.Table7.close();
        throw DataError(QStringLiteral("Nothing was saved to the daily schedule; the pre-schedule is unchanged"),
                        error.message());
    }
    try {
        emptyPreSchedule(data.Query3);
    } catch (const DataError& error) {
        throw DataError(QStringLiteral("The pre-schedule was saved to the daily schedule but could not be emptied; "
                                       "saving again adds nothing twice"),
                        error.message());
    }
    data.Table5.open();
    data.Table5.close();
    return appended;
}
