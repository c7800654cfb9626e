#pragma once

#include <QDate>
#include <QString>

// How large a generated plant is. The same seed gives the same files on every machine.
struct PlantScale
{
    int members = 0;
    int equipment = 0;
    int kinds = 0;            // frequencies spread from 7 to 365 days
    int responsibilities = 0; // rows of Check_Response ⋈ Check_Item ⋈ Check_Kind, odd rows included
    int results = 0;          // rows of Check_Results, odd rows included
    int dailyRows = 0;        // rows of Check_Daily, odd rows included
    // Adds a few members, equipment and kinds (beyond the counts above) with awkward data: fractional, empty,
    // zero and negative frequencies, duplicated join rows, result dates in every readable form or none, unpadded
    // daily dates, hours adding up across date forms, quotes, Chinese characters and letter-case twins.
    bool oddData = false;
    unsigned seed = 1;
    // No daily entry (member, equipment, kind, day) drawn twice, so that the plant passes the admin tool's check.
    bool distinctDaily = false;

    // 2,000 members, 10,000 equipment, 20 kinds, 30,000 responsibilities, 300,000 results, 1,000,000 daily rows.
    static PlantScale plant();
    // 20 members, 60 equipment, 6 kinds, 150 responsibilities, 1,500 results, 5,000 daily rows.
    static PlantScale small();
    // One plant of a company's server: the plant above with 300 inspectors, each daily entry once; ten of them make
    // 300,000 responsibilities over 3,000 inspectors, 3,000,000 results and 10,000,000 daily rows.
    static PlantScale serverPlant(unsigned seed);
};

// The plant's "today": results lie in the three years before it (about 1% in the year after, booked with 31 to 40
// hours), daily rows in the three years before it and the year after.
QDate plantToday();

// Creates the shared and the local SQLite file from scratch with the planner's schema and fills the shared one;
// the pre-schedule starts empty. Throws std::runtime_error.
void generatePlant(const QString& sharedDbPath, const QString& localDbPath, const PlantScale& scale);

// Creates the plant's schema on a server (dropping one of that name), its tables as init makes them, and fills them
// through COPY, building the secondary indexes afterwards. Throws std::runtime_error or DataError.
struct PgTarget;
void generatePlantOnServer(const PgTarget& server, const PlantScale& scale);

// Replaces the pre-schedule with rows for the plant's responsibilities, dated in the year after today: about a
// fifth copy a daily schedule row exactly (saving must skip them) and about 1% repeat an earlier row.
// Throws std::runtime_error.
void fillPreSchedule(const QString& localDbPath, const QString& sharedDbPath, int rows, unsigned seed);
