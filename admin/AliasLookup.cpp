#include "AliasLookup.h"

#include <QFileInfo>

namespace {

// The file to read, or empty text when the window would use its default files.
QString fileInForce(const QString& configFile)
{
    if (!configFile.isEmpty())
        return configFile;
    const QString file = AliasResolver::configurationFile();
    // A file named by the environment must exist; only the user's own may be absent.
    if (!qEnvironmentVariableIsEmpty(AliasResolver::kEnvironmentVariable) || QFileInfo::exists(file))
        return file;
    return {};
}

// The default files are the window's to create; the tool opens only what is there.
AliasConfig existingOnly(AliasConfig config)
{
    config.createIfMissing = false;
    return config;
}

} // namespace

namespace AliasLookup {

AliasConfig alias(const QString& configFile, const QString& alias)
{
    const QString file = fileInForce(configFile);
    if (!file.isEmpty())
        return AliasResolver::aliasFromFile(file, alias);
    const DatabaseAliases defaults = AliasResolver::resolve();
    return existingOnly(alias == defaults.localDb.alias ? defaults.localDb : defaults.standard1);
}

DatabaseAliases both(const QString& configFile)
{
    const QString file = fileInForce(configFile);
    if (!file.isEmpty())
        return AliasResolver::fromFile(file);
    const DatabaseAliases defaults = AliasResolver::resolve();
    return {existingOnly(defaults.standard1), existingOnly(defaults.localDb)};
}

} // namespace AliasLookup
