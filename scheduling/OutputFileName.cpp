/*
 * Builds the name in a copy of the title, replacing characters one for one before trimming the
 * end.
 */
#include "OutputFileName.h"

QString outputFileName(const QString& title)
{
    static const QString kReserved = QStringLiteral("/\\:*?\"<>|");
    QString name = title;
    for (QChar& character : name) {
        if (kReserved.contains(character) || character.category() == QChar::Other_Control)
            character = u'-';
    }
    // Mixed endings go too: "Plan. ." becomes "Plan".
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name;
}
