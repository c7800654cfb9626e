#include "AliasConfig.h"

#include "DataError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace {

const QString kStandard1 = QStringLiteral("standard1");
const QString kLocalDb = QStringLiteral("Local_DB");

using IniSections = QHash<QString, QHash<QString, QString>>;

IniSections readIni(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DataError(QStringLiteral("Cannot read the database configuration \"%1\"").arg(path), file.errorString());

    IniSections sections;
    QString section;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            sections[section];
            continue;
        }
        const auto equals = line.indexOf(u'=');
        if (equals <= 0 || section.isEmpty())
            throw DataError(QStringLiteral("Database configuration \"%1\", line %2: expected [alias] or key = value")
                                .arg(path)
                                .arg(lineNumber));
        sections[section].insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
    return sections;
}

AliasConfig aliasFromSection(const IniSections& sections, const QString& alias, const QString& iniPath)
{
    const auto section = sections.constFind(alias);
    if (section == sections.cend())
        throw DataError(QStringLiteral("The database configuration \"%1\" has no section [%2]").arg(iniPath, alias));

    const auto where = QStringLiteral("Alias \"%1\" in \"%2\"").arg(alias, iniPath);
    AliasConfig config;
    config.alias = alias;

    const QString driver = section->value(QStringLiteral("driver")).toLower();
    if (driver != QLatin1String("sqlite"))
        throw DataError(QStringLiteral("%1: unknown driver \"%2\" (expected sqlite)").arg(where, driver));

    const QString path = section->value(QStringLiteral("path"));
    if (path.isEmpty())
        throw DataError(QStringLiteral("%1: no path given").arg(where));
    config.path = QDir::cleanPath(QFileInfo(iniPath).absoluteDir().absoluteFilePath(path));

    if (section->contains(QStringLiteral("busy_timeout"))) {
        bool ok = false;
        config.busyTimeoutMs = section->value(QStringLiteral("busy_timeout")).toInt(&ok);
        if (!ok || config.busyTimeoutMs < 0)
            throw DataError(QStringLiteral("%1: busy_timeout \"%2\" is not a number of milliseconds")
                                .arg(where, section->value(QStringLiteral("busy_timeout"))));
    }
    return config;
}

} // namespace

namespace AliasResolver {

QString configurationFile()
{
    const QString fromEnvironment = qEnvironmentVariable(kEnvironmentVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/inspection-planner/databases.ini");
}

DatabaseAliases resolve()
{
    const QString iniPath = configurationFile();
    // A file named explicitly must exist; only the per-user file may be absent.
    if (qEnvironmentVariableIsEmpty(kEnvironmentVariable) && !QFileInfo::exists(iniPath)) {
        return embeddedDefault(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               QStringLiteral("/inspection-planner"));
    }
    return fromFile(iniPath);
}

DatabaseAliases fromFile(const QString& iniPath)
{
    const auto sections = readIni(iniPath);
    return {aliasFromSection(sections, kStandard1, iniPath), aliasFromSection(sections, kLocalDb, iniPath)};
}

DatabaseAliases embeddedDefault(const QString& dataFolder)
{
    const auto inFolder = [&](const QString& alias) {
        AliasConfig config;
        config.alias = alias;
        config.path = QDir(dataFolder).absoluteFilePath(alias + QStringLiteral(".db"));
        config.createIfMissing = true;
        return config;
    };
    return {inFolder(kStandard1), inFolder(kLocalDb)};
}

} // namespace AliasResolver
