/*
 * Builds the whole ini text in memory, the shared database's section before the local one's, then
 * writes it in one go.
 */
#include "TestConfigurationFile.h"

#include <QFile>

QString writeConfigurationFile(const QString& path, const TestConfiguration& configuration)
{
    QString text;
    if (configuration.server) {
        const AliasConfig& server = *configuration.server;
        text = QStringLiteral("[standard1]\ndriver = postgresql\nhost = %1\nport = %2\ndatabase = %3\nuser = %4\n"
                              "schema = %5\n")
                   .arg(server.host)
                   .arg(server.port)
                   .arg(server.database, server.user, server.schema);
    } else {
        text = QStringLiteral("[standard1]\ndriver = sqlite\npath = standard1.db\n");
    }
    // Still inside [standard1]: once [Local_DB] opens below, the timeout would belong to the local
    // file.
    if (configuration.busyTimeoutMs)
        text += QStringLiteral("busy_timeout = %1\n").arg(*configuration.busyTimeoutMs);
    text += QStringLiteral("\n[Local_DB]\ndriver = sqlite\npath = %1\n").arg(configuration.localPath);
    const QByteArray bytes = text.toUtf8();
    QFile file(path);
    // WriteOnly empties an existing file first. Sizes are compared in UTF-8 bytes, so a short
    // write is fatal too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test configuration");
    return path;
}
