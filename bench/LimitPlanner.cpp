#include "LimitPlanner.h"

#include "CalendarText.h"
#include "PgHandles.h"
#include "SqliteHandles.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_set>

namespace {

// Measured at plant scale: a memory map makes reading a year of the daily view three times as fast (its rows lie
// all over the table), and a page cache that holds the daily schedule's indexes halves the time of saving (the
// default cache spills changed pages mid-transaction). Elsewhere the defaults were as fast or faster. The product
// may tune its connections the same way.
constexpr const char* kMemoryMapped = "PRAGMA mmap_size = 1073741824";
constexpr const char* kLargePageCache = "PRAGMA cache_size = -262144";

struct Responsibility
{
    std::string member;
    std::string equipment;
    std::string kind;
    int frequency = 0;
    std::optional<int> latest; // Julian day of the latest dated result
};

std::string quoted(const Responsibility& duty)
{
    return duty.member + " / " + duty.equipment + " / " + duty.kind;
}

// Kind_Freq as a whole number of days, rounded to nearest with halves to even (nearbyint in the default mode);
// none for NULL or blank text. Throws for text that is not a number and for a number beyond an int.
int frequencyDays(const RawStatement& row, int column)
{
    double value = 0;
    if (row.type(column) == SQLITE_NULL)
        return 0;
    if (row.type(column) == SQLITE_INTEGER || row.type(column) == SQLITE_FLOAT) {
        value = row.real(column);
    } else {
        std::string_view text = row.text(column);
        const auto first = text.find_first_not_of(" \t\n\r\f\v");
        if (first == std::string_view::npos)
            return 0;
        text = text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1);
        if (text.size() > 1 && text.front() == '+')
            text.remove_prefix(1);
        // from_chars, unlike strtod, ignores the locale that QCoreApplication sets.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            value = std::numeric_limits<double>::quiet_NaN();
    }
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<int>::min() ||
        rounded > std::numeric_limits<int>::max()) {
        throw std::runtime_error("the frequency \"" + std::string(row.text(column)) +
                                 "\" is not a whole number of days");
    }
    return int(rounded);
}

// A map key that keeps the three texts apart whatever bytes they hold.
void appendKeyPart(std::string& key, std::string_view part)
{
    const auto size = std::uint32_t(part.size());
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(part);
}

std::string responsibilityKey(std::string_view member, std::string_view equipment, std::string_view kind)
{
    std::string key;
    key.reserve(member.size() + equipment.size() + kind.size() + 3 * sizeof(std::uint32_t));
    appendKeyPart(key, member);
    appendKeyPart(key, equipment);
    appendKeyPart(key, kind);
    return key;
}

// The selection's conditions, in the product's words; the values are bound from parameter 1 on.
std::string selectionConditions(const std::string& member, const std::string& equipment, const std::string& kind,
                                const char* memberColumn, const char* equipmentColumn, const char* kindColumn)
{
    std::string conditions;
    for (const auto& [value, column] :
         {std::pair{&member, memberColumn}, {&equipment, equipmentColumn}, std::pair{&kind, kindColumn}}) {
        if (!value->empty())
            conditions += std::string(" And ") + column + " = ? ";
    }
    return conditions;
}

// Returns the next parameter's index.
int bindSelection(RawStatement& statement, int first, const std::string& member, const std::string& equipment,
                  const std::string& kind)
{
    for (const std::string* value : {&member, &equipment, &kind}) {
        if (!value->empty())
            statement.bindText(first++, *value);
    }
    return first;
}

// The responsibilities in the product's order (its statement, so the same plan breaks ties the same way), each
// (member, equipment, kind) once: a repeated one would only repeat the rows of its first occurrence. Those whose
// kind has no positive frequency schedule nothing and are left out.
std::vector<Responsibility> readResponsibilities(RawSqlite& shared, const std::string& member,
                                                 const std::string& equipment, const std::string& kind)
{
    RawStatement rows(
        shared, "Select * From Check_Response,Check_Item,Check_Kind Where Response_EQMT=Item_ID "
                "AND Item_check=Kind_ID " +
                    selectionConditions(member, equipment, kind, "Response_MEMBER", "Response_EQMT", "Item_check") +
                    " ORDER BY Response_MEMBER,Response_EQMT ");
    bindSelection(rows, 1, member, equipment, kind);
    std::unordered_set<std::string> seen;
    std::vector<Responsibility> duties;
    while (rows.step()) {
        const int frequency = frequencyDays(rows, 5);
        if (frequency > 0 && seen.insert(responsibilityKey(rows.text(0), rows.text(1), rows.text(4))).second) {
            duties.push_back({std::string(rows.text(0)), std::string(rows.text(1)), std::string(rows.text(4)),
                              frequency, std::nullopt});
        }
    }
    return duties;
}

