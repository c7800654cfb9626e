#pragma once

#include <QList>
#include <QProcess>
#include <QStringList>
#include <optional>

// Other desktops saving or pre-scheduling in processes of their own (the desktop-worker), each with its own local
// database file.

// A distinct pre-schedule row for each number, spread over members, kinds and dates: {member, equipment, kind, date}.
QStringList workerRow(int i);
// Those rows as FixtureRows shows rows.
QStringList workerEntries(const QList<int>& rows);
// Makes a desktop's local database hold exactly these pre-schedule rows, in the order given.
void writePreSchedule(const QString& localPath, const QList<int>& rows);
int preScheduleCount(const QString& localPath);
// The pre-schedule's rows as FixtureRows shows rows.
QStringList preScheduleRows(const QString& localPath);

// Starts a desktop-worker on a desktop's configuration file, saving its pre-schedule or pre-scheduling every
// responsibility between two date texts.
void startSaveWorker(QProcess& worker, const QString& configurationFile);
void startPreScheduleWorker(QProcess& worker, const QString& configurationFile, const QString& from, const QString& to);

// Lets a started desktop-worker run for so many milliseconds, then kills it (SIGKILL: nothing of it runs any more,
// as when the power goes) unless it has ended, and waits until it is gone. Returns what went wrong: empty when it
// was killed or did its work.
QString killAfter(QProcess& worker, int delayMs);

// How a desktop-worker ended.
struct WorkerOutcome
{
    bool exitedNormally = false;
    int exitCode = -1;
    std::optional<int> rows; // what it said it appended or wrote
    QString error;           // what it said went wrong

    bool succeeded() const { return exitedNormally && exitCode == 0 && rows.has_value(); }
};
// Waits for a desktop-worker to end by itself, with a generous timeout.
WorkerOutcome outcomeOf(QProcess& worker);
