#pragma once

#include "AliasConfig.h"
#include "DataModule.h"

#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

// A fresh pair of SQLite databases in a temporary folder, with the window's data components on them, and the
// fixture rows a test needs written straight into the tables.
class TestDatabases
{
public:
    TestDatabases();

    QString folder() const { return m_dir.path(); }
    // The embedded default on the folder: files and tables are created when missing.
    DatabaseAliases aliases() const;
    // The same files named by a databases.ini in the folder, as a site configures them: nothing is created.
    QString configurationFile();
    DatabaseAliases configuredAliases();
    // Created on first use; both databases get their tables.
    DataModule& data();

    void addKind(const QString& kind, const QVariant& frequencyDays);
    // A member responsible for an equipment that needs a kind; the kind is added with the frequency when new.
    void addResponsibility(const QString& member, const QString& equipment, const QString& kind,
                           const QVariant& frequencyDays = 7);
    void addResult(const QString& member, const QString& equipment, const QString& kind, const QVariant& storedDate,
                   const QVariant& hours = 1);
    void addDaily(const QString& member, const QString& equipment, const QString& kind, const QString& dateText);
    void addSchedule(const QString& member, const QString& equipment, const QString& kind, const QString& dateText);

    // Runs many fixture writes as one commit on the shared database, so large fixtures stay fast.
    void inOneTransaction(const std::function<void()>& writes);

    // Rows as "member|equipment|kind|date", in the table's own order.
    QStringList scheduleRows();
    QStringList dailyRows();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DataModule> m_data;
};

// Joins the four values the way scheduleRows() and dailyRows() show a row.
QString entry(const QString& member, const QString& equipment, const QString& kind, const QString& date);