// The latest dated result of each responsibility: one look-up on the results index per responsibility (no table
// rows touched), every date form read in C. At plant scale this measured ~110 ms, against ~150 ms for one ordered
// pass over the whole index and ~300 ms for a GROUP BY max() over the YYYY-MM-DD form plus the other forms' rows;
// it also stays cheap for a narrow selection.
void readLatestResults(RawSqlite& shared, std::vector<Responsibility>& duties)
{
    RawStatement dates(shared, "SELECT Results_DATE FROM Check_Results WHERE Results_MEMBER = ? AND "
                               "Results_EQMT = ? AND Results_ITEM = ?");
    for (Responsibility& duty : duties) {
        dates.bindText(1, duty.member);
        dates.bindText(2, duty.equipment);
        dates.bindText(3, duty.kind);
        while (dates.step()) {
            const CalendarText::ReadDate date = CalendarText::read(dates.text(0));
            if (date.reading == CalendarText::Reading::NotADate) {
                throw std::runtime_error("a result of " + quoted(duty) + " has the date \"" +
                                         std::string(dates.text(0)) + "\", which is not a date");
            }
            if (date.reading == CalendarText::Reading::Date && (!duty.latest || date.julianDay > *duty.latest))
                duty.latest = date.julianDay;
        }
        dates.reset();
    }
}

// Appends rows to Check_Schedule, 64 to a statement: measured twice as fast as a statement per row, whose fixed
// cost outweighs the row's. Texts are bound without copying, so the responsibilities must outlive the writer.
class ScheduleWriter
{
public:
    explicit ScheduleWriter(RawSqlite& local)
        : m_local(local)
        , m_full(local, insertSql(kRowsPerStatement))
    {
    }

    void add(const Responsibility& duty, int julianDay)
    {
        Pending& row = m_pending[m_count++];
        row.duty = &duty;
        CalendarText::writeSlashed(julianDay, row.date.data());
        if (m_count == kRowsPerStatement)
            flush(m_full);
    }

    void finish()
    {
        if (m_count > 0) {
            RawStatement tail(m_local, insertSql(m_count));
            flush(tail);
        }
    }

private:
    static constexpr int kRowsPerStatement = 64;

    struct Pending
    {
        const Responsibility* duty = nullptr;
        std::array<char, CalendarText::kSlashedLength> date{};
    };

    static std::string insertSql(int rows)
    {
        std::string sql = "INSERT INTO Check_Schedule (Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE) VALUES ";
        for (int row = 0; row < rows; ++row)
            sql += row ? ", (?, ?, ?, ?)" : "(?, ?, ?, ?)";
        return sql;
    }

    void flush(RawStatement& insert)
    {
        for (int row = 0; row < m_count; ++row) {
            const Pending& pending = m_pending[row];
            insert.bindText(4 * row + 1, pending.duty->member);
            insert.bindText(4 * row + 2, pending.duty->equipment);
            insert.bindText(4 * row + 3, pending.duty->kind);
            insert.bindText(4 * row + 4, {pending.date.data(), pending.date.size()});
        }
        insert.step();
        insert.reset();
        m_count = 0;
    }

    RawSqlite& m_local;
    RawStatement m_full;
    std::array<Pending, kRowsPerStatement> m_pending;
    int m_count = 0;
};

} // namespace

namespace {

// Writes the due dates of the responsibilities between start and end (both inclusive) into an emptied
// Check_Schedule. No look-up of booked hours: they count only results of the same responsibility on the candidate
// day, and every candidate lies after its responsibility's latest dated result, so no candidate day has any hours.
int writeDueDates(const std::string& localPath, const std::vector<Responsibility>& duties, QDate start, QDate end)
{
    const int first = int(start.toJulianDay());
    const int last = int(end.toJulianDay());
    RawSqlite local(localPath, SQLITE_OPEN_READWRITE);
    local.execute("BEGIN IMMEDIATE; DELETE FROM Check_Schedule");
    ScheduleWriter writer(local);
    int written = 0;
    for (const Responsibility& duty : duties) {
        int candidate = first;
        if (duty.latest && *duty.latest + duty.frequency > first)
            candidate = *duty.latest + duty.frequency;
        for (; candidate <= last; candidate += duty.frequency) {
            writer.add(duty, candidate);
            ++written;
        }
    }
    writer.finish();
    local.execute("COMMIT");
    return written;
}

} // namespace

