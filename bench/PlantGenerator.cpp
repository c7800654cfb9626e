/*
 * Generates a repeatable inspection plant for benchmarks, either into a SQLite file or onto a
 * PostgreSQL server, and fills a local pre-schedule from a finished one. Both generators create
 * empty tables first and then pass a sink to writeWholePlant, which plans names and
 * responsibilities, draws results, and sends every row through PlantSink::row. One seeded
 * generator feeds all the draws in a fixed order, so the same scale and seed give the same rows
 * whichever sink takes them. Adding, removing or moving a draw changes everything drawn after it.
 * On the server the caller must end the last COPY with finish() before committing. fillPreSchedule
 * needs a shared file that already holds responsibilities and daily rows.
 */
#include "PlantGenerator.h"

#include "CalendarText.h"
#include "Database.h"
#include "PgHandles.h"
#include "SqliteHandles.h"

#include <QFile>
#include <QThread>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

namespace {

constexpr int kPastDays = 3 * 365;
constexpr int kFutureDays = 365;

// Usual inspection intervals from weekly to yearly; a plant with fewer kinds takes an even spread of them.
constexpr int kFrequencies[] = {7, 10, 14, 21, 28, 30, 42, 45, 60, 75, 90, 91, 120, 150, 180, 182, 240, 270, 300, 365};
constexpr int kFrequencyCount = int(std::size(kFrequencies));

// The std distributions differ between standard libraries; these draw the same numbers everywhere for a seed.
class SeededRandom
{
public:
    explicit SeededRandom(unsigned seed)
        : m_engine(seed)
    {
    }

    // Uniform in [0, count), by rejection so that no value is favoured.
    int below(int count)
    {
        // The engine yields 32-bit values, so there are 2^32 of them. The limit is the largest
        // multiple of count within that range, and anything at or above it is drawn again. For
        // count 10 the limit is 4294967290, so only the top six values are rejected. The count
        // must be positive, as it is used as a divisor.
        const std::uint64_t range = std::uint64_t(1) << 32;
        const std::uint64_t limit = range - range % std::uint64_t(count);
        for (;;) {
            const std::uint64_t value = m_engine();
            if (value < limit)
                return int(value % std::uint64_t(count));
        }
    }

