#include "PlantGenerator.h"

#include "CalendarText.h"
#include "Database.h"
#include "SqliteHandles.h"

#include <QFile>
#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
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
const std::array<const char*, 2> kOddItems[] = {
    {"eq-00001", "K01"}, {"eq-00001", "K01"}, {"eq-00001", "K7.5"}, {"EQ-'7", "K02"},       {"EQ-'7", "K6.5"},
    {"EQ-'7", "KNULL"},  {"EQ-'7", "KBLANK"}, {"設備-甲一", "K01"}, {"設備-甲一", "KZERO"}, {"設備-甲一", "KNEG"},
};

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

const std::array<const char*, 4> kOddDaily[] = {
    {"m0001", "eq-00001", "K01", "2026/11/28"}, {"m0001", "eq-00001", "K01", "2026/8/7"},
    {"m0001", "eq-00001", "K7.5", "2026/11/9"}, {"檢查員甲", "設備-甲一", "K01", "2026/06/01"},
    {"O'Brien", "EQ-'7", "K02", "2026/1/5"},    {"O'Brien", "EQ-'7", "K02", "2027/01/12"},
    {"M0001", "eq-00001", "K01", "2026/11/30"}, {"m0001", "EQ-00001", "K01", "2026/11/30"},
    {"m0001", "", "K01", "2026/11/28"},
};

int todayJulian()
{
    return int(plantToday().toJulianDay());
}

std::string numbered(const char* prefix, int number, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%0*d", prefix, width, number);
    return text;
}

std::string isoDate(int julianDay)
{
    std::string text = CalendarText::slashed(julianDay);
    text[4] = text[7] = '-';
    return text;
}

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
    const int oddRows = scale.oddData ? oddJoinRows() : 0;
    const int ordinaryRows = scale.responsibilities - oddRows;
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
        const int spread = k * (kFrequencyCount - 1) / (scale.kinds - 1);
        plant.kinds.push_back({numbered("K", k + 1, 2), std::int64_t(kFrequencies[spread])});
    }

    std::vector<int> kindsPerEquipment(scale.equipment, ordinaryRows / scale.equipment);
    std::vector<int> order(scale.equipment);
    for (int e = 0; e < scale.equipment; ++e)
        order[e] = e;
    random.shuffle(order);
    for (int i = 0; i < ordinaryRows % scale.equipment; ++i)
        ++kindsPerEquipment[order[i]];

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
        if (d % 20 != 19)
            inspected.push_back(d);
    }
    const int today = todayJulian();
    const int future = count / 100;
    std::vector<Result> results;
    results.reserve(count);
    for (int i = 0; i < count - future; ++i) {
        const int duty = inspected[random.below(int(inspected.size()))];
        const int day = today - 1 - random.below(kPastDays);
        results.push_back({duty, day, 0.5 * (1 + random.below(16))});
    }
    for (int i = 0; i < future; ++i) {
        const int duty = random.below(int(plant.duties.size()));
        results.push_back({duty, today + 1 + random.below(kFutureDays), double(31 + random.below(10))});
    }
    return results;
}

// A new file with the tables and indexes the tool makes for the alias.
void createFile(const QString& path, const char* alias)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    AliasConfig config;
    config.alias = QLatin1String(alias);
    config.path = path;
    config.createIfMissing = true;
    const Database created(config);
}

void insertTexts(RawStatement& insert, std::initializer_list<std::string_view> values)
{
    int index = 1;
    for (const std::string_view value : values)
        insert.bindText(index++, value);
    insert.step();
    insert.reset();
}

void writeKinds(RawSqlite& db, const std::vector<Kind>& kinds)
{
    RawStatement insert(db, "INSERT INTO Check_Kind (Kind_ID, Kind_Freq) VALUES (?, ?)");
    for (const Kind& kind : kinds) {
        insert.bindText(1, kind.id);
        if (const auto* number = std::get_if<std::int64_t>(&kind.frequency))
            insert.bindInteger(2, *number);
        else if (const auto* text = std::get_if<const char*>(&kind.frequency))
            insert.bindText(2, *text);
        else
            insert.bindNull(2);
        insert.step();
        insert.reset();
    }
}

