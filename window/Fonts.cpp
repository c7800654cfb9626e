#include "Fonts.h"

#include <fontconfig/fontconfig.h>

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
    // Liberation Sans has the narrow digits of the Windows face, so date texts fit their columns.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("sans-serif")});
    font.setPixelSize(11);
    return font;
}

void readConfiguration()
{
    // Qt's font database takes the configuration fontconfig holds once it is read; faces and their glyphs are
    // cached per thread, so only this part can be read ahead on another.
    FcInit();
}

} // namespace Fonts
