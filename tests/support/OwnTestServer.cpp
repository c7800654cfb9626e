/*
 * Runs an external script to start, restart and stop a PostgreSQL server, and learns where the
 * server is from the export lines the script prints. The constructor goes from script to parsed
 * values to a merged password file, and sets m_running only when all of that worked; otherwise
 * m_failure tells which step did not. PGPASSFILE is changed for the whole process while the object
 * lives, and the destructor puts the earlier value back before it stops the server.
 */
#include "OwnTestServer.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

namespace {
// Starting runs initdb; stopping waits for the server's checkpoint.
constexpr int kScriptTimeoutMs = 180000;

// A file that cannot be opened counts as empty, so a missing shared password file does not prevent
// the merge.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

OwnTestServer::OwnTestServer()
    : m_script(qEnvironmentVariable("PLANNER_TEST_PG_SERVER"))
    , m_previousPasswordFile(qgetenv("PGPASSFILE"))
{
    if (m_script.isEmpty()) {
        m_failure = QStringLiteral("PLANNER_TEST_PG_SERVER names no server script; the test command sets it");
        return;
    }
    QByteArray output;
    if (!runScript({QStringLiteral("start")}, &output))
        return;
    // The script prints "export NAME='value'" lines for a shell to evaluate.
    QHash<QString, QString> values;
    // The quotes are optional: both export NAME='5433' and export NAME=5433 give NAME and 5433.
    // Lines of another shape are skipped.
    static const QRegularExpression line(QStringLiteral("^export (\\w+)='?([^']*)'?$"));
    for (const QByteArray& text : output.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(text.trimmed()));
        if (match.hasMatch())
            values.insert(match.captured(1), match.captured(2));
    }
    // Set before the checks below, so that the destructor stops the server even when the
    // constructor gives up after this point.
    m_folder = values.value(QStringLiteral("PLANNER_TEST_PG_FOLDER"));
    m_host = values.value(QStringLiteral("PLANNER_TEST_PG_HOST"));
    m_port = values.value(QStringLiteral("PLANNER_TEST_PG_PORT")).toInt();
    m_user = values.value(QStringLiteral("PLANNER_TEST_PG_USER"));
    m_database = values.value(QStringLiteral("PLANNER_TEST_PG_DATABASE"));
    const QString ownPasswordFile = values.value(QStringLiteral("PGPASSFILE"));
    // toInt() gives 0 for a missing or non-numeric port, so one comparison covers both.
    if (m_folder.isEmpty() || m_port == 0 || ownPasswordFile.isEmpty()) {
        m_failure = QStringLiteral("the server script said nothing usable: %1").arg(QString::fromUtf8(output));
        return;
    }
    // libpq reads one password file: both servers' lines go into one, for this process's connections.
    QFile both(m_passwords.filePath(QStringLiteral("pgpass")));
    // The line break between them keeps the last line of the first file apart from the first line
    // of the second if the first does not end with one.
    const QByteArray lines =
        contentsOf(QString::fromLocal8Bit(m_previousPasswordFile)) + '\n' + contentsOf(ownPasswordFile);
    // libpq ignores a password file that group or others can access, hence the owner-only
    // permissions.
    if (!m_passwords.isValid() || !both.open(QIODevice::WriteOnly) || both.write(lines) != lines.size() ||
        !both.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        m_failure = QStringLiteral("cannot write the password file %1").arg(both.fileName());
        return;
    }
    qputenv("PGPASSFILE", both.fileName().toLocal8Bit());
    m_running = true;
}

OwnTestServer::~OwnTestServer()
{
    if (m_previousPasswordFile.isEmpty())
        qunsetenv("PGPASSFILE");
    else
        qputenv("PGPASSFILE", m_previousPasswordFile);
    // The folder is empty when the start failed or was never tried, and then there is nothing to
    // stop.
    if (!m_folder.isEmpty())
        runScript({QStringLiteral("stop"), m_folder});
}

AliasConfig OwnTestServer::administrator() const
{
    AliasConfig config;
    config.alias = QStringLiteral("standard1");
    config.driver = Driver::Postgresql;
    config.host = m_host;
    config.port = m_port;
    config.database = m_database;
    config.user = m_user;
    return config;
}

bool OwnTestServer::restart()
{
    return runScript({QStringLiteral("restart"), m_folder});
}

// Succeeds only if the script ends normally with exit code 0 within the time limit. On failure the
// output argument is left untouched and m_failure receives the command and its error text.
bool OwnTestServer::runScript(const QStringList& arguments, QByteArray* output)
{
    QProcess script;
    script.start(m_script, arguments);
    if (!script.waitForFinished(kScriptTimeoutMs) || script.exitStatus() != QProcess::NormalExit ||
        script.exitCode() != 0) {
        m_failure = QStringLiteral("%1 %2 failed: %3 %4")
                        .arg(m_script, arguments.join(u' '), script.errorString(),
                             QString::fromUtf8(script.readAllStandardError()));
        return false;
    }
    if (output)
        *output = script.readAllStandardOutput();
    return true;
}