    template <typename T> void shuffle(std::vector<T>& values)
    {
        // Works from the back: each position swaps with one at or before it, and since below(i)
        // can return i - 1 an element may stay where it is. Empty and single-element lists use up
        // no draw.
        for (int i = int(values.size()); i > 1; --i)
            std::swap(values[i - 1], values[below(i)]);
    }

private:
    std::mt19937 m_engine;
};

using Frequency = std::variant<std::monostate, std::int64_t, const char*>; // NULL, a number, a text as typed

struct Kind
{
    std::string id;
    // A text frequency is a bare pointer that is not owned here; the ones in use point to string
    // literals, which outlive every plant.
    Frequency frequency;
};

// One responsibility: indices into the plant's name lists.
struct Duty
{
    int member = 0;
    int equipment = 0;
    int kind = 0;
};

struct Plant
{
    std::vector<std::string> members;
    std::vector<std::string> equipment;
    std::vector<Kind> kinds;
    std::vector<std::array<std::string, 2>> responses; // member, equipment
    std::vector<std::array<std::string, 2>> items;     // equipment, kind
    std::vector<Duty> duties;                          // the ordinary ones, which get results and daily rows
};

// A planned inspection: duty is an index into Plant::duties, and day is a Julian day number that
// becomes text only when the row is written.
struct Result
{
    int duty = 0;
    int day = 0;
    double hours = 0;
};

// The awkward rows. The members, equipment and kinds are extra to the scale's counts; the join, result and daily
// rows count towards it.
const char* const kOddMembers[] = {"m0001", "O'Brien", "檢查員甲"};
const char* const kOddEquipment[] = {"eq-00001", "EQ-'7", "設備-甲一"};
// Frequencies that are not plain positive whole numbers: fractions held as text, NULL, a blank,
// zero and a negative number. The blank and the NULL stay distinct all the way to the table.
const std::pair<const char*, Frequency> kOddKinds[] = {
    {"K7.5", "7.5"},
    {"K6.5", "6.5"},
    {"KNULL", std::monostate{}},
    {"KBLANK", ""},
    {"KZERO", std::int64_t(0)},
    {"KNEG", std::int64_t(-14)},
};
// The twin's equipment has its item twice; O'Brien is entered twice as responsible for his equipment.
const std::array<const char*, 2> kOddResponses[] = {
    {"m0001", "eq-00001"}, {"O'Brien", "EQ-'7"}, {"O'Brien", "EQ-'7"}, {"檢查員甲", "設備-甲一"}};
// K01 and K02 are not among the odd kinds: they are the first two ordinary ones, which exist
// because planPlant refuses fewer than two kinds.
const std::array<const char*, 2> kOddItems[] = {
    {"eq-00001", "K01"}, {"eq-00001", "K01"}, {"eq-00001", "K7.5"}, {"EQ-'7", "K02"},       {"EQ-'7", "K6.5"},
    {"EQ-'7", "KNULL"},  {"EQ-'7", "KBLANK"}, {"設備-甲一", "K01"}, {"設備-甲一", "KZERO"}, {"設備-甲一", "KNEG"},
};

// The date is stored exactly as typed here, so the different spellings, blanks and spaces reach
// the table unchanged.
struct OddResult
{
    const char* member;
    const char* equipment;
    const char* kind;
    const char* date; // nullptr for NULL
    double hours;
};

const OddResult kOddResults[] = {
    // The latest result has a time; a later-sorting text is an earlier day; no-date rows are ignored.
    {"m0001", "eq-00001", "K01", "2026/11/03", 2},
    {"m0001", "eq-00001", "K01", "2026-11-10 00:00:00", 3},
    {"m0001", "eq-00001", "K01", "2026-11-28T09:30", 1.5},
    {"m0001", "eq-00001", "K01", "2026/8/7", 2},
    {"m0001", "eq-00001", "K01", nullptr, 1},
    {"m0001", "eq-00001", "K01", "", 1},
    {"m0001", "eq-00001", "K7.5", "2026/11/9", 1},
    // Forms of one day adding up to 31.5 hours (counts as 32), and of another to 30.5 (counts as 30).
    {"O'Brien", "EQ-'7", "K02", "2026-11-02", 4},
    {"O'Brien", "EQ-'7", "K02", "2026/10/30", 2},
    {"O'Brien", "EQ-'7", "K02", "2026-9-15", 2},
    {"O'Brien", "EQ-'7", "K02", "2027/01/12", 12},
    {"O'Brien", "EQ-'7", "K02", "2027-01-12 00:00:00", 12},
    {"O'Brien", "EQ-'7", "K02", "2027-01-12T14:00Z", 7.5},
    {"O'Brien", "EQ-'7", "K02", "2027-02-02", 20.5},
    {"O'Brien", "EQ-'7", "K02", "2027/2/2 08:15:00.250+08:00", 10},
    // Only rows without a date: no latest result.
    {"O'Brien", "EQ-'7", "K6.5", nullptr, 1},
    {"O'Brien", "EQ-'7", "K6.5", "", 1},
    {"O'Brien", "EQ-'7", "K6.5", "   ", 1},
    {"O'Brien", "EQ-'7", "KNULL", "2026-11-01", 1},
    {"檢查員甲", "設備-甲一", "K01", "2025-12-01", 2},
    {"檢查員甲", "設備-甲一", "K01", "2026/6/1", 2},
    {"檢查員甲", "設備-甲一", "K01", "2026-06-01", 3},
    {"檢查員甲", "設備-甲一", "KZERO", "2026-11-20", 1},
    // Letter-case twins of responsibilities: they belong to nobody.
    {"M0001", "eq-00001", "K01", "2026-11-30", 4},
    {"m0001", "EQ-00001", "K01", "2026-11-30", 4},
};

// All dates here use slashes, some without leading zeros, and one row has a blank equipment.
// Several name the same day as an odd result that spells it differently, such as 2026/11/28 here
// and 2026-11-28T09:30 there.
const std::array<const char*, 4> kOddDaily[] = {
    {"m0001", "eq-00001", "K01", "2026/11/28"}, {"m0001", "eq-00001", "K01", "2026/8/7"},
    {"m0001", "eq-00001", "K7.5", "2026/11/9"}, {"檢查員甲", "設備-甲一", "K01", "2026/06/01"},
    {"O'Brien", "EQ-'7", "K02", "2026/1/5"},    {"O'Brien", "EQ-'7", "K02", "2027/01/12"},
    {"M0001", "eq-00001", "K01", "2026/11/30"}, {"m0001", "EQ-00001", "K01", "2026/11/30"},
    {"m0001", "", "K01", "2026/11/28"},
};

// Every day in the plan is counted from this fixed day and not from the clock, so a plant does not
// change with the date on which it is made.
int todayJulian()
{
    return int(plantToday().toJulianDay());
}

std::string numbered(const char* prefix, int number, int width)
{
    char text[32];
    // The width is a minimum: 7 with width 5 becomes EQ-00007, while a number with more digits is
    // written in full, so names stay distinct.
    std::snprintf(text, sizeof text, "%s%0*d", prefix, width, number);
    return text;
}

std::string isoDate(int julianDay)
{
    std::string text = CalendarText::slashed(julianDay);
    // Overwrites the separators in place, so 2026/11/03 becomes 2026-11-03. This relies on
    // slashed() giving a four-digit year and a two-digit month.
    text[4] = text[7] = '-';
    return text;
}

// Counts the pairs with equal equipment, as the join would, so entries made twice multiply. The
// twin's equipment gives 3 rows, O'Brien's 4 items count for both of his entries and give 8, and
// the last equipment gives 3: 14 in all.
int oddJoinRows()
{
    int rows = 0;
    for (const auto& response : kOddResponses) {
        for (const auto& item : kOddItems)
            rows += std::string_view(item[0]) == response[1] ? 1 : 0;
    }
    return rows;
}

// Members, equipment and kinds, one responsible member per equipment and the kinds each equipment needs, so that
// the join has exactly the scale's responsibilities.
Plant planPlant(const PlantScale& scale, SeededRandom& random)
{
    // The odd rows are taken out of the requested number of responsibilities, so the total stays
    // the same with or without them: 150 requested with odd data leaves 136 ordinary ones.
    const int oddRows = scale.oddData ? oddJoinRows() : 0;
    const int ordinaryRows = scale.responsibilities - oddRows;
    // At least two kinds are needed because the spread below divides by kinds - 1. The upper bound
    // ensures that no equipment is asked for more distinct kinds than there are.
    if (scale.members < 1 || scale.equipment < 1 || scale.kinds < 2 || ordinaryRows < 0 ||
        ordinaryRows > scale.equipment * scale.kinds) {
        throw std::runtime_error("the plant's scale does not fit its responsibilities");
    }

    Plant plant;
    for (int m = 1; m <= scale.members; ++m)
        plant.members.push_back(numbered("M", m, 4));
    for (int e = 1; e <= scale.equipment; ++e)
        plant.equipment.push_back(numbered("EQ-", e, 5));
    for (int k = 0; k < scale.kinds; ++k) {
        // Maps the first kind to the first interval and the last kind to the last one. Six kinds
        // take positions 0, 3, 7, 11, 15 and 19, which are 7, 21, 45, 91, 182 and 365 days. With
        // more than twenty kinds some intervals repeat.
        const int spread = k * (kFrequencyCount - 1) / (scale.kinds - 1);
        plant.kinds.push_back({numbered("K", k + 1, 2), std::int64_t(kFrequencies[spread])});
    }

    // Each equipment gets the whole share, and the remainder goes one each to the first equipment
    // in a shuffled order. For example, 136 rows over 60 equipment give 2 each and a third to 16
    // of them.
    std::vector<int> kindsPerEquipment(scale.equipment, ordinaryRows / scale.equipment);
    std::vector<int> order(scale.equipment);
    for (int e = 0; e < scale.equipment; ++e)
        order[e] = e;
    random.shuffle(order);
    for (int i = 0; i < ordinaryRows % scale.equipment; ++i)
        ++kindsPerEquipment[order[i]];

    // This list is not put back in order between equipment. Swapping keeps it a permutation, so
    // the leading entries are still distinct kinds each time.
    std::vector<int> kindOrder(scale.kinds);
    for (int k = 0; k < scale.kinds; ++k)
        kindOrder[k] = k;
    for (int e = 0; e < scale.equipment; ++e) {
        const int member = random.below(scale.members);
        plant.responses.push_back({plant.members[member], plant.equipment[e]});
        // The first kinds of a partial shuffle: distinct kinds for the equipment.
        for (int i = 0; i < kindsPerEquipment[e]; ++i) {
            std::swap(kindOrder[i], kindOrder[i + random.below(scale.kinds - i)]);
            plant.items.push_back({plant.equipment[e], plant.kinds[kindOrder[i]].id});
            plant.duties.push_back({member, e, kindOrder[i]});
        }
    }

    // The odd names must come after the ordinary ones, because duties hold indices into these
    // lists. No duty is added for them, so the random results and daily rows never land on an odd
    // responsibility.
    if (scale.oddData) {
        plant.members.insert(plant.members.end(), std::begin(kOddMembers), std::end(kOddMembers));
        plant.equipment.insert(plant.equipment.end(), std::begin(kOddEquipment), std::end(kOddEquipment));
        for (const auto& [id, frequency] : kOddKinds)
            plant.kinds.push_back({id, frequency});
        for (const auto& [member, equipment] : kOddResponses)
            plant.responses.push_back({member, equipment});
        for (const auto& [equipment, kind] : kOddItems)
            plant.items.push_back({equipment, kind});
    }
    return plant;
}

// Results spread over the three years before today for all but every twentieth responsibility, which was never
// inspected, and about 1% booked in the year after today with 31 to 40 hours.
std::vector<Result> planResults(const Plant& plant, int count, SeededRandom& random)
{
    std::vector<int> inspected;
    for (int d = 0; d < int(plant.duties.size()); ++d) {
        // Leaves out duties 19, 39, 59 and so on. Duty 0 always stays in, so the list has
        // something to draw from whenever the plant has a duty.
        if (d % 20 != 19)
            inspected.push_back(d);
    }
    const int today = todayJulian();
    // Whole-number division: 1500 results include 15 future ones, and fewer than 100 include none.
    const int future = count / 100;
    std::vector<Result> results;
    results.reserve(count);
    // The past results must all come before the future ones, since writeDaily takes the leading
    // run of past days as its pool of finished work.
    for (int i = 0; i < count - future; ++i) {
        const int duty = inspected[random.below(int(inspected.size()))];
        // The day runs from 1095 days ago to yesterday, never today, and the hours go from 0.5 to
        // 8 in half-hour steps.
        const int day = today - 1 - random.below(kPastDays);
        results.push_back({duty, day, 0.5 * (1 + random.below(16))});
    }
    for (int i = 0; i < future; ++i) {
        // Future bookings draw from all duties, including those left out of the past results.
        const int duty = random.below(int(plant.duties.size()));
        // Two draws share this statement. The braces fix their order from left to right; as
        // ordinary function arguments they could be evaluated in either order, and the same seed
        // could then give different rows.
        results.push_back({duty, today + 1 + random.below(kFutureDays), double(31 + random.below(10))});
    }
    return results;
}

// A new file with the tables and indexes the tool makes for the alias.
void createFile(const QString& path, const char* alias)
{
    // The side files go too: a journal or write-ahead log left from an earlier database could
    // otherwise be applied to the new file of the same name.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    AliasConfig config;
    config.alias = QLatin1String(alias);
    config.path = path;
    config.createIfMissing = true;
    // Constructing the object is all that is needed here. The file must exist afterwards, because
    // the later opens do not ask SQLite to create one.
    const Database created(config);
}

using Cell = std::variant<std::monostate, std::int64_t, double, std::string_view>; // NULL, number, text

// Where the generated rows go: a SQLite file through statements, or a server through COPY. Each table's rows come
// together, one table after the other.
class PlantSink
{
public:
    virtual ~PlantSink() = default;
    // The cells must match the columns in number and order, and every row of one table must name
    // the same columns. The table name and columns go into the SQL as they stand. Text cells need
    // to live only for the call, as both sinks use them up before returning.
    virtual void row(const char* table, const char* columns, std::initializer_list<Cell> cells) = 0;
};

class SqliteSink : public PlantSink
{
public:
    explicit SqliteSink(RawSqlite& db)
        : m_db(db)
    {
    }

