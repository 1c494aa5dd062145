#pragma once

#include <QFont>
#include <QPainterPath>
#include <QString>

// How a team's name fits the card the program draws for it (Qt Gui alone, so that the checker
// and the editor judge a name as the window draws it).
namespace TeamNameFit {

// The names' face at the pixel height, unhinted: the outlines are the face's own at any size.
QFont font(int pixels);
// The text's outline with its left end at x 0 and its baseline at y 0.
QPainterPath outline(const QFont& font, const QString& text);
// How wide the text's outline is.
qreal width(const QFont& font, const QString& text);
// The text cut with "…" to fit width, whole when it fits.
QString cut(const QFont& font, const QString& text, qreal width);

// The pixel height a name is drawn at on the card: the largest at which it fits, at least the
// smallest (ContestSetup::NamePixels to MinNamePixels).
int pixels(const QString& name);
// The name as the card shows it: whole when it fits, cut with "…" when not.
QString shown(const QString& name);
bool fits(const QString& name);

} // namespace TeamNameFit
