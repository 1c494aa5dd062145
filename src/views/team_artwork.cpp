/*
 * Draws the team cards and the winner's artwork with QPainter, and chooses which picture stands
 * for a team. Drawing code works in the fixed logical units of CardSize or WinnerSize, and canvas
 * scales them to the pixels asked for. Names are measured and outlined through TeamNameFit, so the
 * text is painted from the same outlines it was fitted with. showTeam and teamPicture both read
 * the current ContestSetup and prefer its file, then a drawn card, then the embedded picture; the
 * first fills a widget and reports a failure, the second returns an image and falls through
 * silently.
 */
#include "views/team_artwork.h"

#include "views/team_name_fit.h"

#include "banks/contest_setup.h"
#include "widgets/failure_report.h"
#include "widgets/fonts.h"
#include "widgets/jpeg.h"
#include "widgets/picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

namespace TeamArtwork {

namespace {

// Logical units, not pixels: the coordinates below are written for these sizes whatever size the
// image is made at.
constexpr QSize CardSize(153, 89);
constexpr QSize WinnerSize(761, 337);

// Each slot's colour, light and dark, as the built-in cards have them.
struct Colours {
    QColor light;
    QColor dark;
};
const Colours slotColours[] = {
    {QColor(0xF0, 0x5A, 0x4E), QColor(0xA8, 0x1E, 0x1E)},
    {QColor(0x4C, 0xB8, 0x5C), QColor(0x1E, 0x6E, 0x2E)},
    {QColor(0x4A, 0x8C, 0xF0), QColor(0x1A, 0x4A, 0xA8)},
    {QColor(0xA8, 0x6A, 0xE8), QColor(0x5A, 0x2A, 0x98)},
};

const Colours& colours(int slot) {
    // A slot out of range takes the nearest colours: 0 gives those of slot 1, 9 those of slot 4.
    return slotColours[std::clamp(slot, 1, 4) - 1];
}

QFont nameFont(int pixels) {
    return TeamNameFit::font(pixels);
}

// The slot's emblem (flame, leaf, drop, crown) in a circle of radius r round centre.
void drawEmblem(QPainter& p, int slot, QPointF c, qreal r) {
    const Colours& col = colours(slot);
    p.setPen(QPen(col.dark, r * 0.12));
    p.setBrush(Qt::white);
    p.drawEllipse(c, r, r);
    QPainterPath shape;
    // Half the side of the emblem's square, small enough to keep its corners inside the circle.
    // For r 15, s is 9.3 and the leaf's tips lie about 13.2 from the centre.
    const qreal s = r * 0.62;
    switch (std::clamp(slot, 1, 4)) {
    case 1: // a flame: a tip leaning right, a flick on the left
        shape.moveTo(c.x() + s * 0.15, c.y() - s * 1.05);
        shape.cubicTo(c.x() + s * 0.1, c.y() - s * 0.4, c.x() + s * 0.9, c.y() - s * 0.2,
                      c.x() + s * 0.75, c.y() + s * 0.45);
        shape.cubicTo(c.x() + s * 0.6, c.y() + s * 1.05, c.x() - s * 0.6, c.y() + s * 1.05,
                      c.x() - s * 0.75, c.y() + s * 0.45);
        shape.cubicTo(c.x() - s * 0.85, c.y() - s * 0.05, c.x() - s * 0.45, c.y() - s * 0.3,
                      c.x() - s * 0.4, c.y() - s * 0.55);
        shape.cubicTo(c.x() - s * 0.2, c.y() - s * 0.25, c.x() - s * 0.05, c.y() - s * 0.2,
                      c.x() + s * 0.15, c.y() - s * 1.05);
        break;
    case 2: // a leaf
        shape.moveTo(c.x() - s, c.y() + s);
        shape.cubicTo(c.x() - s, c.y() - s * 0.6, c.x() + s * 0.2, c.y() - s, c.x() + s, c.y() - s);
        shape.cubicTo(c.x() + s, c.y() + s * 0.2, c.x() + s * 0.6, c.y() + s, c.x() - s, c.y() + s);
        break;
    case 3: // a drop
        shape.moveTo(c.x(), c.y() - s);
        shape.cubicTo(c.x() + s * 0.3, c.y() - s * 0.4, c.x() + s * 0.8, c.y(), c.x() + s * 0.8,
                      c.y() + s * 0.35);
        // The lower half of an ellipse whose middle is at s * 0.35, where the curve before it
        // ended. Qt counts angles anticlockwise, so -180 runs from the right side through the
        // bottom to the left.
        shape.arcTo(QRectF(c.x() - s * 0.8, c.y() - s * 0.3, s * 1.6, s * 1.3), 0, -180);
        shape.cubicTo(c.x() - s * 0.8, c.y(), c.x() - s * 0.3, c.y() - s * 0.4, c.x(), c.y() - s);
        break;
    // The clamp leaves only 4 for this branch.
    default: // a crown
        shape.moveTo(c.x() - s, c.y() + s * 0.6);
        shape.lineTo(c.x() - s, c.y() - s * 0.5);
        shape.lineTo(c.x() - s * 0.45, c.y());
        shape.lineTo(c.x(), c.y() - s * 0.7);
        shape.lineTo(c.x() + s * 0.45, c.y());
        shape.lineTo(c.x() + s, c.y() - s * 0.5);
        shape.lineTo(c.x() + s, c.y() + s * 0.6);
        shape.closeSubpath();
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(col.light.darker(110));
    p.drawPath(shape);
}

QPainterPath textPath(const QFont& font, const QString& text) {
    return TeamNameFit::outline(font, text);
}

qreal outlineWidth(const QFont& font, const QString& text) {
    return TeamNameFit::width(font, text);
}

QString cutToWidth(const QFont& font, const QString& text, qreal width) {
    return TeamNameFit::cut(font, text, width);
}

// Text drawn with an outline, its capitals centred on the box's middle.
void drawOutlined(QPainter& p, const QFont& font, const QRectF& box, Qt::Alignment align,
                  const QString& text, const QColor& fill, const QColor& outline, qreal width) {
    // Centred by the height of an "H", not of the text itself, so that accents and descenders do
    // not move the baseline from one name to another.
    const QRectF capitals = textPath(font, QStringLiteral("H")).boundingRect();
    qreal x = box.left();
    // Only horizontal centring is looked at; with other flags the text starts at the box's left
    // edge.
    if (align & Qt::AlignHCenter)
        x = box.center().x() - outlineWidth(font, text) / 2;
    // Capitals rise from the baseline, so their centre has a negative y. Capitals 20 high in a box
    // with its middle at 44.5 put the baseline at 54.5.
    const qreal y = box.center().y() - capitals.center().y();
    const QPainterPath path = textPath(font, text).translated(x, y);
    p.setPen(QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The stroke straddles the outline and goes first; the fill then covers its inner half, so a
    // width of 3 shows as 1.5 around the letters.
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

QImage canvas(const QSize& pixels, const QSize& logical, QPainter& p, const QColor& fill) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A card asked for at 306 x 178 is drawn at twice the scale. The axes scale separately, so
    // other proportions stretch the drawing.
    p.scale(qreal(pixels.width()) / logical.width(), qreal(pixels.height()) / logical.height());
    return image;
}

} // namespace

QString shownName(const QString& name) {
    return TeamNameFit::shown(name);
}

bool nameFits(const QString& name) {
    return TeamNameFit::fits(name);
}

QImage teamCard(int slot, const QString& name, const QSize& pixels) {
    QPainter p;
    QImage image = canvas(pixels, CardSize, p, Qt::white);
    const Colours& col = colours(slot);
    // Inset by 1.5 because the pen of width 2 reaches 1 beyond the rectangle; this leaves 0.5 to
    // the image's edge and the border is not clipped.
    const QRectF card(1.5, 1.5, CardSize.width() - 3, CardSize.height() - 3);
    QLinearGradient fill(0, 0, 0, CardSize.height());
    fill.setColorAt(0, col.light);
    fill.setColorAt(1, col.dark);
    p.setPen(QPen(col.dark.darker(130), 2));
    p.setBrush(fill);
    p.drawRoundedRect(card, 10, 10);
    // The gloss over the top half.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    // The height is an int, so 89 / 2 is 44 and the gloss runs from y 4 to 44.
    p.drawRoundedRect(QRectF(5, 4, CardSize.width() - 10, CardSize.height() / 2 - 4), 8, 8);
    drawEmblem(p, slot, QPointF(25, CardSize.height() / 2.0), 15);
    // The size is chosen for the full name, and shownName cuts at that same size. The text starts
    // at 45, clear of the emblem, whose circle and rim end near 41.
    drawOutlined(p, nameFont(TeamNameFit::pixels(name)),
                 QRectF(45, 0, ContestSetup::NameWidth, CardSize.height()), Qt::AlignLeft,
                 shownName(name), Qt::white, col.dark.darker(150), 3);
    p.end();
    return image;
}

QImage winnerCard(int slot, const QString& name, const QSize& pixels) {
    QPainter p;
    QImage image = canvas(pixels, WinnerSize, p, Qt::white);
    const Colours& col = colours(slot);
    // The glow behind the trophy.
    QRadialGradient glow(QPointF(150, 160), 170);
    glow.setColorAt(0, QColor(0xFF, 0xC8, 0xD0));
    // Transparent at radius 170, the radius of the ellipse below, so the glow has no visible edge.
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(150, 160), 170, 170);
    // Confetti, the same every time.
    QRandomGenerator random(7);
    const QColor confetti[] = {QColor(0xE8, 0x3A, 0x4A), QColor(0x3A, 0x9A, 0xE8),
                               QColor(0xF0, 0xC0, 0x20), QColor(0x4A, 0xB8, 0x5A),
                               QColor(0xC0, 0x5A, 0xE0)};
    for (int i = 0; i < 60; ++i) {
        // Without save and restore, the shifts and turns of the pieces would add up and carry the
        // later ones, and the trophy, off their places.
        p.save();
        p.translate(random.bounded(WinnerSize.width()), random.bounded(WinnerSize.height()));
        p.rotate(random.bounded(180));
        p.setBrush(confetti[i % 5]);
        p.drawRoundedRect(QRectF(-5, -2, 10, 4), 1.5, 1.5);
        p.restore();
    }
    // The trophy: cup, handles, stem and base.
    const QColor gold(0xF2, 0xC2, 0x2E);
    const QColor goldDark(0xB8, 0x86, 0x10);
    p.setPen(QPen(goldDark, 6));
    p.setBrush(Qt::NoBrush);
    // The handles come before the cup, which covers their inner parts. Cup, stem and base are all
    // centred on x 150.
    p.drawEllipse(QRectF(55, 70, 60, 80));
    p.drawEllipse(QRectF(185, 70, 60, 80));
    QPainterPath cup;
    cup.moveTo(80, 55);
    cup.lineTo(220, 55);
    cup.cubicTo(220, 150, 190, 190, 150, 195);
    cup.cubicTo(110, 190, 80, 150, 80, 55);
    QLinearGradient shine(80, 0, 220, 0);
    shine.setColorAt(0, gold.lighter(130));
    shine.setColorAt(1, gold.darker(115));
    p.setPen(QPen(goldDark, 3));
    p.setBrush(shine);
    p.drawPath(cup);
    p.drawRect(QRectF(138, 195, 24, 40));
    p.drawRoundedRect(QRectF(105, 235, 90, 22), 5, 5);
    p.setBrush(QColor(0x5A, 0x3A, 0x2A));
    p.drawRoundedRect(QRectF(92, 257, 116, 30), 5, 5);
    // The star on the cup.
    QPainterPath star;
    // Ten points 36 degrees apart, alternating between radius 26 and 11. Since y grows downwards,
    // -90 degrees is the top: k 0 gives (150, 89).
    for (int k = 0; k < 10; ++k) {
        const qreal r = k % 2 ? 11 : 26;
        const qreal a = qDegreesToRadians(-90 + 36 * k);
        const QPointF point(150 + r * qCos(a), 115 + r * qSin(a));
        // The first point must be a move, or the star would begin with a line from (0, 0).
        k ? star.lineTo(point) : star.moveTo(point);
    }
    star.closeSubpath();
    p.setBrush(QColor(0xFF, 0xF6, 0xD8));
    p.setPen(QPen(goldDark, 2));
    p.drawPath(star);

    // The name, as large as its room takes.
    const QRectF nameBox(290, 40, 450, 150);
    int size = 110;
    // Put in capitals before measuring, since they are wider and the change can even add letters
    // ("ß" becomes "SS").
    QString upper = name.toUpper();
    // Steps of 4 from 110 reach 22 and then 18, where the loop ends. A name still too wide at 18
    // is left to cutToWidth, which returns one that fits unchanged.
    while (size > 20 && outlineWidth(nameFont(size), upper) > nameBox.width())
        size -= 4;
    const QFont big = nameFont(size);
    upper = cutToWidth(big, upper, nameBox.width());
    // The wide white stroke goes first as a halo. The second pass lays a dark outline over it,
    // leaving about 4.5 units of white around the letters; in the reverse order the white would
    // hide the dark.
    drawOutlined(p, big, nameBox, Qt::AlignHCenter, upper, col.light, Qt::white, 14);
    drawOutlined(p, big, nameBox, Qt::AlignHCenter, upper, col.light, col.dark.darker(140), 5);

    // The banner.
    const QRectF banner(340, 210, 340, 80);
    p.setPen(QPen(goldDark, 3));
    p.setBrush(gold);
    p.drawRoundedRect(banner, 12, 12);
    drawOutlined(p, nameFont(44), banner, Qt::AlignHCenter, QStringLiteral("Campeão!"),
                 QColor(0x9A, 0x1E, 0x2A), QColor(0xFF, 0xF0, 0xC0), 4);
    // Finishes the painting before the image is handed back.
    p.end();
    return image;
}

void showTeam(zw::Picture* picture, int slot, const QString& builtInPath) {
    const ContestSetup& setup = ContestSetup::current();
    // Holds copies of the name and path and no reference to setup, so it can be kept in the
    // failure callback after this function returns. at throws for a slot outside 1 to 4.
    const auto fallback = [picture, slot, builtInPath, name = setup.name(slot),
                           named = setup.named.at(slot - 1)] {
        if (named)
            picture->showDrawn(
                [slot, name](const QSize& pixels) { return teamCard(slot, name, pixels); });
        else
            picture->showEmbedded(builtInPath);
    };
    const QString path = setup.picturePath(slot);
    if (path.isEmpty()) {
        fallback();
        return;
    }
    picture->showFile(path, ContestSetup::MaxPictureBytes, ContestSetup::MaxPictureSide,
                      [fallback, path](const QString& reason) {
                          // The substitute is put in place first, so the team has a picture before
                          // the failure is reported.
                          fallback();
                          zw::reportFailure(QStringLiteral("%1: %2").arg(path, reason));
                      });
}

// Tests the file in order of cost: its size on disk, its dimensions, then the decoding. Whichever
// fails leads on to the card or the embedded picture.
QImage teamPicture(int slot, const QSize& pixels) {
    const ContestSetup& setup = ContestSetup::current();
    if (const QString path = setup.picturePath(slot);
        !path.isEmpty() && QFileInfo(path).isFile() &&
        QFileInfo(path).size() <= ContestSetup::MaxPictureBytes) {
        QImageReader reader(path);
        // The bytes decide the format, not the extension: a PNG named ".jpg" is still read.
        reader.setDecideFormatFromContent(true);
        // Asked before read, so that an image with too long a side is refused without being
        // decoded. A format that cannot tell its size gives an invalid one and is refused too.
        const QSize full = reader.size();
        if (full.isValid() && full.width() <= ContestSetup::MaxPictureSide &&
            full.height() <= ContestSetup::MaxPictureSide) {
            const QImage image = reader.read();
            if (!image.isNull())
                return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (setup.named.at(slot - 1))
        return teamCard(slot, setup.name(slot), pixels);
    return zw::embeddedPicture(QStringLiteral(":/assets/team%1.jpg").arg(slot))
        .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace TeamArtwork
