// Zendrilo artwork generator.
//
// Paints every picture the contest screens use and writes them into the
// directory given on the command line (normally assets/).  Run it through
// tools/artwork/generate.sh; it needs no display (QT_QPA_PLATFORM=offscreen).

#include <QtCore/QDir>
#include <QtCore/QRandomGenerator>
#include <QtCore/QtMath>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPainterPathStroker>
#include <QtGui/QRadialGradient>

#include <cstdio>
#include <cstdlib>

namespace {

// Output directory, set once in main before the first picture is drawn. save puts a slash and the
// file name after it, so the relative names passed to save may contain a subdirectory such as
// icons/.
QString g_out;
// The pictures are drawn in their 1x coordinates; at scale 2 every canvas has twice the pixels
// and the painter draws into it at twice the size, so the 2x pictures are drawn, not enlarged.
int g_scale = 1;
// Family names, not file names: they have to match the family recorded inside the fonts that
// loadFonts registers. If a family is absent, Qt silently substitutes another font and the
// lettering changes shape.
QString g_rounded = QStringLiteral("Comfortaa"); // rounded display face
// Used for the question marks and for the Z of the icon.
QString g_sans = QStringLiteral("DejaVu Sans");  // bold fallback / symbols

// ---------------------------------------------------------------- helpers

void loadFonts() {
    // Absolute paths, so the lettering depends on the fonts installed on the machine that runs the
    // tool.
    const char* files[] = {
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    for (const char* f : files) {
        // Application fonts can only be registered once a QGuiApplication exists, which is why
        // main creates it first. A negative id means the file was missing or unusable; the run
        // goes on after the warning, with substituted lettering if the family cannot be found
        // elsewhere.
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(f));
        if (id < 0)
            std::fprintf(stderr, "warning: could not load font %s\n", f);
    }
}

// Sizes are in pixels of the 1x coordinates rather than points, so the result does not depend on a
// screen's DPI. px must be greater than zero.
QFont font(const QString& family, int px, int weight = QFont::Bold) {
    QFont f(family);
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    // Hinting would snap outlines to whole pixels at one particular size. The text is turned into
    // paths that are also drawn at twice the size, so the shapes have to stay unsnapped.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Blank page for the JPEG pictures. The opaque white default matters because save drops the alpha
// channel for them, and whatever a picture leaves unpainted, such as the corners outside a rounded
// panel, shows this fill.
QImage canvas(int w, int h, QColor fill = Qt::white) {
    // The size in memory is in physical pixels: the 769x385 intro becomes 1538x770 at scale 2. The
    // device pixel ratio set below is what lets the same drawing coordinates fill it.
    QImage img(w * g_scale, h * g_scale, QImage::Format_ARGB32_Premultiplied);
    // A painter on it works in 1x coordinates.
    img.setDevicePixelRatio(g_scale);
    img.fill(fill);
    return img;
}

// "intro.jpg", or at scale 2 "intro@2x.jpg".
QString scaledName(const QString& name) {
    if (g_scale == 1)
        return name;
    // Splitting at the last dot keeps the extension at the end: for "card.jpg" the dot is at 4,
    // giving "card", "@2x" and ".jpg". The name is expected to have an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return name.left(dot) + QStringLiteral("@%1x").arg(g_scale) + name.mid(dot);
}

// Writes one finished picture below g_out, with the format chosen by the file suffix. Missing
// directories are not created here, so main has to make them beforehand.
void save(const QImage& img, const QString& plainName) {
    const QString name = scaledName(plainName);
    const QString path = g_out + QLatin1Char('/') + name;
    bool ok;
    // PNG keeps transparency, which the icons need. Everything else is flattened to RGB32 and
    // written as JPEG at quality 90.
    if (name.endsWith(QLatin1String(".png")))
        ok = img.save(path, "PNG");
    else
        ok = img.convertToFormat(QImage::Format_RGB32).save(path, "JPEG", 90);
    // A failed write ends the whole program with status 1 instead of going on to the next picture,
    // so a calling script can notice an incomplete set.
    if (!ok) {
        std::fprintf(stderr, "error: could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    // The reported size is in physical pixels, so the 416x313 card is listed as 832x626 at scale
    // 2.
    std::printf("wrote %s (%dx%d)\n", qPrintable(name), img.width(), img.height());
}

// Path of a text line whose visual box is centred on `centre`.
QPainterPath textPath(const QString& text, const QFont& f, QPointF centre) {
    // Centring uses the bounding box of the glyph outlines, not the font's ascent and advance, so
    // a line without descenders still looks centred. Example: an outline box from (4,-50) to
    // (44,0) has its centre at (24,-25); for a centre of (100,60) the path moves by (76,85) and
    // ends up spanning (80,35) to (120,85).
    QPainterPath p;
    p.addText(0, 0, f, text);
    const QRectF b = p.boundingRect();
    p.translate(centre - b.center());
    return p;
}

// Scales the font down until the text fits `maxWidth`.
QFont fitFont(const QString& family, int px, const QString& text, qreal maxWidth,
              int weight = QFont::Bold) {
    // px is the upper limit: the font is never enlarged to fill the width. The search goes down
    // one pixel at a time and gives up at 8, so a very long text may still be wider than maxWidth.
    QFont f = font(family, px, weight);
    while (px > 8) {
        QPainterPath p;
        p.addText(0, 0, f, text);
        // Measures the bare letter outlines, the same box textPath centres. The outline and shadow
        // that drawShowText adds are not counted, so callers pass a width that leaves room for
        // them.
        if (p.boundingRect().width() <= maxWidth)
            break;
        --px;
        f = font(family, px, weight);
    }
    return f;
}

// Display text: soft drop shadow, thick outline, filled body.
void drawShowText(QPainter& p, const QPainterPath& path, const QBrush& fill, QColor outline,
                  qreal outlineWidth, QPointF shadowOffset = {3, 4},
                  QColor shadow = QColor(0, 0, 0, 110)) {
    // The fill brush is applied in the painter's coordinates, not relative to the text. Callers
    // therefore build their gradients from the bounding box of the already positioned path.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPathStroker st;
    // A stroke lies half inside and half outside the path, hence the doubling: an outlineWidth of
    // 6 makes a 12 wide stroke, of which 6 show around the letters.
    st.setWidth(outlineWidth * 2);
    st.setJoinStyle(Qt::RoundJoin);
    st.setCapStyle(Qt::RoundCap);
    // Merging the stroke with the letters gives one solid silhouette. A translucent shadow drawn
    // from it has an even tone, without darker areas where stroke and letter overlap.
    const QPainterPath outer = st.createStroke(path).united(path);
    // A shadow colour with zero alpha switches the shadow off.
    if (shadow.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawPath(outer.translated(shadowOffset));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(outline);
    p.drawPath(outer);
    // The body goes on last because it has to cover the inner half of the outline; drawn earlier,
    // the letters would come out thinner by outlineWidth on every edge.
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

// Star outline around c, with rotDeg as the direction of the first tip. Because y grows downwards,
// the default of -90 degrees points straight up.
QPainterPath starPath(QPointF c, qreal outer, qreal inner, qreal rotDeg = -90, int points = 5) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        // Even steps are tips and odd steps are notches, spaced 180/points degrees apart. With
        // five points and the default rotation the first tip is at -90 degrees, the first notch at
        // -54 and the next tip at -18.
        const qreal r = (i % 2 == 0) ? outer : inner;
        const qreal a = qDegreesToRadians(rotDeg + i * 180.0 / points);
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// A glossy rounded panel: vertical gradient, darker rim, bright band at the
// top and a faint reflected glow at the bottom.  `light`/`mid`/`dark` are the
// colour's three tones.
void drawGlossyPanel(QPainter& p, const QRectF& r, qreal radius, QColor light, QColor mid,
                     QColor dark, qreal rim = 2.0, bool strongBand = true) {
    // Layers are painted from back to front: body, glow, highlight, rim. The save and restore pair
    // keeps the clip, pen and brush changes from reaching the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);

    // body
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0.0, light);
    body.setColorAt(0.45, mid);
    body.setColorAt(1.0, dark);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPath(shape);

    // The glow is painted as a plain rectangle, so without this clip it would fill the rounded
    // corners.
    p.setClipPath(shape);

    // bottom reflected glow
    QRadialGradient glow(QPointF(r.center().x(), r.bottom() + r.height() * 0.15), r.width() * 0.55);
    // The gradient fades to the same colour at alpha 0 rather than to plain transparent, so only
    // the opacity changes on the way out. The centre lies 15 percent of the height below the
    // panel, so just the upper part of the glow is visible.
    QColor g = light;
    g.setAlpha(140);
    glow.setColorAt(0.0, g);
    g.setAlpha(0);
    glow.setColorAt(1.0, g);
    p.setBrush(glow);
    p.drawRect(QRectF(r.left(), r.center().y(), r.width(), r.height() / 2));

    // highlight band over the upper part
    const qreal inset = rim + 1.5;
    // The inset leaves the rim and another 1.5 units free around the highlight. With a rim of 2
    // the band starts 3.5 units inside the panel.
    QRectF band(r.left() + inset, r.top() + inset, r.width() - 2 * inset, r.height() * 0.46);
    QPainterPath bandPath;
    // The corner radius shrinks with the inset so the band's corners run parallel to the panel's;
    // the lower limit of 2 keeps it positive for small radii.
    bandPath.addRoundedRect(band, qMax<qreal>(radius - inset, 2), qMax<qreal>(radius - inset, 2));
    QLinearGradient hl(band.topLeft(), band.bottomLeft());
    hl.setColorAt(0.0, QColor(255, 255, 255, strongBand ? 215 : 170));
    hl.setColorAt(1.0, QColor(255, 255, 255, strongBand ? 50 : 25));
    p.setBrush(hl);
    p.drawPath(bandPath);

    // The rim is drawn unclipped because its outer edge coincides with the clip boundary, where
    // clipping would interfere with its smooth edge.
    p.setClipping(false);

    // rim
    QPen pen(dark.darker(125), rim);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its line, so moving the rectangle in by half the rim puts the outer edge
    // exactly on r. With a rim of 2 the line covers the strip from 0 to 2 units inside the panel.
    p.drawRoundedRect(r.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2), radius, radius);
    p.restore();
}

// Three shades of one colour, used from top to bottom of a gradient in the order light, mid, dark.
// Outlines are derived from dark with QColor::darker, so changing dark changes the rims as well.
struct Tones {
    QColor light, mid, dark;
};

const Tones kPink{QColor("#FCD3E3"), QColor("#F48FB1"), QColor("#D9577F")};
const Tones kGrey{QColor("#C6C6C6"), QColor("#939393"), QColor("#676767")};
const Tones kYellow{QColor("#FFF27A"), QColor("#FFD700"), QColor("#E6A800")};

// ------------------------------------------------------------ answer bars

void makeBar(const QString& name, int w, int h, const Tones& t) {
    QImage img = canvas(w, h);
    QPainter p(&img);
    // One unit is left free on each side, so the antialiased edge of the panel blends into the
    // white page instead of being cut off at the border of the image.
    drawGlossyPanel(p, QRectF(1, 1, w - 2, h - 2), 12, t.light, t.mid, t.dark, 2.0);
    // The painter has to let go of the image before it is converted and written. Every picture
    // ends with this same order, end and then save.
    p.end();
    save(img, name);
}

// ------------------------------------------------------------------ card

void makeCard() {
    const int w = 416, h = 313;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The card sits off centre on purpose: 4 units are free on the left and 3 at the top, but 6 on
    // the right and 7 at the bottom, where the shifted shadow falls.
    const QRectF r(4, 3, w - 10, h - 10);

    // soft shadow under the card
    for (int i = 6; i >= 1; --i) {
        // Six faint layers overlap, the largest first, so the shadow is densest near the card and
        // thins out at the edge. The largest grows by 3 on each side and is shifted by (2,3),
        // reaching x = 415 and y = 312, just inside the 416x313 canvas.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 40, 70, 10));
        p.drawRoundedRect(r.translated(2, 3).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 24,
                          24);
    }

    QPainterPath shape;
    shape.addRoundedRect(r, 22, 22);

    // Vertical gradient, deliberately pale in the middle for black text.
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0.00, QColor("#EE6F9C"));
    body.setColorAt(0.22, QColor("#F7B4CC"));
    body.setColorAt(0.50, QColor("#FCDDE8"));
    body.setColorAt(0.80, QColor("#F9C4D7"));
    body.setColorAt(1.00, QColor("#EF84AA"));
    p.setBrush(body);
    p.drawPath(shape);

    // Keeps the highlight and the lower sheen inside the rounded outline; the sheen is a
    // full-width rectangle and would otherwise paint the bottom corners.
    p.setClipPath(shape);
    // glossy highlight at the top: bright, with a soft curved lower edge
    QRectF band(r.left() + 7, r.top() + 6, r.width() - 14, r.height() * 0.30);
    QPainterPath bandPath;
    // Starts below the top left corner and runs clockwise, with each quadTo using the corner
    // itself as control point to round it off over 16 units.
    bandPath.moveTo(band.left(), band.top() + 16);
    bandPath.quadTo(band.topLeft(), QPointF(band.left() + 16, band.top()));
    bandPath.lineTo(band.right() - 16, band.top());
    bandPath.quadTo(band.topRight(), QPointF(band.right(), band.top() + 16));
    bandPath.lineTo(band.right(), band.bottom() - 22);
    // The control point lies 10 below the band, yet a quadratic curve only goes halfway towards
    // it. From ends 22 above the bottom, the middle comes to -11 + 5 = -6, so the lowest point is
    // still 6 units inside the band that the gradient spans.
    bandPath.quadTo(QPointF(band.center().x(), band.bottom() + 10),
                    QPointF(band.left(), band.bottom() - 22));
    bandPath.closeSubpath();
    QLinearGradient hl(band.topLeft(), band.bottomLeft());
    hl.setColorAt(0.0, QColor(255, 255, 255, 235));
    hl.setColorAt(0.7, QColor(255, 255, 255, 120));
    hl.setColorAt(1.0, QColor(255, 255, 255, 60));
    p.setBrush(hl);
    p.drawPath(bandPath);
    // faint sheen along the lower edge
    QLinearGradient low(QPointF(0, r.bottom() - 26), QPointF(0, r.bottom()));
    low.setColorAt(0.0, QColor(255, 255, 255, 0));
    low.setColorAt(1.0, QColor(255, 255, 255, 70));
    p.setBrush(low);
    p.drawRect(QRectF(r.left(), r.bottom() - 26, r.width(), 26));
    p.setClipping(false);

    // rim: dark outer line, thin white inner line
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor("#C2185B"), 3));
    // With a pen of 3, the inset of 1.5 puts the dark line's outer edge on the card's edge. The
    // white line is centred 5 units in and 1.5 wide, so 1.25 units of the card's gradient show
    // between the two.
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 21, 21);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.5));
    p.drawRoundedRect(r.adjusted(5, 5, -5, -5), 17, 17);
    p.end();
    save(img, QStringLiteral("card.jpg"));
}

