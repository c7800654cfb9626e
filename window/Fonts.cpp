#include "Fonts.h"

#include <QFontDatabase>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <qpa/qplatformfontdatabase.h>

namespace Fonts {

QFont kai()
{
    QFont font;
    font.setFamilies({QStringLiteral("標楷體"), QStringLiteral("DFKai-SB"), QStringLiteral("AR PL UKai TW"),
                      QStringLiteral("AR PL UKai")});
    font.setPixelSize(13);
    return font;
}

QFont sans()
{
    QFont font;
    // Liberation Sans has the narrow digits of the Windows face, so date texts fit their columns; DejaVu Sans is the
    // system's sans face where it lacks. The Kai face comes last, for Han text only: the captions' face in Taiwan's
    // forms, rather than whichever Chinese face fontconfig sorts first.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("AR PL UKai TW")});
    font.setPixelSize(11);
    return font;
}

void readConfiguration()
{
    // Qt's font database takes the configuration fontconfig holds once it is read; faces and their glyphs are
    // cached per thread, so only this part can be read ahead on another.
    FcInit();
}

void readDatabase()
{
    QFontDatabase::families();
}

void nameStandIns()
{
    const QStringList installed = QFontDatabase::families();
    for (const QFont& font : {kai(), sans()}) {
        const QStringList families = font.families();
        const auto standIn = std::find_if(families.begin(), families.end(), [&](const QString& family) {
            return installed.contains(family, Qt::CaseInsensitive);
        });
        if (standIn == families.end())
            continue;
        for (auto missing = families.begin(); missing != standIn; ++missing)
            QPlatformFontDatabase::registerAliasToFontFamily(*standIn, *missing);
    }
}

} // namespace Fonts
