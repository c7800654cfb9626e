#include "DailyFilter.h"

#include "DataModule.h"

TableFilter dailyFilter(const Selection& selection, const QString& startText, const QString& endText)
{
    using Comparison = FilterCondition::Comparison;
    TableFilter filter{{QStringLiteral("Daily_DATE"), Comparison::AtLeast, startText},
                       {QStringLiteral("Daily_DATE"), Comparison::AtMost, endText}};
    if (!selection.member.isEmpty())
        filter.append({QStringLiteral("Daily_MEMBER"), Comparison::Equal, selection.member});
    if (!selection.equipment.isEmpty())
        filter.append({QStringLiteral("Daily_EQMT"), Comparison::Equal, selection.equipment});
    if (!selection.kind.isEmpty())
        filter.append({QStringLiteral("Daily_ITEM"), Comparison::Equal, selection.kind});
    return filter;
}

void applyDailyFilter(DataModule& data, const Selection& selection, const QString& startText, const QString& endText)
{
    data.DataSource6.post();
    Table& daily = data.Table6;
    daily.setFilter(dailyFilter(selection, startText, endText));
    daily.setFiltered(true);
    daily.close();
    daily.open();
}
