#pragma once

#include <QLocale>
#include <QStringList>

// The interface follows the system locale when we ship a translation for it; Qt's own texts (standard buttons)
// then follow in the same language, so that a window never mixes two.
namespace Translations {

// Where our .qm files may be for a program in binaryFolder: beside it in the build tree, then the installed
// share folder.
QStringList folders(const QString& binaryFolder);

// Installs our translation for the locale from the first folder that has one, then Qt's own for it.
// Returns the files installed: none when we have no translation for the locale.
QStringList install(const QLocale& locale, const QStringList& folders);

} // namespace Translations
