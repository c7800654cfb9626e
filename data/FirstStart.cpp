/*
 * Decides whether anything is configured yet and carries out two answers to that: making the
 * default databases, or adopting an existing configuration file. Paths come from AliasResolver
 * throughout, so what is written here is what isNeeded() looks for at the next start. Both actions
 * clean up after a failure and report it as a DataError.
 */
#include "FirstStart.h"

#include "DataError.h"
#include "Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// One alias as an INI section. An empty sslmode or schema is left out rather than written as an
// empty value.
QString sectionOf(const AliasConfig& config)
{
    QStringList lines{QStringLiteral("[%1]").arg(config.alias)};
    if (config.driver == Driver::Sqlite) {
        lines << QStringLiteral("driver = sqlite") << QStringLiteral("path = ") + config.path;
    } else {
        lines << QStringLiteral("driver = postgresql") << QStringLiteral("host = ") + config.host
              << QStringLiteral("port = %1").arg(config.port) << QStringLiteral("database = ") + config.database
              << QStringLiteral("user = ") + config.user;
        if (!config.sslMode.isEmpty())
            lines << QStringLiteral("sslmode = ") + config.sslMode;
        if (!config.schema.isEmpty())
            lines << QStringLiteral("schema = ") + config.schema;
    }
    lines << QStringLiteral("busy_timeout = %1").arg(config.busyTimeoutMs);
    return lines.join(u'\n') + u'\n';
}

bool sameDatabases(const DatabaseAliases& one, const DatabaseAliases& other)
{
    const auto same = [](const AliasConfig& a, const AliasConfig& b) {
        return a.driver == b.driver && a.path == b.path && a.host == b.host && a.port == b.port &&
               a.database == b.database && a.user == b.user && a.sslMode == b.sslMode && a.schema == b.schema &&
               a.busyTimeoutMs == b.busyTimeoutMs;
    };
    return same(one.standard1, other.standard1) && same(one.localDb, other.localDb);
}

} // namespace

namespace FirstStart {

bool isNeeded()
{
    // The shared database alone decides here; a local database in the default folder does not
    // count as configured.
    return qEnvironmentVariableIsEmpty(AliasResolver::kEnvironmentVariable) &&
           !QFileInfo::exists(AliasResolver::configurationFile()) &&
           !QFileInfo::exists(AliasResolver::embeddedDefault(AliasResolver::defaultDataFolder()).standard1.path);
}

QString demoFolder()
{
    return QDir(AliasResolver::defaultDataFolder()).filePath(QStringLiteral("demo"));
}

DatabaseAliases createEmptyDatabases()
{
    const DatabaseAliases aliases = AliasResolver::embeddedDefault(AliasResolver::defaultDataFolder());
    QStringList made;
    try {
        for (const AliasConfig* alias : {&aliases.standard1, &aliases.localDb}) {
            // Noted before opening, since opening can fail after the file was made. Files that
            // existed already stay off the list, so the cleanup below cannot delete them.
            if (!QFileInfo::exists(alias->path))
                made << alias->path;
            Database created(*alias);
        }
    } catch (const DataError&) {
        for (const QString& path : made)
            QFile::remove(path);
        throw;
    }
    return aliases;
}

DatabaseAliases adoptConfiguration(const QString& iniPath)
{
    // Read first, so that a faulty source file throws before anything is written.
    const DatabaseAliases aliases = AliasResolver::fromFile(iniPath);
    const QString target = AliasResolver::configurationFile();
    const QByteArray text = (QStringLiteral("; Written by inspection-planner from %1\n").arg(iniPath) +
                             sectionOf(aliases.standard1) + u'\n' + sectionOf(aliases.localDb))
                                .toUtf8();
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile file(target);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves no half-written configuration.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw DataError(QStringLiteral("Cannot write the database configuration \"%1\"").arg(target),
                        file.errorString());
    // A value the file cannot hold as it is (a path ending in spaces, or with " ;" in it) must not change meaning.
    bool readsBack = false;
    // A file that cannot be parsed back throws here; the error is swallowed and readsBack stays
    // false, which leads to the same refusal as a changed value.
    try {
        readsBack = sameDatabases(AliasResolver::fromFile(target), aliases);
    } catch (const DataError&) {
    }
    if (!readsBack) {
        QFile::remove(target);
        throw DataError(QStringLiteral("The configuration \"%1\" names a path that cannot be copied into \"%2\"")
                            .arg(iniPath, target));
    }
    return aliases;
}

} // namespace FirstStart
