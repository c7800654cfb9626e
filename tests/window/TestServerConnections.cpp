/*
 * Counts the TCP connections this process holds to a PostgreSQL test server while a window opens,
 * works, closes and loses its connection. Open sockets and the kernel's TCP tables together give a
 * set of local ports, and each case takes that set before it shows the window, so that the
 * difference afterwards belongs to the window. The same port number lets the second case find the
 * server process behind the connection and end it. The fixture is built anew for each case and
 * must exist before the first set is taken.
 */
#include "ServerProcess.h"
#include "TestRegistry.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <unistd.h>

namespace {

// The local ports of this process's established TCP connections to the test server, read from /proc: what the
// window holds, whatever it holds them through.
QSet<int> connectionsToTheServer()
{
    // A socket's descriptor is a link to socket:[inode]. That target is no real path, so QDir
    // lists it under System, as a broken link.
    QSet<QByteArray> sockets;
    for (const QString& descriptor : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System)) {
        char target[128];
        const ssize_t length =
            readlink(QFile::encodeName(QStringLiteral("/proc/self/fd/") + descriptor).constData(), target, 127);
        if (length > 0)
            sockets << QByteArray(target, length);
    }
    const int serverPort = qEnvironmentVariableIntValue("PLANNER_TEST_PG_PORT");
    QSet<int> ports;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        QFile file{QString::fromLatin1(table)};
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // sl local_address rem_address st ... inode; 01 is an established connection.
            if (fields.size() < 10 || fields.at(3) != "01")
                continue;
            // Ports are hexadecimal after the colon: 0100007F:1538 gives 0x1538, which is 5432.
            const int remotePort = fields.at(2).mid(fields.at(2).indexOf(':') + 1).toInt(nullptr, 16);
            // The tables cover the whole network namespace, so the inode must also belong to one
            // of this process's descriptors.
            if (remotePort == serverPort && sockets.contains("socket:[" + fields.at(9) + "]"))
                ports << fields.at(1).mid(fields.at(1).indexOf(':') + 1).toInt(nullptr, 16);
        }
    }
    return ports;
}

} // namespace

// A desktop holds one connection to the server for all its work, lets it go when it ends, and carries on when the
// server (or a firewall, or a pooler) drops the connection while the window sits idle.
class TestServerConnections : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fixture;

    void click(const char* button) { QTest::mouseClick(m_fixture->find<QPushButton>(button), Qt::LeftButton); }
    QSet<int> windowConnections(const QSet<int>& before) { return connectionsToTheServer() - before; }

private slots:
    void init()
    {
        if (!onPostgresql())
            QSKIP("a SQLite file needs no connection");
        m_fixture = std::make_unique<WindowFixture>(QDate(2011, 4, 28));
        TestDatabases& db = m_fixture->db;
        db.rows().addResponsibility("m1", "E1", "W", 7);
        db.rows().addResult("m1", "E1", "W", "2011-04-25");
        db.rows().addDaily("m1", "E1", "W", "2011/05/20");
    }
    void cleanup() { m_fixture.reset(); }

    void aWindowHoldsOneConnectionAndClosesItOnExit()
    {
        const QSet<int> before = connectionsToTheServer();
        QVERIFY(m_fixture->showAndActivate());
        QCOMPARE(windowConnections(before).size(), 1);
        for (const char* command : {"Button1", "Button2", "Button5"}) {
            click(command);
            QCOMPARE(windowConnections(before).size(), 1);
        }
        QCOMPARE(m_fixture->errors, QStringList());
        // Destroys the window but keeps the fixture, so the connections counted in the first set
        // do not distort the zero.
        m_fixture->destroyWindow();
        QCOMPARE(windowConnections(before).size(), 0);
    }

    void anIdleWindowCarriesOnWhenTheServerDropsItsConnection()
    {
        const QSet<int> before = connectionsToTheServer();
        QVERIFY(m_fixture->showAndActivate());
        const QSet<int> held = windowConnections(before);
        QCOMPARE(held.size(), 1);
        // The server's client_port is the local port read from /proc, which singles out the
        // window's session.
        const QVariant pid = m_fixture->db.shared()
                                 .select("SELECT pid FROM pg_stat_activity WHERE client_port = ?", {*held.begin()})
                                 .rows.value(0)
                                 .value(0);
        QVERIFY(terminateServerProcess(m_fixture->db.serverAdministrator(), pid.toLongLong()));
        click("Button1");
        click("Button2");
        click("Button5");
        QCOMPARE(m_fixture->errors, QStringList());
        // Steps of 7 days from the result of 25 April give 2, 9, 16 and 23 May; 30 May falls after
        // the end date, 28 May. The daily row adds 20 May.
        QCOMPARE(m_fixture->gridRows("DBGrid2"),
                 (QStringList{"m1|E1|W|2011/05/02", "m1|E1|W|2011/05/09", "m1|E1|W|2011/05/16", "m1|E1|W|2011/05/20",
                              "m1|E1|W|2011/05/23"}));
        const QSet<int> now = windowConnections(before);
        QCOMPARE(now.size(), 1);
        // A different local port shows that a new connection was made, not that the old one
        // outlived the termination.
        QVERIFY(now != held);
    }
};

REGISTER_TEST(TestServerConnections)

#include "TestServerConnections.moc"