// ------------------------------------------------------------------ intro

void makeIntro() {
    const int w = 769, h = 385;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // stage background: deep violet at the top to magenta near the floor
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0.0, QColor("#12082E"));
    bg.setColorAt(0.55, QColor("#4A1170"));
    bg.setColorAt(1.0, QColor("#B0246E"));
    // img.rect() counts physical pixels, so at scale 2 it reaches beyond the 1x canvas. The excess
    // is simply clipped, and the gradient keeps its proportions because it is defined by h.
    p.fillRect(img.rect(), bg);

    // spotlight rays fanning out from below the title
    const QPointF origin(w / 2.0, h + 40);
    const int rays = 18;
    for (int i = 0; i < rays; ++i) {
        // Angles from 180 to 360 degrees point upwards, since y grows downwards. Each of the 18
        // rays has a 10 degree slot and fills the first half of it: ray 0 runs from 180 to 185
        // degrees, ray 1 from 190 to 195.
        const qreal a0 = qDegreesToRadians(180.0 + i * 180.0 / rays);
        const qreal a1 = qDegreesToRadians(180.0 + (i + 0.5) * 180.0 / rays);
        // Longer than the gradient's radius of 620, so the light has faded out completely before
        // the straight end of the triangle and that edge stays invisible.
        const qreal len = 1000;
        QPainterPath ray;
        ray.moveTo(origin);
        ray.lineTo(origin + QPointF(len * qCos(a0), len * qSin(a0)));
        ray.lineTo(origin + QPointF(len * qCos(a1), len * qSin(a1)));
        ray.closeSubpath();
        QRadialGradient rg(origin, 620);
        rg.setColorAt(0.0, QColor(255, 240, 200, 90));
        rg.setColorAt(1.0, QColor(255, 240, 200, 0));
        // This setting also serves the cones, halo, floor and small stars below, which choose a
        // brush but no pen. It lasts until the big gold stars set an outline.
        p.setPen(Qt::NoPen);
        p.setBrush(rg);
        p.drawPath(ray);
    }

    // two coloured side spotlights
    auto spot = [&](QPointF from, QPointF to, QColor c) {
        // Builds a triangle with its tip at from and its base centred on to. The normal gives the
        // direction across the beam and is cut to 95, so the base is 190 wide whatever the angle.
        QLineF axis(from, to);
        QLineF n = axis.normalVector();
        n.setLength(95);
        QPointF d = n.p2() - n.p1();
        QPainterPath cone;
        cone.moveTo(from);
        cone.lineTo(to + d);
        cone.lineTo(to - d);
        cone.closeSubpath();
        QLinearGradient lg(from, to);
        // c is the lambda's own copy, so its alpha can be changed freely between the two gradient
        // stops.
        c.setAlpha(120);
        lg.setColorAt(0.0, c);
        c.setAlpha(0);
        lg.setColorAt(1.0, c);
        p.setBrush(lg);
        p.drawPath(cone);
    };
    spot(QPointF(-10, -10), QPointF(330, 360), QColor("#4FC3F7"));
    // Mirror image of the first spotlight: both coordinates are counted from the right edge, which
    // keeps the pair symmetrical if w changes.
    spot(QPointF(w + 10, -10), QPointF(w - 330, 360), QColor("#FFB74D"));

    // glowing halo behind the title
    QRadialGradient halo(QPointF(w / 2.0, 160), 330);
    halo.setColorAt(0.0, QColor(255, 220, 120, 120));
    halo.setColorAt(0.6, QColor(255, 120, 200, 40));
    halo.setColorAt(1.0, QColor(255, 120, 200, 0));
    p.setBrush(halo);
    p.drawEllipse(QPointF(w / 2.0, 160), 380, 170);

    // stage floor
    QRadialGradient floor(QPointF(w / 2.0, h + 10), 420);
    floor.setColorAt(0.0, QColor(255, 210, 240, 170));
    floor.setColorAt(1.0, QColor(255, 210, 240, 0));
    p.setBrush(floor);
    p.drawEllipse(QPointF(w / 2.0, h + 10), 420, 70);

    // stars
    QRandomGenerator rng(20240611);
    for (int i = 0; i < 38; ++i) {
        const qreal x = rng.bounded(w);
        const qreal y = rng.bounded(h - 40);
        const qreal s = 2.5 + rng.bounded(7.0);
        // keep the very centre of the title clear
        if (qAbs(x - w / 2.0) < 300 && y > 95 && y < 290)
            continue;
        // Stars in the title area are skipped before these two draws, so resizing that area also
        // rearranges the stars that follow. The alpha comes out between 150 and 249.
        p.setBrush(QColor(255, 250, 220, 150 + rng.bounded(100)));
        p.drawPath(starPath(QPointF(x, y), s, s * 0.42, -90 + rng.bounded(40)));
    }
    // a few big gold stars framing the title
    const struct {
        qreal x, y, r, rot;
    } big[] = {
        {70, 75, 26, -80},   {700, 70, 30, -100}, {118, 300, 18, -95},
        {655, 300, 22, -85}, {240, 40, 13, -90},  {540, 38, 15, -90},
    };
    for (const auto& s : big) {
        // The bright centre sits above the middle of the star by 0.3 of its radius, which makes
        // the light seem to come from above.
        QRadialGradient sg(QPointF(s.x, s.y - s.r * 0.3), s.r * 1.2);
        sg.setColorAt(0.0, QColor("#FFF8C4"));
        sg.setColorAt(1.0, QColor("#FFB300"));
        p.setPen(QPen(QColor("#8A4B00"), 2));
        p.setBrush(sg);
        p.drawPath(starPath(QPointF(s.x, s.y), s.r, s.r * 0.45, s.rot));
    }
    // The ribbon's shadow further down is drawn without choosing a pen and would otherwise inherit
    // the brown star outline.
    p.setPen(Qt::NoPen);

    // title
    const QString title = QStringLiteral("ZENDRILO");
    // The limit is 769 - 90 = 679 units, which leaves 45 on each side for the outline and shadow
    // that fitFont does not measure.
    QFont tf = fitFont(g_rounded, 132, title, w - 90);
    QPainterPath tp = textPath(title, tf, QPointF(w / 2.0, 168));
    const QRectF tb = tp.boundingRect();
    // Spanning the actual letters rather than the canvas makes the full range of gold appear
    // whatever size fitFont settled on.
    QLinearGradient gold(tb.topLeft(), tb.bottomLeft());
    gold.setColorAt(0.0, QColor("#FFFDE7"));
    gold.setColorAt(0.35, QColor("#FFE45C"));
    gold.setColorAt(0.6, QColor("#FFB300"));
    gold.setColorAt(1.0, QColor("#FF7A00"));
    drawShowText(p, tp, gold, QColor("#3A0A4A"), 6, QPointF(5, 7), QColor(0, 0, 0, 130));
    // shine stripe across the upper half of the letters
    p.save();
    // Clipping to the letter shapes keeps the shine off the outline. It has to come after
    // drawShowText, whose fill would cover it, and the restore removes the clip before the ribbon
    // is drawn.
    p.setClipPath(tp);
    QLinearGradient shine(tb.topLeft(), QPointF(tb.left(), tb.top() + tb.height() * 0.5));
    shine.setColorAt(0.0, QColor(255, 255, 255, 170));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(tb.left(), tb.top(), tb.width(), tb.height() * 0.5), shine);
    p.restore();

    // subtitle on a ribbon
    const QString sub = QStringLiteral("O grande jogo de perguntas");
    QFont sf = fitFont(g_rounded, 36, sub, w - 200);
    QPainterPath sp = textPath(sub, sf, QPointF(w / 2.0, 300));
    // The ribbon is sized from the finished text, with 30 units of padding at the sides and 14
    // above and below. Text of at most 569 units makes it no wider than 629, well inside the
    // canvas.
    const QRectF sb = sp.boundingRect().adjusted(-30, -14, 30, 14);
    QPainterPath ribbon;
    // A corner radius of half the height turns the two ends into semicircles.
    ribbon.addRoundedRect(sb, sb.height() / 2, sb.height() / 2);
    QLinearGradient rgb(sb.topLeft(), sb.bottomLeft());
    rgb.setColorAt(0.0, QColor("#F06292"));
    rgb.setColorAt(1.0, QColor("#AD1457"));
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawPath(ribbon.translated(3, 4));
    p.setBrush(rgb);
    p.setPen(QPen(QColor("#FFE45C"), 3));
    p.drawPath(ribbon);
    p.setPen(Qt::NoPen);
    drawShowText(p, sp, QColor(Qt::white), QColor("#5A0B35"), 2.2, QPointF(2, 2),
                 QColor(0, 0, 0, 90));
    p.end();
    save(img, QStringLiteral("intro.jpg"));
}

