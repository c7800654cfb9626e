#pragma once

#include <QColor>
#include <QFont>

// The typefaces of the window: a Kai face for captions and inputs, a plain sans face for the rest.
namespace Fonts {

// "標楷體" at 13 pixels, falling back to the Kai faces a Linux desktop has.
QFont kai();
// "MS Sans Serif" at 11 pixels, falling back to the system's sans face.
QFont sans();

// Reads the system's font configuration, which the first text shown needs: run on a thread of its own at start-up,
// it reads its files while the application connects to the display. Needs no application object.
void readConfiguration();

inline const QColor kBlue{0, 0, 255};

} // namespace Fonts
