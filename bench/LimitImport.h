#pragma once

#include <string>

// The import of a results CSV file as a plain program on the SQLite C API, for the benchmark: the header row then
// one row a line, fields without quotes (as the plant's are), dates as date texts (2011/4/28) or ISO dates, stored
// as ISO dates; hours as numbers; an empty date or number stored as NULL. One write transaction. Returns the rows
// imported; throws std::runtime_error on a row it cannot read, rolling back.
int limitImportResults(const std::string& csvPath, const std::string& sharedPath);
