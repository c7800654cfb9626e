/*
 * Turns an INI file, or a built-in fallback, into connection settings for the program's two
 * aliases. resolve() chooses the source with the help of configurationFile(). fromFile() and
 * aliasFromFile() parse the text with readIni() and pass the sections to aliasFromSection(), which
 * checks one alias and fills its AliasConfig. A setting that fails a check ends in a DataError, so
 * callers get a complete configuration or none. Nothing is remembered between calls, and no
 * database is opened here.
 */
#include "AliasConfig.h"

#include "DataError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Both names serve twice: as section names in the INI file and as file names in the embedded
// default. Sections are matched with their case, so [local_db] is not found.
const QString kStandard1 = QStringLiteral("standard1");
const QString kLocalDb = QStringLiteral("Local_DB");

using IniSection = QHash<QString, QString>;
using IniSections = QHash<QString, IniSection>;

// A value ends where a comment starts: ";" or "#" at its start or after white space.
QString withoutComment(const QString& value)
{
    // A marker inside a word belongs to the value: "plan;2.db" stays whole, while "plan.db ; main"
    // gives "plan.db".
    for (qsizetype i = 0; i < value.size(); ++i) {
        if ((value.at(i) == u';' || value.at(i) == u'#') && (i == 0 || value.at(i - 1).isSpace()))
            return value.left(i).trimmed();
    }
    return value.trimmed();
}

// Parses the whole file before any alias is checked. A repeated key replaces the earlier value,
// and a repeated header adds to its section instead of starting it afresh.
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
        if (line.startsWith(u'[')) {
            // The comment goes first so that the closing bracket can be tested: "[standard1] ;
            // main" becomes "[standard1]", whose 11 characters less the two brackets leave
            // "standard1".
            const QString header = withoutComment(line);
            if (!header.endsWith(u']'))
                throw DataError(QStringLiteral("Database configuration \"%1\", line %2: expected [alias]")
                                    .arg(path)
                                    .arg(lineNumber));
            section = header.mid(1, header.size() - 2).trimmed();
            // The lookup alone inserts an empty section, so a header without keys is later
            // reported for the setting it lacks, not as a missing section.
            sections[section];
            continue;
        }
        const auto equals = line.indexOf(u'=');
        // The index is -1 without "=" and 0 with an empty key. A key before the first header, or
        // under "[]", has no section to go to and is refused too.
        if (equals <= 0 || section.isEmpty())
            throw DataError(QStringLiteral("Database configuration \"%1\", line %2: expected [alias] or key = value")
                                .arg(path)
                                .arg(lineNumber));
        // Splitting at the first "=" lets a value hold more of them. Keys are stored in lower
        // case, which the lookups below rely on; values keep their case.
        sections[section].insert(line.left(equals).trimmed().toLower(), withoutComment(line.mid(equals + 1)));
    }
    return sections;
}

// The fallback covers only an absent key. A key that is present but empty, such as "port =", fails
// the conversion and throws.
int numberSetting(const IniSection& section, const QString& key, int fallback, const QString& where, int minimum)
{
    if (!section.contains(key))
        return fallback;
    bool ok = false;
    const int value = section.value(key).toInt(&ok);
    if (!ok || value < minimum)
        throw DataError(QStringLiteral("%1: %2 \"%3\" is not a valid number").arg(where, key, section.value(key)));
    return value;
}

