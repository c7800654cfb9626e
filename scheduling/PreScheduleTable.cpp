/*
 * Empties the pre-schedule by running one delete through the caller's query component.
 */
#include "PreScheduleTable.h"

#include "Query.h"

void emptyPreSchedule(Query& query)
{
    query.close();
    query.clearSql();
    query.addLine(QStringLiteral("delete From Check_Schedule"));
    if (!query.isPrepared())
        query.prepare();
    query.execute();
}
