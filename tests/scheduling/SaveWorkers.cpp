/*
 * Sets up local pre-schedules for simulated desktops and runs save-worker processes on them. A
 * test fills a local file with writePreSchedule(), starts a worker on its own QProcess, and passes
 * that same process to outcomeOf() to learn how many rows were appended or what failed.
 */
#include "SaveWorkers.h"

#include "Database.h"
#include "TestDatabases.h"

#include <QDate>

namespace {
constexpr int kWorkerTimeoutMs = 120000;
} // namespace

// Numbers 60 apart share a date, but the equipment keeps them distinct: 0 and 60 both give m0, M
// and 2011/05/01, with E0 and E60.
QStringList workerRow(int i)
{
    return {QStringLiteral("m%1").arg(i % 5), QStringLiteral("E%1").arg(i), i % 2 ? "W" : "M",
            QDate(2011, 5, 1).addDays(i % 60).toString("yyyy/MM/dd")};
}

QStringList workerEntries(const QList<int>& rows)
{
    QStringList entries;
    for (const int i : rows) {
        const QStringList r = workerRow(i);
        entries << entry(r.at(0), r.at(1), r.at(2), r.at(3));
    }
    return entries;
}

void writePreSchedule(const QString& localPath, const QList<int>& rows)
{
    Database local(sqliteAlias("Local_DB", localPath, true));
    // Clearing and refilling commit together, so no other connection finds the table half filled.
    local.execute("BEGIN");
    local.execute("DELETE FROM Check_Schedule");
    for (const int i : rows) {
        const QStringList r = workerRow(i);
        local.execute("INSERT INTO Check_Schedule (Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE) VALUES (?, ?, ?, ?)",
                      {r.at(0), r.at(1), r.at(2), r.at(3)});
    }
    local.execute("COMMIT");
}

int preScheduleCount(const QString& localPath)
{
    Database local(sqliteAlias("Local_DB", localPath));
    return local.select("SELECT COUNT(*) FROM Check_Schedule", {}).rows.at(0).at(0).toInt();
}

void startSaveWorker(QProcess& worker, const QString& configurationFile)
{
    worker.start(SAVE_WORKER, {configurationFile});
}

WorkerOutcome outcomeOf(QProcess& worker)
{
    WorkerOutcome outcome;
    // This also fails for a worker that never started, and errorString() then tells why; the exit
    // fields keep their defaults, so succeeded() is false.
    if (!worker.waitForFinished(kWorkerTimeoutMs)) {
        outcome.error = QStringLiteral("the save-worker did not end: %1").arg(worker.errorString());
        return outcome;
    }
    outcome.exitedNormally = worker.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = worker.exitCode();
    outcome.error = QString::fromUtf8(worker.readAllStandardError());
    bool read = false;
    const int appended = worker.readAllStandardOutput().trimmed().toInt(&read);
    // Without a readable number appended stays empty, and succeeded() is false even with exit
    // status 0.
    if (read)
        outcome.appended = appended;
    return outcome;
}