    void row(const char* table, const char* columns, std::initializer_list<Cell> cells) override
    {
        // The statement is prepared only when the table changes, and then reused for that table's
        // remaining rows. The name starts empty, so the first row always prepares one.
        if (m_table != table) {
            m_table = table;
            std::string placeholders;
            for (std::size_t i = 0; i < cells.size(); ++i)
                placeholders += i ? ", ?" : "?";
            m_insert = std::make_unique<RawStatement>(m_db, std::string("INSERT INTO ") + table + " (" + columns +
                                                                ") VALUES (" + placeholders + ")");
        }
        // SQLite numbers parameters from 1. Every one is bound on every row, NULL included,
        // because bindings survive a reset and an unbound cell would repeat the previous row's
        // value.
        int index = 1;
        for (const Cell& cell : cells) {
            if (const auto* number = std::get_if<std::int64_t>(&cell))
                m_insert->bindInteger(index, *number);
            else if (const auto* real = std::get_if<double>(&cell))
                m_insert->bindReal(index, *real);
            else if (const auto* text = std::get_if<std::string_view>(&cell))
                m_insert->bindText(index, *text);
            else
                m_insert->bindNull(index);
            ++index;
        }
        m_insert->step();
        // A stepped statement has to be reset before it can take the next row's values, and this
        // also leaves nothing running when the caller commits.
        m_insert->reset();
    }

private:
    RawSqlite& m_db;
    std::string m_table;
    std::unique_ptr<RawStatement> m_insert;
};

class CopySink : public PlantSink
{
public:
    explicit CopySink(RawPg& db)
        : m_db(db)
    {
    }
    // Destruction sends nothing, so rows still in the buffer reach the server only if the caller
    // has called finish().
    ~CopySink() override = default;

