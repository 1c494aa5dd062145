#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace zw {
class Picture;
}

// The pictures of a team the host named: the program's built-in artwork carries the built-in
// names, so a team of the contest's own gets artwork of the same style drawn with its name.
namespace TeamArtwork {

// The frame's picture (153 x 89 in the window) for slot 1 to 4: the slot's colour, its emblem
// and the name in the names' face, made at the given size in pixels.
QImage teamCard(int slot, const QString& name, const QSize& pixels);
// The winner's artwork (761 x 337 in the window): the trophy, the name and "Campeão!".
QImage winnerCard(int slot, const QString& name, const QSize& pixels);
// The name as the card draws it: whole when it fits the card's room, cut with "…" when not.
QString shownName(const QString& name);
// Whether the name fits the card's room whole.
bool nameFits(const QString& name);

// Shows the contest's picture of slot's team in the frame's picture: the folder's file, else
// the card drawn with its name, else the built-in picture at builtInPath. A file that cannot be
// shown is reported and the card or built-in picture is shown instead.
void showTeam(zw::Picture* picture, int slot, const QString& builtInPath);

// The team's picture as the score panel shows it, made at the given size; for anything else
// that shows the teams (the phones' join sheet).
QImage teamPicture(int slot, const QSize& pixels);

} // namespace TeamArtwork