int limitPreSchedule(const std::string& sharedPath, const std::string& localPath, const std::string& member,
                     const std::string& equipment, const std::string& kind, QDate start, QDate end)
{
    RawSqlite shared(sharedPath, SQLITE_OPEN_READONLY);
    shared.execute("BEGIN");
    std::vector<Responsibility> duties = readResponsibilities(shared, member, equipment, kind);
    readLatestResults(shared, duties);
    shared.execute("COMMIT");
    return writeDueDates(localPath, duties, start, end);
}

int limitServerPreSchedule(RawPg& shared, const std::string& localPath, QDate start, QDate end)
{
    // One statement: the join in the product's order, with each responsibility's latest result from the server's
    // own grouping over the results index (a date column holds nothing but days).
    const PgResult rows = shared.execute(
        "SELECT r.Response_MEMBER, r.Response_EQMT, k.Kind_ID, k.Kind_Freq, l.latest "
        "FROM Check_Response r JOIN Check_Item i ON r.Response_EQMT = i.Item_ID "
        "JOIN Check_Kind k ON i.Item_check = k.Kind_ID "
        "LEFT JOIN (SELECT Results_MEMBER, Results_EQMT, Results_ITEM, max(Results_DATE) AS latest "
        "  FROM Check_Results GROUP BY 1, 2, 3) l "
        "ON l.Results_MEMBER = r.Response_MEMBER AND l.Results_EQMT = r.Response_EQMT AND l.Results_ITEM = k.Kind_ID "
        "ORDER BY r.Response_MEMBER, r.Response_EQMT");
    std::unordered_set<std::string> seen;
    std::vector<Responsibility> duties;
    for (int row = 0; row < rows.rows(); ++row) {
        double frequency = 0;
        const std::string_view text = rows.text(row, 3);
        if (rows.isNull(row, 3) || std::from_chars(text.data(), text.data() + text.size(), frequency).ec != std::errc())
            continue;
        const int days = int(std::nearbyint(frequency));
        if (days <= 0 ||
            !seen.insert(responsibilityKey(rows.text(row, 0), rows.text(row, 1), rows.text(row, 2))).second)
            continue;
        Responsibility duty{std::string(rows.text(row, 0)), std::string(rows.text(row, 1)),
                            std::string(rows.text(row, 2)), days, std::nullopt};
        if (!rows.isNull(row, 4))
            duty.latest = CalendarText::read(rows.text(row, 4)).julianDay;
        duties.push_back(std::move(duty));
    }
    return writeDueDates(localPath, duties, start, end);
}

QStringList scheduleRows(const QString& localPath)
{
    RawSqlite db(localPath.toStdString(), SQLITE_OPEN_READONLY);
    RawStatement rows(db, "SELECT Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE FROM Check_Schedule");
    QStringList all;
    while (rows.step()) {
        all << QString::fromStdString(std::string(rows.text(0)) + '|' + std::string(rows.text(1)) + '|' +
                                      std::string(rows.text(2)) + '|' + std::string(rows.text(3)));
    }
    all.sort();
    return all;
}

int limitSave(const std::string& sharedPath, const std::string& localPath)
{
    RawSqlite shared(sharedPath, SQLITE_OPEN_READWRITE);
    shared.execute(kLargePageCache);
    RawStatement attach(shared, "ATTACH DATABASE ? AS local");
    attach.bindText(1, localPath);
    attach.step();
    // One statement is one write transaction on the shared file only; its first step takes the write lock.
    // Each distinct schedule row the daily schedule does not hold; the engine reads the whole source before it
    // appends, so the check sees only rows that were there before.
    RawStatement copy(shared, "INSERT INTO main.Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE) "
                              "SELECT DISTINCT t.Temp_MEMBER, t.Temp_EQMT, t.Temp_ITEM, t.Temp_DATE "
                              "FROM local.Check_Schedule AS t "
                              "WHERE NOT EXISTS (SELECT 1 FROM main.Check_Daily AS d "
                              "  WHERE d.Daily_MEMBER = t.Temp_MEMBER AND d.Daily_EQMT = t.Temp_EQMT "
                              "  AND d.Daily_ITEM = t.Temp_ITEM AND d.Daily_DATE = t.Temp_DATE)");
    copy.step();
    const int appended = sqlite3_changes(shared.handle());
    shared.execute("DELETE FROM local.Check_Schedule");
    return appended;
}

