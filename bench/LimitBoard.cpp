#include "LimitBoard.h"

#include "CalendarText.h"
#include "SqliteHandles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

struct Key
{
    std::string member;
    std::string equipment;
    std::string kind;

    bool operator<(const Key& other) const
    {
        return std::tie(member, equipment, kind) < std::tie(other.member, other.equipment, other.kind);
    }
};

std::int64_t milli(double hours)
{
    return std::llround(hours * 1000);
}

std::optional<double> hoursIn(const RawStatement& row, int column)
{
    if (row.type(column) == SQLITE_NULL)
        return std::nullopt;
    const std::string text(row.text(column));
    char* end = nullptr;
    const double hours = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(hours) || hours < 0)
        return std::nullopt;
    while (*end == ' ')
        ++end;
    return *end == '\0' ? std::optional(hours) : std::nullopt;
}

int dayOf(std::string_view text)
{
    const CalendarText::ReadDate date = CalendarText::read(text);
    return date.reading == CalendarText::Reading::Date ? date.julianDay : -1;
}

void sameDay(sqlite3_context* context, int, sqlite3_value** values)
{
    const auto* a = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const auto* b = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
    if (!a || !b) {
        sqlite3_result_int(context, 0);
        return;
    }
    const int day = dayOf(a);
    sqlite3_result_int(context, day >= 0 && day == dayOf(b));
}

} // namespace

BoardTotals limitBoard(const std::string& sharedPath, QDate from, QDate to, QDate today)
{
    RawSqlite shared(sharedPath, SQLITE_OPEN_READONLY);
    if (sqlite3_create_function_v2(shared.handle(), "same_day", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sameDay,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        shared.fail("cannot add same_day");
    }
    const std::string fromText = CalendarText::slashed(int(from.toJulianDay()));
    const std::string toText = CalendarText::slashed(int(to.toJulianDay()));
    const int first = int(from.toJulianDay());
    const int last = int(to.toJulianDay());
    const int todayDay = int(today.toJulianDay());

    std::unordered_map<std::string, std::int64_t> kindHours;
    {
        RawStatement exists(shared, "SELECT count(*) FROM sqlite_master WHERE name = 'Check_KindHours'");
        exists.step();
        if (exists.integer(0) > 0) {
            RawStatement kinds(shared, "SELECT Kind_ID, Hours FROM Check_KindHours");
            while (kinds.step())
                kindHours.emplace(std::string(kinds.text(0)), milli(kinds.real(1)));
        }
    }

    // Booked thousandths per inspector and day, and the rows waiting for their median.
    std::map<std::pair<std::string, int>, std::int64_t> booked;
    std::map<Key, std::vector<int>> pending;
    BoardTotals totals;
    RawStatement rows(shared, "SELECT d.Daily_MEMBER, d.Daily_EQMT, d.Daily_ITEM, d.Daily_DATE, EXISTS (SELECT 1 FROM "
                              "Check_Results AS r WHERE r.Results_MEMBER = d.Daily_MEMBER AND r.Results_EQMT = "
                              "d.Daily_EQMT AND r.Results_ITEM = d.Daily_ITEM AND same_day(r.Results_DATE, "
                              "d.Daily_DATE)) FROM Check_Daily AS d WHERE d.Daily_DATE >= ? AND d.Daily_DATE <= ?");
    rows.bindText(1, fromText);
    rows.bindText(2, toText);
    while (rows.step()) {
        const int day = dayOf(rows.text(3));
        if (day < first || day > last || rows.text(1).empty())
            continue;
        const bool done = rows.integer(4) == 1;
        ++totals.planned;
        totals.done += done;
        totals.late += !done && day < todayDay;
        std::string member(rows.text(0));
        booked.try_emplace({member, day}, 0);
        if (done)
            continue;
        const auto hours = kindHours.find(std::string(rows.text(2)));
        if (hours != kindHours.end())
            booked[{member, day}] += hours->second;
        else
            pending[Key{member, std::string(rows.text(1)), std::string(rows.text(2))}].push_back(day);
    }
    if (!pending.empty()) {
        RawStatement results(shared, "SELECT r.Results_MEMBER, r.Results_EQMT, r.Results_ITEM, r.Results_Workh FROM "
                                     "Check_Results AS r WHERE EXISTS (SELECT 1 FROM Check_Daily AS d WHERE "
                                     "d.Daily_MEMBER = r.Results_MEMBER AND d.Daily_EQMT = r.Results_EQMT AND "
                                     "d.Daily_ITEM = r.Results_ITEM AND d.Daily_DATE >= ? AND d.Daily_DATE <= ?)");
        results.bindText(1, fromText);
        results.bindText(2, toText);
        std::map<Key, std::vector<double>> hours;
        while (results.step()) {
            Key key{std::string(results.text(0)), std::string(results.text(1)), std::string(results.text(2))};
            if (pending.count(key) == 0)
                continue;
            if (const auto recorded = hoursIn(results, 3))
                hours[key].push_back(*recorded);
        }
        for (const auto& [key, days] : pending) {
            std::int64_t each = 1000;
            if (auto found = hours.find(key); found != hours.end()) {
                std::vector<double>& values = found->second;
                std::sort(values.begin(), values.end());
                const std::size_t middle = values.size() / 2;
                each = milli(values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2);
            }
            for (int day : days)
                booked[{key.member, day}] += each;
        }
    }
    RawStatement recorded(shared, "SELECT Results_MEMBER, Results_DATE, Results_Workh FROM Check_Results WHERE "
                                  "Results_DATE >= ? OR Results_DATE < '0'");
    const std::string fromIso = QDate::fromJulianDay(first).toString(Qt::ISODate).toStdString();
    recorded.bindText(1, fromIso);
    while (recorded.step()) {
        const int day = dayOf(recorded.text(1));
        if (day < first || day > last)
            continue;
        const auto hours = hoursIn(recorded, 2);
        if (!hours)
            continue;
        booked[{std::string(recorded.text(0)), day}] += milli(*hours);
    }
    for (const auto& [cell, milliHours] : booked)
        totals.bookedMilliHours += milliHours;
    return totals;
}