void writePlant(RawSqlite& db, const Plant& plant)
{
    RawStatement member(db, "INSERT INTO Check_Member (Member_ID) VALUES (?)");
    for (const std::string& id : plant.members)
        insertTexts(member, {id});
    RawStatement equipment(db, "INSERT INTO Check_Equipment (Equipment_ID) VALUES (?)");
    for (const std::string& id : plant.equipment)
        insertTexts(equipment, {id});
    writeKinds(db, plant.kinds);
    RawStatement response(db, "INSERT INTO Check_Response (Response_MEMBER, Response_EQMT) VALUES (?, ?)");
    for (const auto& [memberId, equipmentId] : plant.responses)
        insertTexts(response, {memberId, equipmentId});
    RawStatement item(db, "INSERT INTO Check_Item (Item_ID, Item_check) VALUES (?, ?)");
    for (const auto& [equipmentId, kindId] : plant.items)
        insertTexts(item, {equipmentId, kindId});
}

class ResultWriter
{
public:
    explicit ResultWriter(RawSqlite& db)
        : m_insert(db, "INSERT INTO Check_Results (Results_MEMBER, Results_EQMT, Results_ITEM, Results_DATE, "
                       "Results_Workh) VALUES (?, ?, ?, ?, ?)")
    {
    }

    void write(std::string_view member, std::string_view equipment, std::string_view kind, const char* date,
               double hours)
    {
        m_insert.bindText(1, member);
        m_insert.bindText(2, equipment);
        m_insert.bindText(3, kind);
        if (date)
            m_insert.bindText(4, date);
        else
            m_insert.bindNull(4);
        m_insert.bindReal(5, hours);
        m_insert.step();
        m_insert.reset();
    }

private:
    RawStatement m_insert;
};

void writeResults(RawSqlite& db, const Plant& plant, const std::vector<Result>& results, bool oddData)
{
    ResultWriter writer(db);
    for (const Result& result : results) {
        const Duty& duty = plant.duties[result.duty];
        writer.write(plant.members[duty.member], plant.equipment[duty.equipment], plant.kinds[duty.kind].id,
                     isoDate(result.day).c_str(), result.hours);
    }
    if (oddData) {
        for (const OddResult& odd : kOddResults)
            writer.write(odd.member, odd.equipment, odd.kind, odd.date, odd.hours);
    }
}

// Daily rows over the three years before today and the year after; about a third of the past ones repeat a
// result's responsibility and day, so they show as done.
void writeDaily(RawSqlite& db, const Plant& plant, const std::vector<Result>& results, int count, SeededRandom& random)
{
    const int today = todayJulian();
    int pastResults = 0;
    while (pastResults < int(results.size()) && results[pastResults].day < today)
        ++pastResults;
    RawStatement insert(db, "INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE) "
                            "VALUES (?, ?, ?, ?)");
    for (int i = 0; i < count; ++i) {
        int day = today - kPastDays + random.below(kPastDays + kFutureDays);
        int duty = 0;
        if (day < today && pastResults > 0 && random.below(3) == 0) {
            const Result& done = results[random.below(pastResults)];
            duty = done.duty;
            day = done.day;
        } else {
            duty = random.below(int(plant.duties.size()));
        }
        const Duty& chosen = plant.duties[duty];
        insertTexts(insert, {plant.members[chosen.member], plant.equipment[chosen.equipment],
                             plant.kinds[chosen.kind].id, CalendarText::slashed(day)});
    }
}

} // namespace

PlantScale PlantScale::plant()
{
    return {2000, 10000, 20, 30000, 300000, 1000000, false, 1};
}

PlantScale PlantScale::small()
{
    return {20, 60, 6, 150, 1500, 5000, false, 1};
}

QDate plantToday()
{
    return {2026, 12, 1};
}