// Checked before any value is used or shown: a password must reach no server, log or message, and a key the tool
// does not know would otherwise be ignored without a word.
void refuseHiddenPasswordsAndUnknownKeys(const IniSection& section, const QString& where)
{
    static const QStringList keys{QStringLiteral("driver"), QStringLiteral("path"),    QStringLiteral("busy_timeout"),
                                  QStringLiteral("host"),   QStringLiteral("port"),    QStringLiteral("database"),
                                  QStringLiteral("user"),   QStringLiteral("sslmode"), QStringLiteral("schema")};
    // A libpq "password=" pair, or a URI whose user information holds a password (RFC 3986 user:password@).
    static const QRegularExpression passwordPair(QStringLiteral("password\\s*="),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uriCredentials(QStringLiteral("://[^/?#@\\s]*:[^/?#@\\s]*@"));
    if (section.contains(QStringLiteral("password"))) {
        throw DataError(QStringLiteral("%1: a password must not stand in the configuration; put it in the "
                                       "PostgreSQL password file (~/.pgpass or the file named by PGPASSFILE)")
                            .arg(where));
    }
    // The message names the key and leaves out the value, which would repeat the password. QHash
    // has no fixed order, so with several such settings the one named can vary.
    for (auto setting = section.cbegin(); setting != section.cend(); ++setting) {
        if (passwordPair.match(setting.value()).hasMatch() || uriCredentials.match(setting.value()).hasMatch()) {
            throw DataError(QStringLiteral("%1: the value of \"%2\" holds a password, which must not stand in the "
                                           "configuration; put it in the PostgreSQL password file (~/.pgpass or the "
                                           "file named by PGPASSFILE)")
                                .arg(where, setting.key()));
        }
    }
    // Runs after the password checks, so a password under an unknown key is reported as a password
    // and not merely as a misspelt key.
    for (auto setting = section.cbegin(); setting != section.cend(); ++setting) {
        if (!keys.contains(setting.key())) {
            throw DataError(QStringLiteral("%1: unknown key \"%2\" (the keys are %3)")
                                .arg(where, setting.key(), keys.join(QStringLiteral(", "))));
        }
    }
}

AliasConfig aliasFromSection(const IniSections& sections, const QString& alias, const QString& iniPath)
{
    const auto section = sections.constFind(alias);
    if (section == sections.cend())
        throw DataError(QStringLiteral("The database configuration \"%1\" has no section [%2]").arg(iniPath, alias));

    const auto where = QStringLiteral("Alias \"%1\" in \"%2\"").arg(alias, iniPath);
    // Has to come before the settings are read, because the later messages quote the values they
    // reject.
    refuseHiddenPasswordsAndUnknownKeys(*section, where);
    AliasConfig config;
    config.alias = alias;
    // Read before the driver is known, as it applies to both engines. The struct's own default is
    // the fallback, and 0 is accepted.
    config.busyTimeoutMs = numberSetting(*section, QStringLiteral("busy_timeout"), config.busyTimeoutMs, where, 0);

    const QString driver = section->value(QStringLiteral("driver")).toLower();
    if (driver == QLatin1String("sqlite")) {
        const QString path = section->value(QStringLiteral("path"));
        if (path.isEmpty())
            throw DataError(QStringLiteral("%1: no path given").arg(where));
        // A relative path starts at the INI file's folder, not the working directory:
        // "../data/a.db" in /etc/planner/databases.ini becomes /etc/data/a.db. An absolute path
        // keeps its place. The driver needs no assignment, since Sqlite is the default.
        config.path = QDir::cleanPath(QFileInfo(iniPath).absoluteDir().absoluteFilePath(path));
        return config;
    }
    if (driver != QLatin1String("postgresql"))
        throw DataError(QStringLiteral("%1: unknown driver \"%2\" (expected sqlite or postgresql)").arg(where, driver));
    // The pre-schedule is one desktop's own working table; it never lives on a server.
    if (alias == kLocalDb)
        throw DataError(QStringLiteral("%1: the local database must be a SQLite file (driver = sqlite)").arg(where));

    config.driver = Driver::Postgresql;
    config.host = section->value(QStringLiteral("host"));
    config.database = section->value(QStringLiteral("database"));
    config.user = section->value(QStringLiteral("user"));
    config.sslMode = section->value(QStringLiteral("sslmode"));
    config.schema = section->value(QStringLiteral("schema"));
    static const QStringList sslModes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                      QStringLiteral("prefer"),    QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    // An absent sslmode passes and stays empty in the result. The comparison heeds case, so
    // "Require" is refused.
    if (!config.sslMode.isEmpty() && !sslModes.contains(config.sslMode))
        throw DataError(QStringLiteral("%1: sslmode \"%2\" is not one of %3")
                            .arg(where, config.sslMode, sslModes.join(QStringLiteral(", "))));
    // Admits ASCII letters, digits and underscores, with no digit in front; a dotted, quoted or
    // spaced name such as "plan.main" is refused.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!config.schema.isEmpty() && !identifier.match(config.schema).hasMatch())
        throw DataError(QStringLiteral("%1: schema \"%2\" is not a plain name").arg(where, config.schema));
    config.port = numberSetting(*section, QStringLiteral("port"), config.port, where, 1);
    // Checked in this order, so with several missing the message names host first, then database,
    // then user.
    for (const auto& [key, value] :
         {std::pair{"host", config.host}, std::pair{"database", config.database}, std::pair{"user", config.user}}) {
        if (value.isEmpty())
            throw DataError(QStringLiteral("%1: no %2 given").arg(where, QLatin1String(key)));
    }
    return config;
}

} // namespace

namespace AliasResolver {

QString configurationFile()
{
    // An empty variable counts as unset. resolve() applies the same test, so the two agree on
    // whether a file was named explicitly.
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
    if (qEnvironmentVariableIsEmpty(kEnvironmentVariable) && !QFileInfo::exists(iniPath))
        return embeddedDefault(defaultDataFolder());
    return fromFile(iniPath);
}

QString defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/inspection-planner");
}

DatabaseAliases fromFile(const QString& iniPath)
{
    // One parse serves both aliases, and both sections must be present and valid, or neither alias
    // is returned.
    const auto sections = readIni(iniPath);
    return {aliasFromSection(sections, kStandard1, iniPath), aliasFromSection(sections, kLocalDb, iniPath)};
}

AliasConfig aliasFromFile(const QString& iniPath, const QString& alias)
{
    // Other sections may be absent or hold bad settings, but a malformed line anywhere in the file
    // still throws.
    return aliasFromSection(readIni(iniPath), alias, iniPath);
}

DatabaseAliases embeddedDefault(const QString& dataFolder)
{
    const auto inFolder = [&](const QString& alias) {
        AliasConfig config;
        config.alias = alias;
        config.path = QDir(dataFolder).absoluteFilePath(alias + QStringLiteral(".db"));
        // The driver stays at its Sqlite default. Without this flag a first start would find no
        // database, as nothing has put the files in the folder yet.
        config.createIfMissing = true;
        return config;
    };
    return {inFolder(kStandard1), inFolder(kLocalDb)};
}

} // namespace AliasResolver
