/*
 * Turns what a person enters for a planning setting into the text the settings table keeps, and
 * back. Names are compared trimmed and in lower case, so rows stored in another spelling still
 * count. storedValue() is the one judge of values: it takes new input, and list() puts the stored
 * rows through it again to tell which of them would be refused. write() does no checking of its
 * own and relies on being given a name and value already in stored form.
 */
#include "PlanningSettings.h"

#include "Database.h"
#include "PlanningSetup.h"
#include "SchemaCatalog.h"
#include "Transaction.h"

namespace {

const QString kNone = QStringLiteral("none");
const QStringList kWeekdays{QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"), QStringLiteral("thu"),
                            QStringLiteral("fri"), QStringLiteral("sat"), QStringLiteral("sun")};

struct Row
{
    QString name; // as stored
    QString value;
};

// The rows are collected before anyone acts on them, so write() can delete from the table without
// a query still running over it.
QList<Row> rowsOf(Database& shared)
{
    const QString table = QLatin1String(SchemaCatalog::kSettings);
    QList<Row> rows;
    shared.forEachRow(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                          .arg(shared.quotedField(table, QStringLiteral("Setting_NAME")),
                               shared.quotedField(table, QStringLiteral("Setting_VALUE")), shared.quotedTable(table)),
                      {}, [&](const ResultRow& row) {
                          rows << Row{row.text(0), row.text(1)};
                      });
    return rows;
}

// A stored name as pre-scheduling reads it.
QString nameOf(const Row& row)
{
    return row.name.trimmed().toLower();
}

} // namespace

namespace PlanningSettings {

// The values are wording for people; storedValue() holds the accepted ones itself, so a new
// setting needs an entry here and a branch there.
const QList<Known>& known()
{
    static const QList<Known> all{{PlanningSetup::kLevelling, "on|off", "off"},
                                  {PlanningSetup::kHolidays, "later|earlier", "later"},
                                  {PlanningSetup::kDaysOff, "DAYS (mon,...,sun or none)", "sat,sun"}};
    return all;
}

QString namesAndValues()
{
    QStringList names;
    for (const auto& setting : known())
        names << QStringLiteral("%1 %2").arg(QLatin1String(setting.name), QLatin1String(setting.values));
    return names.join(QStringLiteral(", "));
}

// On refusal the result is nullopt and problem says why; on success problem is left as it was.
std::optional<QString> storedValue(const QString& name, const QString& value, QString& problem)
{
    const QString setting = name.trimmed().toLower();
    const QString given = value.trimmed().toLower();
    // The comparison uses the cleaned value, so " ON " gives "on", while the message quotes the
    // value as it was entered.
    const auto oneOf = [&](const QStringList& values) -> std::optional<QString> {
        if (values.contains(given))
            return given;
        problem = QStringLiteral("%1 takes %2, not \"%3\"").arg(setting, values.join(QStringLiteral(" or ")), value);
        return std::nullopt;
    };
    if (setting == QLatin1String(PlanningSetup::kLevelling))
        return oneOf({QStringLiteral("on"), QStringLiteral("off")});
    if (setting == QLatin1String(PlanningSetup::kHolidays))
        return oneOf({QStringLiteral("later"), QStringLiteral("earlier")});
    if (setting == QLatin1String(PlanningSetup::kDaysOff)) {
        if (given == kNone)
            return QStringLiteral("");
        const auto days = PlanningSetup::weekdaysOf(given);
        if (!days) {
            problem = QStringLiteral("days-off takes weekdays (%1, separated by commas) or none, not \"%2\"")
                          .arg(kWeekdays.join(QStringLiteral(", ")), value);
            return std::nullopt;
        }
        // Rebuilt from day numbers rather than kept as typed, so the same days give the same text:
        // 7 and 6 become "sat,sun", in week order and each day once.
        QStringList names;
        for (int day = 1; day <= 7; ++day) {
            if (days->contains(day))
                names << kWeekdays.at(day - 1);
        }
        return names.join(u',');
    }
    problem = QStringLiteral("there is no setting \"%1\" (the settings: %2)").arg(name, namesAndValues());
    return std::nullopt;
}

QString shown(const QString& stored)
{
    return stored.isEmpty() ? kNone : stored;
}

// Known settings come first in their fixed order, each with its default when no row holds it; rows
// with other names follow.
QList<Listed> list(Database& shared)
{
    const QList<Row> rows = rowsOf(shared);
    QList<Listed> listed;
    for (const auto& setting : known()) {
        const QString name = QLatin1String(setting.name);
        Listed entry{name, QLatin1String(setting.defaultValue), QStringLiteral("the default")};
        // When several rows spell the same name differently, the last in the stored order decides
        // what is listed.
        for (const auto& row : rows) {
            if (nameOf(row) != name)
                continue;
            QString problem;
            if (const auto value = storedValue(name, row.value, problem)) {
                entry = {name, shown(*value), {}};
            } else {
                // Name and value are given raw here, so that the reader sees what the table really
                // holds.
                entry = {row.name, row.value,
                         QStringLiteral("pre-scheduling refuses this value: %1; set it again").arg(problem)};
            }
        }
        listed << entry;
    }
    for (const auto& row : rows) {
        bool isKnown = false;
        for (const auto& setting : known())
            isKnown = isKnown || nameOf(row) == QLatin1String(setting.name);
        if (!isKnown)
            listed << Listed{row.name, row.value, QStringLiteral("no setting: pre-scheduling leaves it aside")};
    }
    return listed;
}

// The name must already be trimmed and in lower case, since it is compared with names cleaned that
// way. Returns the value shown before the change, which is the default when the setting had no
// row.
QString write(Database& shared, const QString& name, const QString& stored)
{
    const QString table = QLatin1String(SchemaCatalog::kSettings);
    const QString nameField = shared.quotedField(table, QStringLiteral("Setting_NAME"));
    // Opened before the first read, so the old value returned belongs to the rows replaced; if a
    // statement throws after the delete, the rollback brings the old rows back.
    Transaction transaction(shared, Database::Access::Write, Transaction::Unfinished::RollBack);
    QString before;
    for (const auto& listed : list(shared)) {
        if (listed.name.trimmed().toLower() == name)
            before = listed.value;
    }
    for (const auto& row : rowsOf(shared)) {
        if (nameOf(row) == name) {
            // Deletes by the spelling found in the table, so "Levelling" and " levelling" both go
            // and the insert leaves a single row for the setting.
            shared.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(shared.quotedTable(table), nameField),
                           {row.name});
        }
    }
    shared.execute(
        QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
            .arg(shared.quotedTable(table), nameField, shared.quotedField(table, QStringLiteral("Setting_VALUE"))),
        {name, stored});
    transaction.commit();
    return before;
}

} // namespace PlanningSettings