int limitServerSave(RawPg& shared, const std::string& localPath)
{
    std::string rows;
    {
        RawSqlite local(localPath, SQLITE_OPEN_READONLY);
        RawStatement schedule(local, "SELECT Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE FROM Check_Schedule");
        while (schedule.step()) {
            for (int column = 0; column < 4; ++column) {
                appendCopyText(rows, schedule.text(column));
                rows += column < 3 ? '\t' : '\n';
            }
        }
    }
    // One transaction holding a lock that serialises savers; the rows go in through COPY and are appended by one
    // statement that skips what the daily schedule holds.
    shared.execute("BEGIN; SELECT pg_advisory_xact_lock(1); "
                   "CREATE TEMP TABLE incoming (m text, e text, k text, d text) ON COMMIT DROP");
    shared.copyStart("COPY incoming FROM STDIN");
    shared.copyData(rows);
    shared.copyEnd();
    const PgResult appended = shared.execute(
        "INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE) "
        "SELECT DISTINCT m, e, k, d FROM incoming AS t WHERE NOT EXISTS (SELECT 1 FROM Check_Daily AS d "
        "  WHERE d.Daily_MEMBER = t.m AND d.Daily_EQMT = t.e AND d.Daily_ITEM = t.k AND d.Daily_DATE = t.d)");
    const int count = std::atoi(PQcmdTuples(appended.get()));
    shared.execute("COMMIT");
    RawSqlite local(localPath, SQLITE_OPEN_READWRITE);
    local.execute("DELETE FROM Check_Schedule");
    return count;
}

std::vector<ScreenRow> limitServerFirstScreen(RawPg& shared, const std::string& member, const std::string& startText,
                                              const std::string& endText, int screenRows)
{
    const std::string limit = std::to_string(screenRows);
    // The member's rows of the range from the entry index, ordered by day; done is one indexed probe per row shown.
    const PgResult rows = shared.execute(
        "SELECT d.Daily_MEMBER, d.Daily_EQMT, d.Daily_ITEM, d.Daily_DATE, d.Daily_EQMT <> '' AND EXISTS (SELECT 1 "
        "  FROM Check_Results AS r WHERE r.Results_MEMBER = d.Daily_MEMBER AND r.Results_EQMT = d.Daily_EQMT "
        "  AND r.Results_ITEM = d.Daily_ITEM AND to_char(r.Results_DATE, 'YYYY/MM/DD') = d.Daily_DATE) "
        "FROM Check_Daily AS d WHERE d.Daily_DATE >= $1 AND d.Daily_DATE <= $2 AND d.Daily_MEMBER = $3 "
        "ORDER BY d.Daily_DATE, d.Daily_KEY LIMIT $4",
        {startText.c_str(), endText.c_str(), member.c_str(), limit.c_str()});
    std::vector<ScreenRow> screen;
    for (int row = 0; row < rows.rows(); ++row) {
        screen.push_back({{std::string(rows.text(row, 0)), std::string(rows.text(row, 1)),
                           std::string(rows.text(row, 2)), std::string(rows.text(row, 3))},
                          rows.text(row, 4) == "t"});
    }
    return screen;
}

namespace {

// calendar_day(text): the Julian day of a stored date, NULL for no date or text that is not a date.
void calendarDay(sqlite3_context* context, int, sqlite3_value** values)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const CalendarText::ReadDate date = CalendarText::read({text, std::size_t(sqlite3_value_bytes(values[0]))});
    if (date.reading == CalendarText::Reading::Date)
        sqlite3_result_int(context, date.julianDay);
    else
        sqlite3_result_null(context);
}

DailyEntry readEntry(const RawStatement& row)
{
    return {std::string(row.text(0)), std::string(row.text(1)), std::string(row.text(2)), std::string(row.text(3))};
}

} // namespace

