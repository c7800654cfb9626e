#include "Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>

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

void resolveFaces()
{
    QFontDatabase::families();
    // Chinese text in either face also resolves the faces it falls back on for Han characters.
    for (const QFont& font : {kai(), sans()})
        QFontMetrics(font).horizontalAdvance(QStringLiteral("檢查日期"));
}

} // namespace Fonts
