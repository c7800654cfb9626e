#pragma once

#include "AliasConfig.h"

#include <QString>
#include <optional>

// What a databases.ini for a pair of test databases names, as a site writes one.
struct TestConfiguration
{
    // The shared database's schema on a server; without it, standard1.db beside the file.
    std::optional<AliasConfig> server;
    // The local file, relative to the configuration file's folder or absolute.
    QString localPath = QStringLiteral("Local_DB.db");
    // How long the shared database's statements wait for another user's lock; the default when not set.
    std::optional<int> busyTimeoutMs;
};

// Writes such a databases.ini to a path and returns the path; a file that cannot be written ends the test run.
QString writeConfigurationFile(const QString& path, const TestConfiguration& configuration);