    void row(const char* table, const char* columns, std::initializer_list<Cell> cells) override
    {
        // A connection carries one COPY at a time, so the previous table's must be ended before
        // the next one starts.
        if (m_table != table) {
            finish();
            m_table = table;
            m_db.copyStart(std::string("COPY ") + table + " (" + columns + ") FROM STDIN");
        }
        // Builds one line of COPY's text format: fields parted by tabs, and \N for NULL. An empty
        // text gives an empty field, which the server reads as an empty string and not as NULL.
        bool first = true;
        for (const Cell& cell : cells) {
            if (!first)
                m_data += '\t';
            first = false;
            if (const auto* number = std::get_if<std::int64_t>(&cell))
                m_data += std::to_string(*number);
            else if (const auto* real = std::get_if<double>(&cell))
                m_data += std::to_string(*real);
            else if (const auto* text = std::get_if<std::string_view>(&cell))
                appendCopyText(m_data, *text);
            else
                m_data += "\\N";
        }
        m_data += '\n';
        // Sends the buffer once it passes 1 MiB, which keeps memory bounded however many rows a
        // table has. The check follows a complete row, so no row is split between two sends.
        if (m_data.size() > 1 << 20) {
            m_db.copyData(m_data);
            m_data.clear();
        }
    }

    // Sends what is left and ends the open COPY. Clearing the table name makes a second call do
    // nothing, and also lets the first row call this before any COPY has begun.
    void finish()
    {
        if (m_table.empty())
            return;
        m_db.copyData(m_data);
        m_data.clear();
        m_db.copyEnd();
        m_table.clear();
    }

private:
    RawPg& m_db;
    std::string m_table;
    std::string m_data;
};

// Keeps the stored type, so the text 7.5 stays text and a blank does not turn into NULL.
Cell frequencyCell(const Frequency& frequency)
{
    if (const auto* number = std::get_if<std::int64_t>(&frequency))
        return *number;
    if (const auto* text = std::get_if<const char*>(&frequency))
        return std::string_view(*text);
    return std::monostate{};
}

// One loop per table, as the sinks expect. Members, equipment and kinds go in before the responses
// and items that name them.
void writePlant(PlantSink& sink, const Plant& plant)
{
    for (const std::string& id : plant.members)
        sink.row("Check_Member", "Member_ID", {std::string_view(id)});
    for (const std::string& id : plant.equipment)
        sink.row("Check_Equipment", "Equipment_ID", {std::string_view(id)});
    for (const Kind& kind : plant.kinds)
        sink.row("Check_Kind", "Kind_ID, Kind_Freq", {std::string_view(kind.id), frequencyCell(kind.frequency)});
    for (const auto& [memberId, equipmentId] : plant.responses)
        sink.row("Check_Response", "Response_MEMBER, Response_EQMT",
                 {std::string_view(memberId), std::string_view(equipmentId)});
    for (const auto& [equipmentId, kindId] : plant.items)
        sink.row("Check_Item", "Item_ID, Item_check", {std::string_view(equipmentId), std::string_view(kindId)});
}

void writeResult(PlantSink& sink, std::string_view member, std::string_view equipment, std::string_view kind,
                 const char* date, double hours)
{
    // Only a null pointer becomes NULL; an empty date is written as empty text. Both arms are made
    // a Cell because the conditional needs a common type.
    sink.row("Check_Results", "Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE, Results_Workh",
             {member, equipment, kind, date ? Cell(std::string_view(date)) : Cell(std::monostate{}), hours});
}

void writeResults(PlantSink& sink, const Plant& plant, const std::vector<Result>& results, bool oddData)
{
    for (const Result& result : results) {
        const Duty& duty = plant.duties[result.duty];
        // The temporary text from isoDate lives until the end of this statement, so its pointer
        // stays valid throughout the call.
        writeResult(sink, plant.members[duty.member], plant.equipment[duty.equipment], plant.kinds[duty.kind].id,
                    isoDate(result.day).c_str(), result.hours);
    }
    // The odd results follow at once, while the sink is still on the same table.
    if (oddData) {
        for (const OddResult& odd : kOddResults)
            writeResult(sink, odd.member, odd.equipment, odd.kind, odd.date, odd.hours);
    }
}

void writeDailyRow(PlantSink& sink, std::string_view member, std::string_view equipment, std::string_view kind,
                   std::string_view date)
{
    sink.row("Check_Daily", "Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE", {member, equipment, kind, date});
}

// Daily rows over the three years before today and the year after; about a third of the past ones repeat a
// result's responsibility and day, so they show as done. With distinctDaily, no entry is drawn twice.
void writeDaily(PlantSink& sink, const Plant& plant, const std::vector<Result>& results, int count, bool distinctDaily,
                SeededRandom& random)
{
    const int today = todayJulian();
    // Counts the leading past results. This is right only because planResults puts them before all
    // the future ones.
    int pastResults = 0;
    while (pastResults < int(results.size()) && results[pastResults].day < today)
        ++pastResults;
    std::unordered_set<std::int64_t> drawn;
    for (int i = 0; i < count; ++i) {
        // The day runs from today - 1095 to today + 364, so about three quarters of the draws fall
        // in the past.
        int day = today - kPastDays + random.below(kPastDays + kFutureDays);
        int duty = 0;
        // The one-in-three draw is made only for a past day, so the number of draws per row
        // varies. The copied result replaces both the duty and the day.
        if (day < today && pastResults > 0 && random.below(3) == 0) {
            const Result& done = results[random.below(pastResults)];
            duty = done.duty;
            day = done.day;
        } else {
            duty = random.below(int(plant.duties.size()));
        }
        // Packs duty and day into one number. Julian days here are around 2.46 million, below the
        // factor of ten million, so two different pairs never share a key.
        if (distinctDaily && !drawn.insert(std::int64_t(duty) * 10000000 + day).second) {
            // A repeat does not count and is drawn again, so the loop ends only if there are
            // enough different pairs. 30,000 duties over 1460 days give 43.8 million, ample for a
            // million rows.
            --i;
            continue;
        }
        const Duty& chosen = plant.duties[duty];
        writeDailyRow(sink, plant.members[chosen.member], plant.equipment[chosen.equipment],
                      plant.kinds[chosen.kind].id, CalendarText::slashed(day));
    }
}

// Plans the plant and hands every row to the sink.
void writeWholePlant(PlantSink& sink, const PlantScale& scale)
{
    SeededRandom random(scale.seed);
    const Plant plant = planPlant(scale, random);
    const int oddResults = scale.oddData ? int(std::size(kOddResults)) : 0;
    const int oddDaily = scale.oddData ? int(std::size(kOddDaily)) : 0;
    // Checked before any row is written. The odd rows must fit within the requested totals, or the
    // counts passed on would be negative, and without an ordinary duty there would be nothing to
    // draw from.
    if (scale.results < oddResults || scale.dailyRows < oddDaily || plant.duties.empty())
        throw std::runtime_error("the plant's scale has no room for its rows");
    const std::vector<Result> results = planResults(plant, scale.results - oddResults, random);
    writePlant(sink, plant);
    writeResults(sink, plant, results, scale.oddData);
    writeDaily(sink, plant, results, scale.dailyRows - oddDaily, scale.distinctDaily, random);
    // These come last so that they join the daily rows already being written to the same table.
    if (scale.oddData) {
        for (const auto& [member, equipment, kind, date] : kOddDaily)
            writeDailyRow(sink, member, equipment, kind, date);
    }
}

} // namespace

