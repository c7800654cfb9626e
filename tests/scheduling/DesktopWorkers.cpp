/*
 * Prepares the local pre-schedule of simulated desktops, runs desktop-worker processes on them and
 * reports how they ended. A test writes numbered rows with writePreSchedule(), starts a worker on
 * a QProcess it owns, then calls either outcomeOf() to let it finish or killAfter() to cut it
 * short. The rows left behind can then be compared with workerEntries().
 */
#include "DesktopWorkers.h"

#include "Database.h"
#include "TestDatabases.h"

#include <QDate>

namespace {
constexpr int kWorkerTimeoutMs = 120000;
} // namespace

// The equipment number keeps rows distinct while the other values repeat: 61 gives m1, E61, W,
// 2011/05/02, since 61 % 60 is one day after 1 May.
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
    // The delete and the inserts are one transaction, so another connection sees either the old
    // rows or all the new ones.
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

QStringList preScheduleRows(const QString& localPath)
{
    Database local(sqliteAlias("Local_DB", localPath));
    QStringList rows;
    for (const auto& row :
         local.select("SELECT Temp_MEMBER, Temp_EQMT, Temp_ITEM, Temp_DATE FROM Check_Schedule", {}).rows)
        rows << entry(row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString());
    return rows;
}

void startSaveWorker(QProcess& worker, const QString& configurationFile)
{
    worker.start(DESKTOP_WORKER, {configurationFile, QStringLiteral("save")});
}

void startPreScheduleWorker(QProcess& worker, const QString& configurationFile, const QString& from, const QString& to)
{
    worker.start(DESKTOP_WORKER, {configurationFile, QStringLiteral("pre-schedule"), from, to});
}

QString killAfter(QProcess& worker, int delayMs)
{
    if (!worker.waitForStarted())
        return QStringLiteral("the desktop-worker did not start: %1").arg(worker.errorString());
    // The delay is an upper limit: a worker that ends sooner is not killed.
    if (!worker.waitForFinished(delayMs))
        worker.kill();
    // waitForFinished() is false for a worker that has ended already.
    if (worker.state() != QProcess::NotRunning && !worker.waitForFinished(kWorkerTimeoutMs))
        return QStringLiteral("the desktop-worker did not end once killed");
    // A killed worker counts as crashed, not as a normal exit, so it passes as success here. A
    // worker that ended by itself with a failure status returns its error text.
    if (worker.exitStatus() == QProcess::NormalExit && worker.exitCode() != 0)
        return QString::fromUtf8(worker.readAllStandardError());
    return {};
}

WorkerOutcome outcomeOf(QProcess& worker)
{
    WorkerOutcome outcome;
    if (!worker.waitForFinished(kWorkerTimeoutMs)) {
        outcome.error = QStringLiteral("the desktop-worker did not end: %1").arg(worker.errorString());
        return outcome;
    }
    outcome.exitedNormally = worker.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = worker.exitCode();
    outcome.error = QString::fromUtf8(worker.readAllStandardError());
    bool read = false;
    // The worker prints a bare number and a line end. If the output is no whole number, rows stays
    // empty, which keeps "nothing reported" apart from a reported 0.
    const int rows = worker.readAllStandardOutput().trimmed().toInt(&read);
    if (read)
        outcome.rows = rows;
    return outcome;
}