void generatePlant(const QString& sharedDbPath, const QString& localDbPath, const PlantScale& scale)
{
    createFile(localDbPath, SchemaCatalog::kLocalDb);
    createFile(sharedDbPath, SchemaCatalog::kStandard1);

    SeededRandom random(scale.seed);
    const Plant plant = planPlant(scale, random);
    const int oddResults = scale.oddData ? int(std::size(kOddResults)) : 0;
    const int oddDaily = scale.oddData ? int(std::size(kOddDaily)) : 0;
    if (scale.results < oddResults || scale.dailyRows < oddDaily || plant.duties.empty())
        throw std::runtime_error("the plant's scale has no room for its rows");
    const std::vector<Result> results = planResults(plant, scale.results - oddResults, random);

    RawSqlite db(sharedDbPath.toStdString(), SQLITE_OPEN_READWRITE);
    // No journal and no syncing: a half-written plant is thrown away anyway.
    db.execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144; BEGIN");
    writePlant(db, plant);
    writeResults(db, plant, results, scale.oddData);
    writeDaily(db, plant, results, scale.dailyRows - oddDaily, random);
    if (scale.oddData) {
        RawStatement insert(db, "INSERT INTO Check_Daily (Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE) "
                                "VALUES (?, ?, ?, ?)");
        for (const auto& [member, equipment, kind, date] : kOddDaily)
            insertTexts(insert, {member, equipment, kind, date});
    }
    db.execute("COMMIT");
}

void fillPreSchedule(const QString& localDbPath, const QString& sharedDbPath, int rows, unsigned seed)
{
    RawSqlite shared(sharedDbPath.toStdString(), SQLITE_OPEN_READONLY);
    std::vector<std::array<std::string, 3>> duties;
    RawStatement join(shared, "SELECT Response_MEMBER, Response_EQMT, Kind_ID FROM Check_Response, Check_Item, "
                              "Check_Kind WHERE Response_EQMT = Item_ID AND Item_check = Kind_ID ORDER BY 1, 2, 3");
    while (join.step())
        duties.push_back({std::string(join.text(0)), std::string(join.text(1)), std::string(join.text(2))});
    RawStatement lastRow(shared, "SELECT max(rowid) FROM Check_Daily");
    lastRow.step();
    const std::int64_t dailyRows = lastRow.integer(0);
    if (duties.empty() || dailyRows < 1)
        throw std::runtime_error("the plant has no responsibilities or no daily rows to fill a pre-schedule from");
    RawStatement daily(shared, "SELECT Daily_MEMBER, Daily_EQMT, Daily_ITEM, Daily_DATE FROM Check_Daily "
                               "WHERE rowid >= ? ORDER BY rowid LIMIT 1");

    SeededRandom random(seed);
    const int today = todayJulian();
    std::vector<std::array<std::string, 4>> written;
    written.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        if (i % 100 == 99) {
            const auto again = written[random.below(i)];
            written.push_back(again);
        } else if (i % 5 == 0) {
            daily.bindInteger(1, 1 + random.below(int(dailyRows)));
            daily.step();
            written.push_back({std::string(daily.text(0)), std::string(daily.text(1)), std::string(daily.text(2)),
                               std::string(daily.text(3))});
            daily.reset();
        } else {
            const auto& [member, equipment, kind] = duties[random.below(int(duties.size()))];
            written.push_back({member, equipment, kind, CalendarText::slashed(today + 1 + random.below(kFutureDays))});
        }
    }

    RawSqlite local(localDbPath.toStdString(), SQLITE_OPEN_READWRITE);
    local.execute("BEGIN IMMEDIATE; DELETE FROM Check_Schedule");
    RawStatement insert(local, "INSERT INTO Check_Schedule (Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE) "
                               "VALUES (?, ?, ?, ?)");
    for (const auto& [member, equipment, kind, date] : written)
        insertTexts(insert, {member, equipment, kind, date});
    local.execute("COMMIT");
}