PlantScale PlantScale::plant()
{
    // The values go by position, so they must follow the order of the fields in PlantScale.
    return {2000, 10000, 20, 30000, 300000, 1000000, false, 1};
}

PlantScale PlantScale::small()
{
    return {20, 60, 6, 150, 1500, 5000, false, 1};
}

PlantScale PlantScale::serverPlant(unsigned seed)
{
    return {300, 10000, 20, 30000, 300000, 1000000, false, seed, true};
}

QDate plantToday()
{
    // The dates in the odd tables are written around this day: 2026-11-30 is yesterday and the
    // 2027 ones lie in the future. Moving it means reworking those rows as well.
    return {2026, 12, 1};
}

void generatePlant(const QString& sharedDbPath, const QString& localDbPath, const PlantScale& scale)
{
    // The local file gets its tables but no plant rows; fillPreSchedule can fill its schedule
    // later.
    createFile(localDbPath, SchemaCatalog::kLocalDb);
    createFile(sharedDbPath, SchemaCatalog::kStandard1);
    RawSqlite db(sharedDbPath.toStdString(), SQLITE_OPEN_READWRITE);
    // No journal and no syncing: a half-written plant is thrown away anyway.
    db.execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144; BEGIN");
    SqliteSink sink(db);
    writeWholePlant(sink, scale);
    // The whole load is one transaction, which spares a commit for every inserted row.
    db.execute("COMMIT");
}

