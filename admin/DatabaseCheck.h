#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class Database;

// Looks through an alias's tables for what would trouble the window: dates that are no dates by the one rule or
// not in the form the table keeps, kinds without a usable frequency, daily rows given twice, and rows naming
// members, equipment, kinds or responsibilities that do not exist; the planning rules (PlanningCheck) from today on;
// on a server, also roles other than its owner that may create objects in the tables' schema. Values an engine cannot
// hold (dates and whole numbers in their own column types on a server) are simply never found. The planning rules'
// tables may be missing (a database made before them): they then hold nothing to find.
namespace DatabaseCheck {

// The fields of one row found, and for grouped rows ("rows") how many there are.
using Example = QList<std::pair<QString, QVariant>>;

struct Finding
{
    QString check; // a fixed name for scripts, such as "Results_DATE.not_a_date"
    QString title;
    qint64 count = 0;        // rows concerned
    QList<Example> examples; // the first kMaxExamples
};

inline constexpr int kMaxExamples = 5;

struct Report
{
    QString alias;
    QString location;
    QList<Finding> findings; // every check of the alias, found something or not, in a fixed order

    bool clean() const;
};

// Runs every check in one read transaction. Throws DataError when a table is missing or a statement fails.
Report run(Database& db);

// The findings for people: one line for the database, then each check that found something with its examples.
QString text(const Report& report);
// One JSON object: alias, location, clean, and checks (check, title, count, examples as objects of field values).
QByteArray json(const Report& report);

} // namespace DatabaseCheck
