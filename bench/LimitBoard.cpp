/*
 * Computes the planning board's totals for a span of days straight from the tables, once for a
 * SQLite file and once for a PostgreSQL server. Both functions feed a Tally in the same order:
 * hours per kind, daily rows, the history of rows still pending, and the results recorded in the
 * span. That order matters, because a daily row looks up its kind's hours as it arrives, and
 * history is kept only for rows already pending. totals() comes last and books the pending rows by
 * their medians.
 */
#include "LimitBoard.h"

#include "CalendarText.h"
#include "PgHandles.h"
#include "SqliteHandles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// Identifies an inspection whatever its day, so that the pending days and the past hours of the
// same one meet under equal keys.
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

// Hours are summed as whole thousandths, so the total does not depend on the order in which rows
// arrive: 1.25 hours is 1250.
std::int64_t milli(double hours)
{
    return std::llround(hours * 1000);
}

// The whole text must be a number, apart from blanks around it: "1.5 " gives 1.5, while "",
// "1.5h", "-1", "inf" and "nan" give nothing.
std::optional<double> hoursIn(const std::string& text)
{
    char* end = nullptr;
    const double hours = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(hours) || hours < 0)
        return std::nullopt;
    while (*end == ' ')
        ++end;
    return *end == '\0' ? std::optional(hours) : std::nullopt;
}

// Read as text rather than as a number, because SQLite would turn a text that is no number into 0
// instead of reporting it.
std::optional<double> hoursIn(const RawStatement& row, int column)
{
    return row.type(column) == SQLITE_NULL ? std::nullopt : hoursIn(std::string(row.text(column)));
}

std::optional<double> hoursIn(const PgResult& rows, int row, int column)
{
    return rows.isNull(row, column) ? std::nullopt : hoursIn(std::string(rows.text(row, column)));
}

// Blank and unreadable texts both give -1, which cannot be mistaken for a date: the days read()
// accepts have positive numbers.
int dayOf(std::string_view text)
{
    const CalendarText::ReadDate date = CalendarText::read(text);
    return date.reading == CalendarText::Reading::Date ? date.julianDay : -1;
}

// The SQL function same_day(a, b) gives 1 when both texts name one calendar day, however they are
// written: "2024-3-1" matches "2024/03/01 08:30". A null or unreadable text gives 0, so two
// unreadable texts do not match each other.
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

// The figures as the rows of each engine's statements come in: the span's daily rows with whether each is done, the
// results of the inspections still pending (for their medians), and the results recorded in the span.
class Tally
{
public:
    Tally(QDate from, QDate to, QDate today)
        : m_first(int(from.toJulianDay()))
        , m_last(int(to.toJulianDay()))
        , m_today(int(today.toJulianDay()))
    {
    }

    // emplace keeps the first hours given for a kind and ignores a repeat.
    void kindHours(std::string_view kind, double hours) { m_kindHours.emplace(std::string(kind), milli(hours)); }

    void daily(std::string_view member, std::string_view equipment, std::string_view kind, std::string_view date,
               bool done)
    {
        const int day = dayOf(date);
        // An unreadable date arrives as -1 and is dropped as lying before the span. Rows without
        // equipment are not counted either.
        if (day < m_first || day > m_last || equipment.empty())
            return;
        ++m_totals.planned;
        m_totals.done += done;
        // A row is late only when its day is over: one planned for today and not done is not late
        // yet.
        m_totals.late += !done && day < m_today;
        std::string inspector(member);
        m_booked.try_emplace({inspector, day}, 0);
        // A done row books no planned hours, since the hours of its result come in through
        // recorded().
        if (done)
            return;
        // Hours set for the kind are booked at once. Otherwise the day waits under the
        // inspection's key until totals() can work out a median.
        const auto hours = m_kindHours.find(std::string(kind));
        if (hours != m_kindHours.end())
            m_booked[{inspector, day}] += hours->second;
        else
            m_pending[Key{inspector, std::string(equipment), std::string(kind)}].push_back(day);
    }

    bool hasPending() const { return !m_pending.empty(); }

    void history(std::string_view member, std::string_view equipment, std::string_view kind,
                 std::optional<double> hours)
    {
        Key key{std::string(member), std::string(equipment), std::string(kind)};
        // Results of inspections that are not pending are dropped, as no median is needed for
        // them; this is why the daily rows must have been read before.
        if (hours && m_pending.count(key) > 0)
            m_history[key].push_back(*hours);
    }

