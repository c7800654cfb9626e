#pragma once

#include "AliasConfig.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class Database;

// Fixture rows written straight into the tables of a pair of test databases, and the rows read back, through
// connections of their own (opened on first use) that never hold the local database as a window does.
class FixtureRows
{
public:
    explicit FixtureRows(const DatabaseAliases& aliases);
    ~FixtureRows();
    FixtureRows(const FixtureRows&) = delete;
    FixtureRows& operator=(const FixtureRows&) = delete;

    Database& shared();
    Database& local();

    void addKind(const QString& kind, const QVariant& frequencyDays);
    // A member responsible for an equipment that needs a kind; the kind is added with the frequency when new.
    void addResponsibility(const QString& member, const QString& equipment, const QString& kind,
                           const QVariant& frequencyDays = 7);
    void addResult(const QString& member, const QString& equipment, const QString& kind, const QVariant& storedDate,
                   const QVariant& hours = 1);
    void addDaily(const QString& member, const QString& equipment, const QString& kind, const QString& dateText);
    void addSchedule(const QString& member, const QString& equipment, const QString& kind, const QString& dateText);

    // The planning rules a site may configure.
    void addCalendarDay(const QString& dateText, bool working, const QString& name = {});
    void setCapacity(const QString& member, double hoursPerDay);
    void setKindHours(const QString& kind, double hours);
    void setSetting(const QString& name, const QString& value);

    // Runs many writes to the shared database as one commit, so large fixtures stay fast.
    void inOneTransaction(const std::function<void()>& writes);

    // Rows as "member|equipment|kind|date", in the table's own order.
    QStringList inSchedule();
    QStringList inDaily();
    // The pre-schedule's rows with the reason each was placed for, as "member|equipment|kind|date|reason code".
    QStringList inScheduleWithReasons();

private:
    DatabaseAliases m_aliases;
    std::unique_ptr<Database> m_shared;
    std::unique_ptr<Database> m_local;
};

// Joins the four values the way inSchedule() and inDaily() show a row.
QString entry(const QString& member, const QString& equipment, const QString& kind, const QString& date);
