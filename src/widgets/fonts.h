#pragma once

#include <QFont>
#include <QString>

// A font of the named face with the given pixel height and weight.
QFont pixelFont(const QString& family, int pixelHeight, QFont::Weight weight = QFont::Normal);