void generatePlantOnServer(const PgTarget& server, const PlantScale& scale)
{
    {
        RawPg administrator(PgTarget{server.host, server.port, server.database, server.user, {}});
        // Removes everything in the schema, so the target must name one that may be lost. The name
        // is unquoted here but compared exactly in the catalogue queries below, so it has to be a
        // plain lower-case identifier.
        administrator.execute("DROP SCHEMA IF EXISTS " + server.schema + " CASCADE; CREATE SCHEMA " + server.schema);
    }
    // The tables and indexes as init makes them.
    AliasConfig config;
    config.alias = QLatin1String(SchemaCatalog::kStandard1);
    config.driver = Driver::Postgresql;
    config.host = QString::fromStdString(server.host);
    config.port = server.port;
    config.database = QString::fromStdString(server.database);
    config.user = QString::fromStdString(server.user);
    config.schema = QString::fromStdString(server.schema);
    {
        // The tables must be committed before the second connection below can see them and look up
        // their indexes.
        Database created(config);
        created.begin(Database::Access::Write);
        created.createTables();
        created.commit();
    }
    RawPg db(server);
    // The secondary indexes are made again after the rows are in: building one costs less than keeping it up.
    std::vector<std::string> indexes;
    // Primary keys are left alone: PostgreSQL names their indexes with this ending by default, and
    // an index that backs a constraint cannot be dropped by itself.
    const PgResult found = db.execute("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = $1 AND "
                                      "indexname NOT LIKE '%_pkey'",
                                      {server.schema.c_str()});
    for (int row = 0; row < found.rows(); ++row) {
        db.execute("DROP INDEX " + server.schema + "." + std::string(found.text(row, 0)));
        // The definition is a complete CREATE INDEX statement, so running it again after the load
        // restores the same index.
        indexes.emplace_back(found.text(row, 1));
    }
    db.execute("BEGIN");
    CopySink sink(db);
    writeWholePlant(sink, scale);
    // The last table's COPY is still open at this point and has to end before the connection can
    // take the COMMIT.
    sink.finish();
    db.execute("COMMIT");
    for (const std::string& index : indexes)
        db.execute(index);
    // Vacuumed as well as analysed, as a server settles after a load: until the visibility map is set, every
    // index-only scan visits the table too (the done probes of a month read 300,000 heap tuples), and whether
    // autovacuum has come by yet would decide the figures. While autovacuum still analyses the plant loaded before,
    // its snapshot keeps this load's rows from counting as visible to all: vacuumed again until they do.
    const PgResult tables =
        db.execute("SELECT string_agg(quote_ident(schemaname) || '.' || quote_ident(tablename), ', ') FROM pg_tables "
                   "WHERE schemaname = $1",
                   {server.schema.c_str()});
    // VACUUM cannot run inside a transaction, so this has to follow the COMMIT. After 60 tries,
    // each followed by a second's pause, it goes on without an error.
    for (int attempt = 0; attempt < 60; ++attempt) {
        db.execute("VACUUM (ANALYZE) " + std::string(tables.text(0, 0)));
        // Counts ordinary tables with pages not yet marked visible to all. An empty table has no
        // pages, so it counts as settled.
        const PgResult unsettled = db.execute("SELECT count(*) FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = "
                                              "c.relnamespace WHERE n.nspname = $1 AND c.relkind = 'r' AND "
                                              "c.relallvisible < c.relpages",
                                              {server.schema.c_str()});
        if (unsettled.text(0, 0) == "0")
            break;
        QThread::sleep(1);
    }
}

