#pragma once

#include <QColor>
#include <QFont>

// The typefaces of the window: a Kai face for captions and inputs, a plain sans face for the rest.
namespace Fonts {

// "標楷體" at 13 pixels, falling back to the Kai faces a Linux desktop has.
QFont kai();
// "MS Sans Serif" at 11 pixels, falling back to the system's sans face, and to the Kai face for Han text.
QFont sans();

// Reads the system's font configuration, which the first text shown needs: run on a thread of its own at start-up,
// it reads its files while the application connects to the display. Needs no application object.
void readConfiguration();

// Fills Qt's font database from that configuration. Needs the application object; may run on a thread of its own,
// as Qt's font database guards itself, while the window's thread waits on something else.
void readDatabase();

// Tells Qt which installed face stands in for each Windows family the fonts name first. Without it, Qt asks
// fontconfig to sort every installed face for a missing family each time a font or a script is first used, before
// it tries the next family of the list; with it, the stand-in is found at once. Needs the application object.
void nameStandIns();

inline const QColor kBlue{0, 0, 255};

} // namespace Fonts
