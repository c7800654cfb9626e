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

std::optional<DailyQuery> dailyQueryOf(const TableFilter& filter)
{
    if (filter.size() < 2)
        return std::nullopt;
    DailyQuery query{{}, filter.at(0).value, filter.at(1).value};
    for (const FilterCondition& condition : filter.mid(2)) {
        if (condition.field == QLatin1String("Daily_MEMBER"))
            query.selection.member = condition.value;
        else if (condition.field == QLatin1String("Daily_EQMT"))
            query.selection.equipment = condition.value;
        else if (condition.field == QLatin1String("Daily_ITEM"))
            query.selection.kind = condition.value;
    }
    if (dailyFilter(query.selection, query.startText, query.endText) != filter)
        return std::nullopt;
    return query;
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
