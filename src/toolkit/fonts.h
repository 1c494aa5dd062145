#pragma once

#include <QFont>
#include <QString>

// Installs the stand-ins for the faces the window names and that the desktop may lack.
void installFontStandIns();

// A font of the named face with the given pixel height.
QFont pixelFont(const QString& family, int pixelHeight, bool bold = false);
