/*
 * Loads a results CSV into Check_Results through one prepared insert that is reused for each row.
 * Each line is split into views on the line buffer, its date and hours are checked and converted,
 * and the row is inserted before the next line overwrites that buffer. A bad row throws with its
 * line number, which undoes the rows inserted before it.
 */
#include "LimitImport.h"

#include "SqliteHandles.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace {

constexpr int kFields = 5;

[[noreturn]] void badRow(int line, const char* what)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// y/m/d or y-m-d, then anything (a time of day); written into iso as yyyy-mm-dd.
bool isoDate(std::string_view text, char (&iso)[11])
{
    int parts[3] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        // The first two numbers need a separator after them, while the third may be followed by
        // anything, so "2011/4/28 10:30" gives 2011-04-28.
        if (error != std::errc() || (i < 2 && (next == end || (*next != '/' && *next != '-'))))
            return false;
        at = next + 1;
    }
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31)
        return false;
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", parts[0], parts[1], parts[2]);
    return true;
}

} // namespace

int limitImportResults(const std::string& csvPath, const std::string& sharedPath)
{
    std::ifstream in(csvPath, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + csvPath);
    std::string line;
    std::getline(in, line); // the header
    RawSqlite db(sharedPath, SQLITE_OPEN_READWRITE);
    db.execute("PRAGMA cache_size = -65536");
    // Takes the write lock before any row is inserted; it stands outside the try, so a failure
    // here attempts no rollback.
    db.execute("BEGIN IMMEDIATE");
    try {
        RawStatement insert(db, "INSERT INTO Check_Results (Results_MEMBER, Results_EQMT, Results_ITEM, "
                                "Results_DATE, Results_Workh) VALUES (?, ?, ?, ?, ?)");
        int rows = 0;
        char iso[11];
        std::array<std::string_view, kFields> fields;
        while (std::getline(in, line)) {
            std::string_view rest(line);
            // Binary mode can leave the carriage return of a CRLF line, which would make the hours
            // field fail its number check.
            if (!rest.empty() && rest.back() == '\r')
                rest.remove_suffix(1);
            int count = 0;
            for (;;) {
                const std::size_t comma = rest.find(',');
                // Tested before storing, since a sixth field would be written past the end of the
                // array.
                if (count == kFields)
                    badRow(rows + 2, "too many fields");
                fields[count++] = rest.substr(0, comma);
                if (comma == std::string_view::npos)
                    break;
                rest.remove_prefix(comma + 1);
            }
            if (count != kFields)
                badRow(rows + 2, "too few fields");
            for (int i = 0; i < 3; ++i)
                insert.bindText(i + 1, fields[i]);
            if (fields[3].empty())
                insert.bindNull(4);
            else if (isoDate(fields[3], iso))
                insert.bindText(4, iso);
            else
                badRow(rows + 2, "not a date");
            double hours = 0;
            if (fields[4].empty()) {
                insert.bindNull(5);
            } else {
                const auto [end, error] = std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), hours);
                // The whole field must be used up, so "1.5h" is rejected rather than read as 1.5.
                if (error != std::errc() || end != fields[4].data() + fields[4].size())
                    badRow(rows + 2, "not a number");
                insert.bindReal(5, hours);
            }
            insert.step();
            insert.reset();
            ++rows;
        }
        db.execute("COMMIT");
        return rows;
    } catch (...) {
        db.execute("ROLLBACK");
        throw;
    }
}
