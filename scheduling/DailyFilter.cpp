/*
 * Translates between the planner's selection and the filter on the daily table, in both
 * directions, and puts such a filter into force.
 */
#include "DailyFilter.h"

#include "DataModule.h"

TableFilter dailyFilter(const Selection& selection, const QString& startText, const QString& endText)
{
    using Comparison = FilterCondition::Comparison;
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    // The two date conditions come first, whatever is selected; dailyQueryOf reads them by
    // position.
    TableFilter filter{{daily.date, Comparison::AtLeast, startText}, {daily.date, Comparison::AtMost, endText}};
    if (!selection.member.isEmpty())
        filter.append({daily.member, Comparison::Equal, selection.member});
    if (!selection.equipment.isEmpty())
        filter.append({daily.equipment, Comparison::Equal, selection.equipment});
    if (!selection.kind.isEmpty())
        filter.append({daily.kind, Comparison::Equal, selection.kind});
    return filter;
}

std::optional<DailyQuery> dailyQueryOf(const TableFilter& filter)
{
    if (filter.size() < 2)
        return std::nullopt;
    DailyQuery query{{}, filter.at(0).value, filter.at(1).value};
    const auto& daily = SchemaCatalog::entryOf(SchemaCatalog::kDaily);
    for (const FilterCondition& condition : filter.mid(2)) {
        if (condition.field == daily.member)
            query.selection.member = condition.value;
        else if (condition.field == daily.equipment)
            query.selection.equipment = condition.value;
        else if (condition.field == daily.kind)
            query.selection.kind = condition.value;
    }
    // Rebuilding the filter and comparing is the real test. A condition on another field, a
    // different comparison or order, or a member given twice yields a different filter, and so no
    // query.
    if (dailyFilter(query.selection, query.startText, query.endText) != filter)
        return std::nullopt;
    return query;
}

void applyDailyFilter(DataModule& data, const Selection& selection, const QString& startText, const QString& endText)
{
    // Posting comes first because it can throw; the filter has not been touched by then.
    data.DataSource6.post();
    Table& daily = data.Table6;
    daily.setFilter(dailyFilter(selection, startText, endText));
    daily.setFiltered(true);
    // Closed and opened again so that the rows shown are read under the new filter.
    daily.close();
    daily.open();
}
