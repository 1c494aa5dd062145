#pragma once

#include <QFont>
#include <QString>
#include <vector>

class QWidget;

namespace zw {

// A font of the named family with the given pixel height and weight.
QFont pixelFont(const QString& family, int pixelHeight, QFont::Weight weight = QFont::Normal);

// A font (family, size and weight) and the characters drawn in it.
struct FontUse {
    QFont font;
    QString characters;
};

// The fonts the widgets under top draw their texts in, each with the characters of those texts;
// the fonts of the widgets under changing (texts that change as the show goes on) also get
// changingCharacters.
std::vector<FontUse> fontsUsedIn(const QWidget* top, const QWidget* changing = nullptr,
                                 const QString& changingCharacters = {});

// Loads the font's engine and draws its characters once, off screen, so that the glyphs are in
// the cache before a widget first paints them.
void warmUp(const FontUse& use);

} // namespace zw
