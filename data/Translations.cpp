/*
 * Installs the program's own translation and Qt's matching one into the running application, which
 * has to exist by then. install() tries the given folders in order and stops at the first that
 * yields our file. Only then is Qt's file looked up, and without it our file alone is returned.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace Translations {

namespace {

// The application owns an installed translator for as long as it runs.
QString installFrom(const QLocale& locale, const QString& name, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(locale, name, QStringLiteral("_"), folder))
        return {};
    QCoreApplication::installTranslator(translator.get());
    // The unique_ptr lets go of the translator only here, so a failed load above deletes it.
    return translator.release()->filePath();
}

} // namespace

QStringList folders(const QString& binaryFolder)
{
    const QDir binary(binaryFolder);
    return {binary.filePath(QStringLiteral("translations")),
            QDir::cleanPath(binary.filePath(QStringLiteral("../share/inspection-planner/translations")))};
}

QStringList install(const QLocale& locale, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString ours = installFrom(locale, QStringLiteral("inspection-planner"), folder);
        if (ours.isEmpty())
            continue;
        const QString qt =
            installFrom(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return qt.isEmpty() ? QStringList{ours} : QStringList{ours, qt};
    }
    return {};
}

} // namespace Translations