    // Books hours worked on the day of the result, whether or not a daily row had planned them.
    // Results without usable hours add nothing.
    void recorded(std::string_view member, std::string_view date, std::optional<double> hours)
    {
        const int day = dayOf(date);
        if (day < m_first || day > m_last || !hours)
            return;
        m_booked[{std::string(member), day}] += milli(*hours);
    }

    BoardTotals totals()
    {
        for (const auto& [key, days] : m_pending) {
            // An inspection with no usable history counts as one hour, which is 1000 thousandths.
            std::int64_t each = 1000;
            if (auto found = m_history.find(key); found != m_history.end()) {
                std::vector<double>& values = found->second;
                std::sort(values.begin(), values.end());
                // values is not empty here, because history() makes an entry only when it adds a
                // value. The hours 1, 2 and 4 give 2000 thousandths; 1, 2, 3 and 4 give the mean
                // of the middle two, 2500.
                const std::size_t middle = values.size() / 2;
                each = milli(values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2);
            }
            // Each waiting day gets the full median, so two pending days at 1.5 hours add 3000.
            for (int day : days)
                m_booked[{key.member, day}] += each;
        }
        // The pending days are now in m_booked, so clearing them keeps a second call from booking
        // them again. The sum below goes into a copy for the same reason.
        m_pending.clear();
        BoardTotals totals = m_totals;
        for (const auto& [cell, milliHours] : m_booked)
            totals.bookedMilliHours += milliHours;
        return totals;
    }

private:
    int m_first;
    int m_last;
    int m_today;
    std::unordered_map<std::string, std::int64_t> m_kindHours;
    // Booked thousandths per inspector and day, and the rows waiting for their median.
    std::map<std::pair<std::string, int>, std::int64_t> m_booked;
    std::map<Key, std::vector<int>> m_pending;
    std::map<Key, std::vector<double>> m_history;
    BoardTotals m_totals;
};

} // namespace

