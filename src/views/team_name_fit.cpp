/*
 * Fits a name to the card by measuring its glyph outlines. pixels shrinks the face one pixel at a
 * time, and shown then cuts letters if the name is too wide even at the smallest size.
 */
#include "views/team_name_fit.h"

#include "banks/contest_setup.h"

#include <QPainterPath>

namespace TeamNameFit {

QFont font(int pixels) {
    QFont font(ContestSetup::nameFamily());
    font.setPixelSize(pixels);
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoFontMerging));
    return font;
}

QPainterPath outline(const QFont& font, const QString& text) {
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    return path;
}

qreal width(const QFont& font, const QString& text) {
    // The right edge counts from x 0, so space before the first glyph is included.
    return text.isEmpty() ? 0 : outline(font, text).boundingRect().right();
}

QString cut(const QFont& font, const QString& text, qreal room) {
    if (width(font, text) <= room)
        return text;
    QString cut = text;
    while (!cut.isEmpty() && width(font, cut + QStringLiteral("…")) > room)
        cut.chop(1);
    // Trimmed so that a cut after a space gives "Ana…", not "Ana …".
    return cut.trimmed() + QStringLiteral("…");
}

int pixels(const QString& name) {
    int pixels = ContestSetup::NamePixels;
    while (pixels > ContestSetup::MinNamePixels &&
           width(font(pixels), name) > ContestSetup::NameWidth)
        --pixels;
    return pixels;
}

QString shown(const QString& name) {
    return cut(font(pixels(name)), name, ContestSetup::NameWidth);
}

bool fits(const QString& name) {
    // A shortened name differs from the original, so comparing them is enough.
    return shown(name) == name;
}

} // namespace TeamNameFit