std::vector<ScreenRow> limitDailyFirstScreen(const std::string& sharedPath, const std::string& member,
                                             const std::string& equipment, const std::string& kind,
                                             const std::string& startText, const std::string& endText, int screenRows)
{
    RawSqlite shared(sharedPath, SQLITE_OPEN_READONLY);
    if (sqlite3_create_function_v2(shared.handle(), "calendar_day", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, calendarDay, nullptr,
                                   nullptr, nullptr) != SQLITE_OK) {
        shared.fail("cannot add calendar_day");
    }
    // The range and order come from the date index; done is one indexed probe of the results per row shown.
    RawStatement rows(
        shared, "SELECT d.Daily_MEMBER, d.Daily_EQMT, d.Daily_ITEM, d.Daily_DATE, "
                "d.Daily_EQMT <> '' AND EXISTS (SELECT 1 FROM Check_Results AS r "
                "  WHERE r.Results_MEMBER = d.Daily_MEMBER AND r.Results_EQMT = d.Daily_EQMT "
                "  AND r.Results_ITEM = d.Daily_ITEM "
                "  AND calendar_day(r.Results_DATE) = calendar_day(d.Daily_DATE)) "
                "FROM Check_Daily AS d WHERE d.Daily_DATE >= ? AND d.Daily_DATE <= ? " +
                    selectionConditions(member, equipment, kind, "d.Daily_MEMBER", "d.Daily_EQMT", "d.Daily_ITEM") +
                    "ORDER BY d.Daily_DATE, d.rowid LIMIT ?");
    rows.bindText(1, startText);
    rows.bindText(2, endText);
    rows.bindInteger(bindSelection(rows, 3, member, equipment, kind), screenRows);
    std::vector<ScreenRow> screen;
    while (rows.step())
        screen.push_back({readEntry(rows), rows.integer(4) == 1});
    return screen;
}

WholeView limitReadWholeView(const std::string& sharedPath, const std::string& startText, const std::string& endText)
{
    RawSqlite shared(sharedPath, SQLITE_OPEN_READONLY);
    shared.execute(kMemoryMapped);
    RawStatement rows(shared, "SELECT Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE FROM Check_Daily "
                              "WHERE Daily_DATE >= ? AND Daily_DATE <= ? ORDER BY Daily_DATE, rowid");
    rows.bindText(1, startText);
    rows.bindText(2, endText);
    WholeView view;
    while (rows.step()) {
        // Every row's values are read, as the grid reads them while scrolling.
        view.last.member.assign(rows.text(0));
        view.last.equipment.assign(rows.text(1));
        view.last.kind.assign(rows.text(2));
        view.last.date.assign(rows.text(3));
        ++view.rows;
    }
    return view;
}

OverdueTotals limitOverdue(const std::string& sharedPath, QDate today)
{
    RawSqlite shared(sharedPath, SQLITE_OPEN_READONLY);
    shared.execute(kMemoryMapped);
    if (sqlite3_create_function_v2(shared.handle(), "calendar_day", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, calendarDay, nullptr,
                                   nullptr, nullptr) != SQLITE_OK) {
        shared.fail("cannot add calendar_day");
    }
    const int todayDay = int(today.toJulianDay());
    const std::string todayText = CalendarText::slashed(todayDay);
    std::vector<Responsibility> duties = readResponsibilities(shared, "", "", "");
    readLatestResults(shared, duties);
    std::unordered_set<std::string> planned;
    RawStatement firstPlanned(shared, "SELECT DISTINCT Daily_MEMBER, Daily_EQMT, Daily_ITEM FROM Check_Daily "
                                      "WHERE Daily_DATE >= ?");
    firstPlanned.bindText(1, todayText);
    while (firstPlanned.step())
        planned.insert(responsibilityKey(firstPlanned.text(0), firstPlanned.text(1), firstPlanned.text(2)));
    OverdueTotals totals;
    for (const Responsibility& duty : duties) {
        if (duty.latest && *duty.latest + duty.frequency >= todayDay)
            continue;
        ++totals.responsibilities;
        if (duty.latest)
            totals.daysOverdue += todayDay - (*duty.latest + duty.frequency);
        totals.planned += planned.count(responsibilityKey(duty.member, duty.equipment, duty.kind));
    }
    RawStatement missed(shared, "SELECT d.Daily_EQMT, d.Daily_DATE, EXISTS (SELECT 1 FROM Check_Results AS r "
                                "WHERE r.Results_MEMBER = d.Daily_MEMBER AND r.Results_EQMT = d.Daily_EQMT AND "
                                "r.Results_ITEM = d.Daily_ITEM AND calendar_day(r.Results_DATE) = "
                                "calendar_day(d.Daily_DATE)) FROM Check_Daily AS d WHERE d.Daily_DATE < ?");
    missed.bindText(1, todayText);
    while (missed.step()) {
        const CalendarText::ReadDate date = CalendarText::read(missed.text(1));
        if (date.reading != CalendarText::Reading::Date || date.julianDay >= todayDay || missed.text(0).empty() ||
            missed.integer(2) == 1) {
            continue;
        }
        ++totals.missed;
        totals.daysOverdue += todayDay - date.julianDay;
    }
    return totals;
}