void fillPreSchedule(const QString& localDbPath, const QString& sharedDbPath, int rows, unsigned seed)
{
    RawSqlite shared(sharedDbPath.toStdString(), SQLITE_OPEN_READONLY);
    std::vector<std::array<std::string, 3>> duties;
    // The order matters: duties are drawn by position, so without it the same seed could pick
    // others when SQLite chose a different plan. Responsibilities entered twice appear twice and
    // are drawn more often.
    RawStatement join(shared, "SELECT Response_MEMBER, Response_EQMT, Kind_ID FROM Check_Response, Check_Item, "
                              "Check_Kind WHERE Response_EQMT = Item_ID AND Item_check = Kind_ID ORDER BY 1, 2, 3");
    while (join.step())
        duties.push_back({std::string(join.text(0)), std::string(join.text(1)), std::string(join.text(2))});
    // On an empty table this still returns one row, holding NULL, which SQLite reads as 0 when
    // asked for an integer; the check below then refuses it.
    RawStatement lastRow(shared, "SELECT max(rowid) FROM Check_Daily");
    lastRow.step();
    const std::int64_t dailyRows = lastRow.integer(0);
    if (duties.empty() || dailyRows < 1)
        throw std::runtime_error("the plant has no responsibilities or no daily rows to fill a pre-schedule from");
    // Takes the first row at or after the drawn number, so gaps in the rowids do no harm. The draw
    // never exceeds the highest rowid, so a row is always found.
    RawStatement daily(shared, "SELECT Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE FROM Check_Daily "
                               "WHERE rowid >= ? ORDER BY rowid LIMIT 1");

    SeededRandom random(seed);
    const int today = todayJulian();
    std::vector<std::array<std::string, 4>> written;
    written.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        // Of each hundred rows one repeats an earlier row, 20 copy a daily row and 79 give a
        // responsibility a day in the coming year. Each pass adds exactly one row, so i is also
        // the number written so far and a valid bound for the draw.
        if (i % 100 == 99) {
            const auto again = written[random.below(i)];
            written.push_back(again);
        } else if (i % 5 == 0) {
            daily.bindInteger(1, 1 + random.below(int(dailyRows)));
            daily.step();
            // The texts are copied into strings before the reset, after which SQLite's column
            // pointers are no longer valid.
            written.push_back({std::string(daily.text(0)), std::string(daily.text(1)), std::string(daily.text(2)),
                               std::string(daily.text(3))});
            daily.reset();
        } else {
            const auto& [member, equipment, kind] = duties[random.below(int(duties.size()))];
            written.push_back({member, equipment, kind, CalendarText::slashed(today + 1 + random.below(kFutureDays))});
        }
    }

    RawSqlite local(localDbPath.toStdString(), SQLITE_OPEN_READWRITE);
    // Takes the write lock at once. The old schedule is deleted in the same transaction that
    // inserts the new one, so another connection sees either the old rows or the new ones, and a
    // failure before the commit keeps the old.
    local.execute("BEGIN IMMEDIATE; DELETE FROM Check_Schedule");
    RawStatement insert(local, "INSERT INTO Check_Schedule (Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE) "
                               "VALUES (?, ?, ?, ?)");
    for (const auto& [member, equipment, kind, date] : written) {
        insert.bindText(1, member);
        insert.bindText(2, equipment);
        insert.bindText(3, kind);
        insert.bindText(4, date);
        insert.step();
        insert.reset();
    }
    local.execute("COMMIT");
}