// ----------------------------------------------------------------- figure

void drawQuestionMark(QPainter& p, QPointF centre, int px, QColor fill, QColor outline,
                      qreal rot = 0) {
    // The glyph is first centred on the origin so that the rotation turns it about its own middle
    // instead of swinging it around the corner of the canvas.
    QPainterPath q = textPath(QStringLiteral("?"), font(g_sans, px), QPointF(0, 0));
    QTransform t;
    // QTransform applies the operation added last to the points first, so the mark is rotated and
    // then moved. Swapping the two calls would rotate its position as well.
    t.translate(centre.x(), centre.y());
    t.rotate(rot);
    q = t.map(q);
    // Taken after the rotation, so the gradient runs vertically in the picture and not along the
    // tilted glyph.
    const QRectF b = q.boundingRect();
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0.0, fill.lighter(135));
    g.setColorAt(1.0, fill);
    drawShowText(p, q, g, outline, 3, QPointF(2, 3), QColor(0, 0, 0, 50));
}

// Drawn strictly from back to front: shadow, feet and arms come before the body so that it hides
// their inner ends, and the hands and face come after it. Moving a part in the code changes what
// it overlaps.
void makeFigure() {
    const int w = 159, h = 165;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor ink("#3B2350");

    // ground shadow
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 35));
    p.drawEllipse(QPointF(60, 155), 44, 7);

    // feet
    p.setPen(QPen(ink, 2.5));
    p.setBrush(QColor("#7E57C2"));
    p.drawEllipse(QPointF(42, 150), 15, 8);
    p.drawEllipse(QPointF(80, 150), 15, 8);

    // arm raised towards the question mark (behind the body)
    p.setPen(QPen(ink, 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(90, 92), QPointF(113, 66));
    p.setPen(QPen(QColor("#FFB74D"), 5.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(90, 92), QPointF(113, 66));
    // other arm: hand on the chin-ish
    p.setPen(QPen(ink, 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 100), QPointF(10, 120));
    p.setPen(QPen(QColor("#FFB74D"), 5.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 100), QPointF(10, 120));

    // round body
    const QPointF c(60, 96);
    const qreal rad = 50;
    // The gradient's centre is moved up and to the left, giving the flat circle the shading of a
    // ball lit from that side.
    QRadialGradient body(c + QPointF(-16, -20), rad * 1.35);
    body.setColorAt(0.0, QColor("#FFE9A8"));
    body.setColorAt(0.55, QColor("#FFC247"));
    body.setColorAt(1.0, QColor("#F08A00"));
    p.setPen(QPen(ink, 3));
    p.setBrush(body);
    p.drawEllipse(c, rad, rad);
    // gloss
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawEllipse(QPointF(42, 66), 15, 9);

    // hands
    p.setPen(QPen(ink, 2.5));
    p.setBrush(QColor("#FFE0B2"));
    p.drawEllipse(QPointF(115, 63), 7, 7);
    p.drawEllipse(QPointF(9, 122), 7, 7);

    // eyes (looking up at the question mark)
    for (qreal ex : {46.0, 74.0}) {
        p.setPen(QPen(ink, 2));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(ex, 88), 9, 11);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The pupils are shifted 3 right and 3 up within the eyes, towards the question mark at
        // (131, 36). If the mark moves, these offsets set the gaze and need to follow.
        p.drawEllipse(QPointF(ex + 3, 85), 5, 6);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(ex + 4.5, 83), 1.8, 1.8);
    }
    // eyebrows
    p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(37, 73), QPointF(52, 71));
    p.drawLine(QPointF(67, 69), QPointF(82, 73));
    // cheeks
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 110, 110, 110));
    p.drawEllipse(QPointF(34, 108), 7, 4.5);
    p.drawEllipse(QPointF(87, 108), 7, 4.5);
    // smile
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor("#C2185B"));
    QPainterPath mouth;
    // Two curves between the same mouth corners form the crescent: the lower lip reaches about y =
    // 118.8 in the middle and the upper lip about 112.3.
    mouth.moveTo(48, 110);
    mouth.quadTo(61, 128, 74, 109);
    mouth.quadTo(61, 115, 48, 110);
    p.drawPath(mouth);

    // big question mark
    drawQuestionMark(p, QPointF(131, 36), 70, QColor("#8E24AA"), Qt::white, 12);
    // thin dark outline around it so it reads on white
    {
        // Rebuilds the glyph that drawQuestionMark has just painted. Size 70, position (131, 36)
        // and the 12 degree tilt must equal those in that call, or the line no longer follows the
        // mark.
        QPainterPath q = textPath(QStringLiteral("?"), font(g_sans, 70), QPointF(0, 0));
        QTransform t;
        t.translate(131, 36);
        t.rotate(12);
        q = t.map(q);
        QPainterPathStroker st;
        // Twice the outline width of 3 that drawQuestionMark uses, so this line runs along the
        // outer edge of its white border.
        st.setWidth(6);
        st.setJoinStyle(Qt::RoundJoin);
        p.setPen(QPen(ink, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(st.createStroke(q).united(q));
    }
    // little sparkles
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#FFB300"));
    p.drawPath(starPath(QPointF(98, 16), 7, 3));
    p.drawPath(starPath(QPointF(150, 86), 5, 2.2));
    p.end();
    save(img, QStringLiteral("figure.jpg"));
}

// ------------------------------------------------------------------ teams

struct Team {
    QString file;    // team logo file
    QString winFile; // winner artwork file
    QString name;
    Tones tones;
    int emblem; // 0 flame, 1 leaf, 2 wave, 3 crown
};

// main makes one logo and one winner picture per entry, so a new team needs an entry here with two
// unused file names. An emblem number without a case of its own in drawEmblem gets the crown.
const Team kTeams[] = {
    {QStringLiteral("team1.jpg"),
     QStringLiteral("wtarvo.jpg"),
     QStringLiteral("Tarvo"),
     {QColor("#FF6F60"), QColor("#E53935"), QColor("#9E1B1B")},
     0},
    {QStringLiteral("team2.jpg"),
     QStringLiteral("wquenda.jpg"),
     QStringLiteral("Quenda"),
     {QColor("#7EE08A"), QColor("#2E9E44"), QColor("#1B5E20")},
     1},
    {QStringLiteral("team3.jpg"),
     QStringLiteral("wmelko.jpg"),
     QStringLiteral("Melko"),
     {QColor("#6FB6FF"), QColor("#1E6FD9"), QColor("#0D3C8C")},
     2},
    {QStringLiteral("team4.jpg"),
     QStringLiteral("woxbrin.jpg"),
     QStringLiteral("Oxbrin"),
     {QColor("#C98BEA"), QColor("#8E35C7"), QColor("#4A148C")},
     3},
};

// Draws a team emblem fitted into the square `box`.
void drawEmblem(QPainter& p, int kind, const QRectF& box, QColor fill, QColor outline) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes below are laid out on a 100 by 100 grid that is mapped onto box. Pen widths
    // shrink along with it: in the 25 unit box of a team logo, a pen of 5 comes out 1.25 wide.
    p.translate(box.topLeft());
    p.scale(box.width() / 100.0, box.height() / 100.0);
    QPainterPath path;
    switch (kind) {
    case 0: { // flame
        path.moveTo(50, 4);
        path.cubicTo(62, 26, 86, 40, 84, 66);
        path.cubicTo(82, 88, 66, 97, 50, 97);
        path.cubicTo(32, 97, 16, 86, 16, 66);
        path.cubicTo(16, 50, 28, 42, 32, 28);
        path.cubicTo(40, 40, 40, 48, 44, 52);
        path.cubicTo(46, 36, 52, 22, 50, 4);
        path.closeSubpath();
        QPainterPath inner;
        inner.moveTo(50, 48);
        inner.cubicTo(58, 60, 68, 68, 66, 80);
        inner.cubicTo(64, 90, 57, 93, 50, 93);
        inner.cubicTo(42, 93, 34, 88, 34, 78);
        inner.cubicTo(34, 68, 46, 62, 50, 48);
        inner.closeSubpath();
        p.setPen(QPen(outline, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#FFD54F"));
        p.drawPath(inner);
        break;
    }
    case 1: { // leaf
        path.moveTo(14, 88);
        path.cubicTo(6, 40, 40, 8, 92, 8);
        path.cubicTo(94, 60, 62, 94, 14, 88);
        path.closeSubpath();
        p.setPen(QPen(outline, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPath(path);
        p.setPen(QPen(outline, 4.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath vein;
        // The vein starts outside the leaf's lower left point, so its first stretch serves as the
        // stalk.
        vein.moveTo(8, 95);
        vein.cubicTo(34, 66, 56, 44, 80, 20);
        p.drawPath(vein);
        p.drawLine(QPointF(40, 60), QPointF(36, 38));
        p.drawLine(QPointF(40, 60), QPointF(62, 64));
        p.drawLine(QPointF(58, 42), QPointF(56, 24));
        p.drawLine(QPointF(58, 42), QPointF(76, 46));
        break;
    }
    case 2: { // drop with a wave
        path.moveTo(50, 4);
        path.cubicTo(62, 26, 86, 46, 86, 64);
        path.cubicTo(86, 84, 70, 97, 50, 97);
        path.cubicTo(30, 97, 14, 84, 14, 64);
        path.cubicTo(14, 46, 38, 26, 50, 4);
        path.closeSubpath();
        p.setPen(QPen(outline, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPath(path);
        // The wave is drawn wider than the drop, from x = 10 to 90, and the clip trims it to the
        // outline. Clipping is switched off again before the highlight.
        p.setClipPath(path);
        p.setPen(QPen(outline, 6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath wave;
        wave.moveTo(10, 70);
        // The control points on either side of the joint, (35,84) and (65,56), mirror each other
        // around (50,70), so the two halves of the wave meet without a kink.
        wave.cubicTo(25, 56, 35, 84, 50, 70);
        wave.cubicTo(65, 56, 75, 84, 90, 70);
        p.drawPath(wave);
        p.setClipping(false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QPointF(36, 52), 6, 10);
        break;
    }
    default: { // crown
        path.moveTo(8, 80);
        path.lineTo(12, 28);
        path.lineTo(32, 52);
        path.lineTo(50, 14);
        path.lineTo(68, 52);
        path.lineTo(88, 28);
        path.lineTo(92, 80);
        path.closeSubpath();
        p.setPen(QPen(outline, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPath(path);
        // Uses the pen and brush still set from the crown's body, so the base band matches it.
        p.drawRoundedRect(QRectF(6, 80, 88, 14), 4, 4);
        p.setPen(QPen(outline, 3));
        p.setBrush(QColor("#E53935"));
        p.drawEllipse(QPointF(50, 62), 7, 7);
        p.setBrush(QColor("#1E88E5"));
        p.drawEllipse(QPointF(27, 66), 5, 5);
        p.drawEllipse(QPointF(73, 66), 5, 5);
        p.setBrush(fill);
        // The balls come after the body so that they cover its sharp tips; each is centred 2 units
        // above its point.
        for (QPointF tip : {QPointF(12, 26), QPointF(50, 12), QPointF(88, 26)})
            p.drawEllipse(tip, 6, 6);
        break;
    }
    }
    p.restore();
}

void makeTeamLogo(const Team& t) {
    const int w = 153, h = 89;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A slightly thicker rim than the default and the weaker highlight, which starts at alpha 170
    // instead of 215.
    drawGlossyPanel(p, QRectF(1, 1, w - 2, h - 2), 14, t.tones.light, t.tones.mid, t.tones.dark,
                    2.5, false);

    // emblem in a white disc at the left
    const QPointF ec(25, h / 2.0);
    p.setPen(QPen(t.tones.dark.darker(130), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(ec, 18, 18);
    // The emblem's square fits inside the white disc: half of its diagonal is 12.5 * 1.414, about
    // 17.7, against a disc radius of 18.
    drawEmblem(p, t.emblem, QRectF(ec.x() - 12.5, ec.y() - 12.5, 25, 25), t.tones.mid,
               t.tones.dark.darker(130));

    // name, as large as the room allows
    const QRectF area(47, 6, w - 52, h - 12);
    QFont f = fitFont(g_rounded, 36, t.name, area.width());
    QPainterPath tp = textPath(t.name, f, area.center());
    drawShowText(p, tp, QColor(Qt::white), t.tones.dark.darker(150), 2.6, QPointF(1.5, 2),
                 QColor(0, 0, 0, 90));
    p.end();
    save(img, t.file);
}

// ---------------------------------------------------------------- winners

void drawTrophy(QPainter& p, QPointF top, qreal s) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // top is the upper left corner of the trophy's own grid, not the middle of the cup. The grid
    // is 200 units wide and the base ends at 214, with s scaling both the shapes and the pen
    // widths.
    p.translate(top);
    p.scale(s, s);
    const QColor ink("#6B3F00");
    // Runs from side to side across the whole grid, dark to bright to dark, which makes the flat
    // shapes look like rounded metal. Cup, rim, stem and foot share it, so their highlights line
    // up.
    QLinearGradient gold(0, 0, 200, 0);
    gold.setColorAt(0.0, QColor("#C98A00"));
    gold.setColorAt(0.3, QColor("#FFE873"));
    gold.setColorAt(0.55, QColor("#FFC107"));
    gold.setColorAt(1.0, QColor("#B77900"));
    QPen pen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // handles
    p.setPen(QPen(ink, 16, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree, with positive angles counterclockwise. Starting at 90
    // and sweeping 180 gives the left half of the ellipse; the right handle starts at -90 and
    // gives the other half.
    p.drawArc(QRectF(6, 20, 60, 70), 90 * 16, 180 * 16);
    p.drawArc(QRectF(134, 20, 60, 70), -90 * 16, 180 * 16);
    p.setPen(QPen(QColor("#FFC107"), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(6, 20, 60, 70), 90 * 16, 180 * 16);
    p.drawArc(QRectF(134, 20, 60, 70), -90 * 16, 180 * 16);

    // cup
    QPainterPath cup;
    cup.moveTo(30, 10);
    cup.lineTo(170, 10);
    cup.cubicTo(170, 90, 140, 125, 100, 130);
    cup.cubicTo(60, 125, 30, 90, 30, 10);
    cup.closeSubpath();
    p.setPen(pen);
    p.setBrush(gold);
    p.drawPath(cup);
    // rim
    p.drawRoundedRect(QRectF(24, 2, 152, 16), 6, 6);
    // stem and base
    QPainterPath stem;
    stem.moveTo(88, 128);
    stem.lineTo(112, 128);
    stem.lineTo(118, 170);
    stem.lineTo(82, 170);
    stem.closeSubpath();
    p.drawPath(stem);
    p.drawRoundedRect(QRectF(58, 168, 84, 16), 5, 5);
    p.setBrush(QColor("#5D4037"));
    p.drawRoundedRect(QRectF(44, 184, 112, 30), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#FFD54F"));
    p.drawRoundedRect(QRectF(70, 191, 60, 16), 3, 3);
    // star on the cup
    p.setPen(QPen(ink, 3));
    p.setBrush(QColor("#FFF8D0"));
    p.drawPath(starPath(QPointF(100, 62), 28, 12));
    // shine
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    QPainterPath sh;
    // Two curves close to each other enclose a thin sliver that follows the left side of the cup
    // like a reflection.
    sh.moveTo(46, 22);
    sh.cubicTo(48, 70, 62, 100, 78, 112);
    sh.cubicTo(60, 96, 56, 60, 58, 22);
    sh.closeSubpath();
    p.drawPath(sh);
    p.restore();
}

void drawConfetti(QPainter& p, int w, int h, quint32 seed, const QList<QColor>& colours,
                  const QRectF& keepClear) {
    // The caller's seed fixes the layout, so the 1x and 2x versions of a picture get the same
    // confetti.
    QRandomGenerator rng(seed);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 150; ++i) {
        // 150 is the number of attempts; pieces that land in keepClear are dropped, not placed
        // again. Only the centre is tested, so a piece beside the area can stick into it by up to
        // about 10 units.
        const QPointF c(rng.bounded(w), rng.bounded(h));
        if (keepClear.contains(c))
            continue;
        // colours must hold at least one entry, since the index is picked from its size.
        QColor col = colours[rng.bounded(colours.size())];
        p.setBrush(col);
        // Each piece is shifted and turned in a state of its own. Without this pair the
        // transformations would add up from one piece to the next.
        p.save();
        p.translate(c);
        p.rotate(rng.bounded(360));
        switch (rng.bounded(3)) {
        case 0:
            p.drawRect(QRectF(-5, -2.5, 10, 5));
            break;
        case 1:
            p.drawEllipse(QPointF(0, 0), 3.5, 3.5);
            break;
        default: {
            QPen pen(col, 3, Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            QPainterPath s;
            s.moveTo(-8, 0);
            // The streamer is stroked rather than filled, so it needs the piece's colour as a pen
            // and an empty brush, unlike the other two shapes.
            s.cubicTo(-4, -6, 0, 6, 4, 0);
            s.cubicTo(6, -3, 8, -3, 10, 0);
            p.drawPath(s);
            p.setPen(Qt::NoPen);
        }
        }
        p.restore();
    }
    p.restore();
}

void makeWinner(const Team& t) {
    const int w = 761, h = 337;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // soft team-coloured burst behind the trophy, fading into the white page
    QRadialGradient burst(QPointF(152, 168), 190);
    // Both stops use the team's light tone and differ only in alpha, so the burst fades to white
    // without a shift in colour.
    QColor b = t.tones.light;
    b.setAlpha(150);
    burst.setColorAt(0.0, b);
    b.setAlpha(0);
    burst.setColorAt(1.0, b);
    p.setPen(Qt::NoPen);
    p.setBrush(burst);
    p.drawEllipse(QPointF(150, 170), 190, 190);
    // rays from the burst
    for (int i = 0; i < 16; ++i) {
        // 16 steps of 22.5 degrees make a full circle and each ray fills 9 degrees of its step;
        // ray 1 runs from 22.5 to 31.5. The gradient reaches alpha 0 at 180, the length of the
        // ray, so the tips fade out.
        const qreal a0 = qDegreesToRadians(i * 22.5);
        const qreal a1 = qDegreesToRadians(i * 22.5 + 9);
        QPainterPath ray;
        const QPointF o(150, 170);
        ray.moveTo(o);
        ray.lineTo(o + QPointF(180 * qCos(a0), 180 * qSin(a0)));
        ray.lineTo(o + QPointF(180 * qCos(a1), 180 * qSin(a1)));
        ray.closeSubpath();
        QRadialGradient rg(o, 180);
        QColor c = t.tones.mid;
        c.setAlpha(70);
        rg.setColorAt(0.3, c);
        c.setAlpha(0);
        rg.setColorAt(1.0, c);
        p.setBrush(rg);
        p.drawPath(ray);
    }

    // The emblem number gives each team a different arrangement, with seeds 7, 108, 209 and 310.
    // The area from (285,40) to (745,300) is left free for the name and ribbon, and the trophy is
    // painted over the pieces behind it.
    drawConfetti(p, w, h, 7 + t.emblem * 101,
                 {t.tones.mid, t.tones.light, QColor("#FFC107"), QColor("#F06292"),
                  QColor("#4FC3F7"), t.tones.dark},
                 QRectF(285, 40, 460, 260));

    // At scale 1.08 the 200 unit grid is 216 wide, so from x = 44 the trophy's middle falls on
    // 152, the centre of the burst.
    drawTrophy(p, QPointF(44, 50), 1.08);

    // team name
    const QString name = t.name.toUpper();
    // At most 430 units centred on 515 means the name stays between 300 and 730, within the area
    // kept free of confetti.
    QFont nf = fitFont(g_rounded, 124, name, 430);
    QPainterPath np = textPath(name, nf, QPointF(515, 128));
    const QRectF nb = np.boundingRect();
    QLinearGradient ng(nb.topLeft(), nb.bottomLeft());
    ng.setColorAt(0.0, t.tones.light);
    ng.setColorAt(0.5, t.tones.mid);
    ng.setColorAt(1.0, t.tones.dark);
    drawShowText(p, np, ng, t.tones.dark.darker(170), 5, QPointF(4, 6), QColor(0, 0, 0, 70));
    p.save();
    // The shine is limited to the letters, as in the intro title, and must follow drawShowText for
    // the same reason.
    p.setClipPath(np);
    QLinearGradient shine(nb.topLeft(), QPointF(nb.left(), nb.top() + nb.height() * 0.5));
    shine.setColorAt(0.0, QColor(255, 255, 255, 160));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(nb.left(), nb.top(), nb.width(), nb.height() * 0.5), shine);
    p.restore();

    // "Campeão!" on a gold ribbon
    const QString champ = QStringLiteral("Campeão!");
    // A fixed size is enough here because the word is the same for every team.
    QFont cf = font(g_rounded, 50);
    QPainterPath cp = textPath(champ, cf, QPointF(515, 252));
    QRectF rb = cp.boundingRect().adjusted(-36, -16, 36, 16);
    QPainterPath ribbon;
    // Left tail of the ribbon. It hangs 6 units lower than the panel and sticks out 26; the point
    // at 14 cuts a notch 12 deep into its end. Both tails are painted before the panel, which
    // covers their inner edges.
    ribbon.moveTo(rb.left() - 26, rb.top() + 6);
    ribbon.lineTo(rb.left(), rb.top() + 6);
    ribbon.lineTo(rb.left(), rb.bottom() + 6);
    ribbon.lineTo(rb.left() - 26, rb.bottom() + 6);
    ribbon.lineTo(rb.left() - 14, rb.center().y() + 6);
    ribbon.closeSubpath();
    QPainterPath ribbonR;
    ribbonR.moveTo(rb.right() + 26, rb.top() + 6);
    ribbonR.lineTo(rb.right(), rb.top() + 6);
    ribbonR.lineTo(rb.right(), rb.bottom() + 6);
    ribbonR.lineTo(rb.right() + 26, rb.bottom() + 6);
    ribbonR.lineTo(rb.right() + 14, rb.center().y() + 6);
    ribbonR.closeSubpath();
    p.setPen(QPen(QColor("#7A4F00"), 2.5));
    p.setBrush(QColor("#E0A000"));
    p.drawPath(ribbon);
    p.drawPath(ribbonR);
    QLinearGradient rg(rb.topLeft(), rb.bottomLeft());
    rg.setColorAt(0.0, QColor("#FFF176"));
    rg.setColorAt(0.5, QColor("#FFD54F"));
    rg.setColorAt(1.0, QColor("#FFB300"));
    p.setBrush(rg);
    p.drawRoundedRect(rb, 10, 10);
    p.setPen(Qt::NoPen);
    drawShowText(p, cp, t.tones.dark, QColor(Qt::white), 2.5, QPointF(2, 3), QColor(0, 0, 0, 60));

    // a couple of stars by the name
    p.setPen(QPen(QColor("#8A4B00"), 2));
    p.setBrush(QColor("#FFC107"));
    // Placed relative to the name's bounding box, so the stars stay at its upper corners for short
    // and long names alike.
    p.drawPath(starPath(QPointF(nb.left() - 6, nb.top() - 2), 16, 7));
    p.drawPath(starPath(QPointF(nb.right() + 8, nb.top() + 4), 12, 5));
    p.end();
    save(img, t.winFile);
}

// ------------------------------------------------------------------ icons

void makeIcon(int size) {
    // Does not use canvas, because an icon needs a transparent background and exactly size by size
    // pixels regardless of g_scale.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // All the coordinates below belong to a 256 unit design. At size 48 the factor is 0.1875, so
    // the border of 5 becomes a little under one pixel.
    p.scale(size / 256.0, size / 256.0);

    const QRectF r(10, 10, 236, 236);
    // shadow
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(r.translated(0, 5), 52, 52);

    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0.0, QColor("#9C3FE0"));
    bg.setColorAt(1.0, QColor("#3A0D78"));
    p.setBrush(bg);
    p.setPen(QPen(QColor("#240650"), 5));
    p.drawRoundedRect(r, 50, 50);

    // upper gloss
    QPainterPath shape;
    shape.addRoundedRect(r, 50, 50);
    // The gloss ellipse is wider than the icon and starts far above it. The clip leaves only its
    // lower arc, down to y = 120, as the curved edge of the shine.
    p.setClipPath(shape);
    QLinearGradient gl(0, r.top(), 0, r.top() + 110);
    gl.setColorAt(0.0, QColor(255, 255, 255, 110));
    gl.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gl);
    p.drawEllipse(QRectF(r.left() - 40, r.top() - 130, r.width() + 80, 240));
    p.setClipping(false);

    // big gold Z
    QFont zf = font(g_sans, 200);
    // Placed left of the middle, at x = 112, to balance the badge at the lower right. The badge is
    // painted afterwards and overlaps the letter.
    QPainterPath zp = textPath(QStringLiteral("Z"), zf, QPointF(112, 136));
    const QRectF zb = zp.boundingRect();
    QLinearGradient gold(zb.topLeft(), zb.bottomLeft());
    gold.setColorAt(0.0, QColor("#FFF59D"));
    gold.setColorAt(0.5, QColor("#FFC107"));
    gold.setColorAt(1.0, QColor("#FF8F00"));
    drawShowText(p, zp, gold, QColor("#2A0655"), 7, QPointF(4, 6), QColor(0, 0, 0, 110));

    // question-mark badge
    const QPointF bc(190, 186);
    p.setPen(QPen(QColor("#2A0655"), 6));
    QRadialGradient badge(bc + QPointF(-10, -12), 62);
    badge.setColorAt(0.0, QColor("#FFB6D2"));
    badge.setColorAt(1.0, QColor("#E91E63"));
    p.setBrush(badge);
    p.drawEllipse(bc, 46, 46);
    QPainterPath qp = textPath(QStringLiteral("?"), font(g_sans, 74), bc);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(qp);
    p.end();
    // The .png suffix makes save keep the transparency. At scale 1 the size is the only number in
    // the name, as in icons/zendrilo-48.png.
    save(img, QStringLiteral("icons/zendrilo-%1.png").arg(size));
}

} // namespace

int main(int argc, char** argv) {
    // Has to happen before QGuiApplication is constructed, since that is when Qt picks its
    // platform plugin. A value already set by the caller is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Wrong usage returns 2, which a script can tell apart from the status 1 of a failed write.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    // Creates the output directory itself along with icons, and does nothing if both exist. The
    // result is not looked at: a directory that could not be made shows up as an error in the
    // first save.
    QDir().mkpath(g_out + QStringLiteral("/icons"));
    // Must come before any picture, since each text path is built from the fonts available at that
    // moment.
    loadFonts();

    // Every picture at its own size, then at twice its size for the audience screen.
    for (const int scale : {1, 2}) {
        // canvas and scaledName both read this global, so size and file name change together. It
        // must not change while a picture is being made.
        g_scale = scale;
        makeIntro();
        makeFigure();
        makeCard();
        // The three tones share one size, so the files can be swapped for one another without
        // moving anything on the screen; the bp pair is the same design at a width of 129.
        makeBar(QStringLiteral("bineutro.jpg"), 321, 65, kPink);
        makeBar(QStringLiteral("bicinza.jpg"), 321, 65, kGrey);
        makeBar(QStringLiteral("biamarelo.jpg"), 321, 65, kYellow);
        makeBar(QStringLiteral("bpneutro.jpg"), 129, 65, kPink);
        makeBar(QStringLiteral("bpcinza.jpg"), 129, 65, kGrey);
        for (const Team& t : kTeams) {
            makeTeamLogo(t);
            makeWinner(t);
        }
    }
    // The icons come in sizes of their own.
    g_scale = 1;
    for (int s : {48, 128, 256})
        makeIcon(s);
    return 0;
}
