#pragma once

#include <QList>
#include <QProcess>
#include <QStringList>
#include <optional>

// Other desktops saving their pre-schedules in processes of their own (the save-worker), each with its own local
// database file.

// A distinct pre-schedule row for each number, spread over members, kinds and dates: {member, equipment, kind, date}.
QStringList workerRow(int i);
// Those rows as TestDatabases shows rows.
QStringList workerEntries(const QList<int>& rows);
// Makes a desktop's local database hold exactly these pre-schedule rows, in the order given.
void writePreSchedule(const QString& localPath, const QList<int>& rows);
int preScheduleCount(const QString& localPath);

// Starts a save-worker on a desktop's configuration file.
void startSaveWorker(QProcess& worker, const QString& configurationFile);

// How a save-worker ended.
struct WorkerOutcome
{
    bool exitedNormally = false;
    int exitCode = -1;
    std::optional<int> appended; // what it said it appended
    QString error;               // what it said went wrong

    bool succeeded() const { return exitedNormally && exitCode == 0 && appended.has_value(); }
};
// Waits for a save-worker to end by itself, with a generous timeout.
WorkerOutcome outcomeOf(QProcess& worker);