BoardTotals limitBoard(const std::string& sharedPath, QDate from, QDate to, QDate today)
{
    RawSqlite shared(sharedPath, SQLITE_OPEN_READONLY);
    // Must be registered before the statement that uses same_day is prepared, or SQLite would not
    // know the function.
    if (sqlite3_create_function_v2(shared.handle(), "same_day", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sameDay,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        shared.fail("cannot add same_day");
    }
    const std::string fromText = CalendarText::slashed(int(from.toJulianDay()));
    const std::string toText = CalendarText::slashed(int(to.toJulianDay()));
    Tally tally(from, to, today);
    {
        // The table of hours per kind may be absent, and preparing a select on it would then fail,
        // so the schema is asked first.
        RawStatement exists(shared, "SELECT count(*) FROM sqlite_master WHERE name = 'Check_KindHours'");
        exists.step();
        if (exists.integer(0) > 0) {
            RawStatement kinds(shared, "SELECT Kind_ID, Hours FROM Check_KindHours");
            while (kinds.step())
                tally.kindHours(kinds.text(0), kinds.real(1));
        }
    }
    // The bounds compare as text, which follows the calendar for zero-padded "YYYY/MM/DD"; daily()
    // checks the day itself again.
    RawStatement rows(shared, "SELECT d.Daily_MEMBER, d.Daily_EQMT, d.Daily_ITEM, d.Daily_DATE, EXISTS (SELECT 1 FROM "
                              "Check_Results AS r WHERE r.Results_MEMBER = d.Daily_MEMBER AND r.Results_EQMT = "
                              "d.Daily_EQMT AND r.Results_ITEM = d.Daily_ITEM AND same_day(r.Results_DATE, "
                              "d.Daily_DATE)) FROM Check_Daily AS d WHERE d.Daily_DATE >= ? AND d.Daily_DATE <= ?");
    rows.bindText(1, fromText);
    rows.bindText(2, toText);
    while (rows.step())
        tally.daily(rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.integer(4) == 1);
    if (tally.hasPending()) {
        // Takes results of any date, since the median rests on the whole history. EXISTS brings
        // each result once, however many daily rows match it.
        RawStatement results(shared, "SELECT r.Results_MEMBER, r.Results_EQMT, r.Results_ITEM, r.Results_Workh FROM "
                                     "Check_Results AS r WHERE EXISTS (SELECT 1 FROM Check_Daily AS d WHERE "
                                     "d.Daily_MEMBER = r.Results_MEMBER AND d.Daily_EQMT = r.Results_EQMT AND "
                                     "d.Daily_ITEM = r.Results_ITEM AND d.Daily_DATE >= ? AND d.Daily_DATE <= ?)");
        results.bindText(1, fromText);
        results.bindText(2, toText);
        while (results.step())
            tally.history(results.text(0), results.text(1), results.text(2), hoursIn(results, 3));
    }
    // A wide net that recorded() narrows by the real day. There is no upper bound because "/"
    // sorts after "-": "2024/03/05" would fall beyond "2024-03-31". Texts below '0' are included
    // because a leading blank sorts there, and read() trims it.
    RawStatement recorded(shared, "SELECT Results_MEMBER, Results_DATE, Results_Workh FROM Check_Results WHERE "
                                  "Results_DATE >= ? OR Results_DATE < '0'");
    const std::string fromIso = from.toString(Qt::ISODate).toStdString();
    recorded.bindText(1, fromIso);
    while (recorded.step())
        tally.recorded(recorded.text(0), recorded.text(1), hoursIn(recorded, 2));
    return tally.totals();
}

BoardTotals limitServerBoard(RawPg& shared, QDate from, QDate to, QDate today)
{
    const std::string fromText = CalendarText::slashed(int(from.toJulianDay()));
    const std::string toText = CalendarText::slashed(int(to.toJulianDay()));
    const std::string fromIso = from.toString(Qt::ISODate).toStdString();
    const std::string toIso = to.toString(Qt::ISODate).toStdString();
    Tally tally(from, to, today);
    // One snapshot, as the product reads the board.
    shared.execute("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    // to_regclass gives null for a missing table, where a select would fail and abort the
    // transaction. The name is in lower case because PostgreSQL folds unquoted names.
    if (shared.execute("SELECT to_regclass('check_kindhours') IS NOT NULL").text(0, 0) == "t") {
        const PgResult kinds = shared.execute("SELECT Kind_ID, Hours FROM Check_KindHours");
        for (int row = 0; row < kinds.rows(); ++row) {
            // A kind whose hours are null or unusable is left out, so its pending rows fall back
            // on the median.
            if (const auto hours = hoursIn(kinds, row, 1))
                tally.kindHours(kinds.text(row, 0), *hours);
        }
    }
    // The date text of a daily row against the date of a result: the server's own text of the result's day.
    const PgResult rows = shared.execute(
        "SELECT d.Daily_MEMBER, d.Daily_EQMT, d.Daily_ITEM, d.Daily_DATE, EXISTS (SELECT 1 FROM Check_Results AS r "
        "WHERE r.Results_MEMBER = d.Daily_MEMBER AND r.Results_EQMT = d.Daily_EQMT AND r.Results_ITEM = d.Daily_ITEM "
        "AND to_char(r.Results_DATE, 'YYYY/MM/DD') = d.Daily_DATE) FROM Check_Daily AS d "
        "WHERE d.Daily_DATE >= $1 AND d.Daily_DATE <= $2",
        {fromText.c_str(), toText.c_str()});
    for (int row = 0; row < rows.rows(); ++row) {
        // The server sends a boolean as the text "t" or "f".
        tally.daily(rows.text(row, 0), rows.text(row, 1), rows.text(row, 2), rows.text(row, 3),
                    rows.text(row, 4) == "t");
    }
    // With nothing pending, history() would drop every row, so the query is spared.
    if (tally.hasPending()) {
        const PgResult results = shared.execute(
            "SELECT r.Results_MEMBER, r.Results_EQMT, r.Results_ITEM, r.Results_Workh FROM Check_Results AS r "
            "WHERE EXISTS (SELECT 1 FROM Check_Daily AS d WHERE d.Daily_MEMBER = r.Results_MEMBER AND d.Daily_EQMT = "
            "r.Results_EQMT AND d.Daily_ITEM = r.Results_ITEM AND d.Daily_DATE >= $1 AND d.Daily_DATE <= $2)",
            {fromText.c_str(), toText.c_str()});
        for (int row = 0; row < results.rows(); ++row)
            tally.history(results.text(row, 0), results.text(row, 1), results.text(row, 2), hoursIn(results, row, 3));
    }
    // The server compares real dates here, so both ends of the span can be set in the statement,
    // unlike with SQLite's texts.
    const PgResult recorded = shared.execute("SELECT Results_MEMBER, Results_DATE, Results_Workh FROM Check_Results "
                                             "WHERE Results_DATE >= $1 AND Results_DATE <= $2",
                                             {fromIso.c_str(), toIso.c_str()});
    for (int row = 0; row < recorded.rows(); ++row)
        tally.recorded(recorded.text(row, 0), recorded.text(row, 1), hoursIn(recorded, row, 2));
    // Ends the snapshot only after the last read; the totals need nothing more from the server.
    shared.execute("COMMIT");
    return tally.totals();
}
