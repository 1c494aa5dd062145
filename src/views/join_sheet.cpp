/*
 * Paints the teams' join details on one sheet that scales with its widget, and makes the QR codes
 * shown there. The setters store what they are given and go through changed(), which renews the
 * screen reader's text and asks for a repaint; paintEvent then draws from the stored members. A
 * buzzer press takes a shorter way: light() notes the time until which the team counts as lit, and
 * lit() compares it with the clock while painting.
 */
#include "views/join_sheet.h"

#include "views/team_artwork.h"

#include "contest/scores.h"
#include "views/ids.h"
#include "views/score_panel.h"
#include "widgets/fonts.h"

#include <QDateTime>
#include <QPainter>
#include <QTimer>
#include <qrencode.h>

namespace {

constexpr int LitMs = 1000;
constexpr int QuietModules = 4;

// The singular is for exactly 1; zero takes the plural, "0 celulares".
QString phonesText(int n) {
    return n == 1 ? QStringLiteral("1 celular") : QStringLiteral("%1 celulares").arg(n);
}

} // namespace

QImage qrCode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the text. The result belongs
    // to the caller, hence the QRcode_free below.
    QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    const int modules = code->width;
    // The quiet zone lies on both sides: a symbol of 29 modules gives an image of 29 + 2 * 4 = 37
    // pixels.
    const int side = modules + 2 * QuietModules;
    QImage image(side, side, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // Index 0 is white, so this fill also makes the quiet zone; the loop below then sets just the
    // dark modules, which libqrencode marks in the lowest bit of each byte.
    image.fill(0);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                image.setPixel(x + QuietModules, y + QuietModules, 1);
    QRcode_free(code);
    return image;
}

JoinSheet::JoinSheet(QWidget* parent) : QWidget(parent) {
    setObjectName(ids::JoinSheet);
    setWindowTitle(QStringLiteral("Zendrilo — entrar pelo celular"));
    setAccessibleName(QStringLiteral("Entrar pelo celular"));
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // widget itself, margins included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(SheetSize);
    // The teams as the score panel shows them (the folder's pictures, or the cards of teams it
    // names), made large enough for an audience screen.
    for (int team = 1; team <= 4; ++team)
        m_pictures.at(std::size_t(team - 1)) = TeamArtwork::teamPicture(team, QSize(612, 356));
}

void JoinSheet::setAddresses(const QStringList& addresses) {
    m_addresses = addresses;
    changed();
}

void JoinSheet::setPhones(const QList<int>& perTeam) {
    m_phones = perTeam;
    changed();
}

void JoinSheet::setDevices(int team, const QStringList& lines) {
    // Checked before the subtraction: team 0 would turn into a huge unsigned index.
    if (team < 1 || team > 4)
        return;
    m_devices.at(std::size_t(team - 1)) = lines;
    changed();
}

void JoinSheet::light(int team) {
    if (team < 1 || team > 4)
        return;
    // A second press moves the end on. Pressed at 0 and 400 ms, the team stays lit until 1400: the
    // first timer repaints at 1020 and finds it still lit, the second clears it at 1420.
    m_litUntilMs.at(std::size_t(team - 1)) = QDateTime::currentMSecsSinceEpoch() + LitMs;
    update();
    // The extra 20 ms put this repaint after the end of the light; one that came too early would
    // paint the team lit again, with nothing to clear it later.
    QTimer::singleShot(LitMs + 20, this, [this] { update(); });
}

bool JoinSheet::lit(int team) const {
    return team >= 1 && team <= 4 &&
           m_litUntilMs.at(std::size_t(team - 1)) > QDateTime::currentMSecsSinceEpoch();
}

void JoinSheet::setLine(const QString& line) {
    m_line = line;
    changed();
}

void JoinSheet::changed() {
    setAccessibleDescription(spoken());
    update();
}

QString JoinSheet::spoken() const {
    QStringList parts;
    for (int team = 1; team <= 4; ++team) {
        // value() gives 0 for a team missing from a short list, so setPhones may be handed fewer
        // than four counts.
        QString part =
            Scores::teamName(team) + QStringLiteral(": ") + phonesText(m_phones.value(team - 1));
        for (const QString& device : m_devices.at(std::size_t(team - 1)))
            part += QStringLiteral(", ") + device;
        parts << part;
    }
    if (!m_line.isEmpty())
        parts << m_line;
    return parts.join(QStringLiteral(". "));
}

void JoinSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The smaller ratio makes the whole sheet fit. A widget of 1600 x 900 has ratios 2 and 1.5, so
    // the sheet is drawn at 1200 x 900 with its origin at (200, 0).
    const double scale =
        std::min(width() / double(SheetSize.width()), height() / double(SheetSize.height()));
    const QPointF origin((width() - SheetSize.width() * scale) / 2,
                         (height() - SheetSize.height() * scale) / 2);
    // Where a point of the 800 x 600 sheet lies in the widget.
    const auto at = [&](double x, double y) {
        return QPointF(origin.x() + x * scale, origin.y() + y * scale);
    };
    const auto box = [&](double x, double y, double w, double h) {
        return QRectF(at(x, y), QSizeF(w * scale, h * scale));
    };
    // Sizes are given in sheet pixels; the lower bound keeps a font of at least one pixel when a
    // small widget would round it to 0.
    const auto font = [&](int pixels, QFont::Weight weight) {
        return zw::pixelFont(QStringLiteral("Arial"), std::max(1, qRound(pixels * scale)), weight);
    };
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::black);
    painter.setFont(font(26, QFont::Bold));
    painter.drawText(box(0, 8, 800, 40), Qt::AlignCenter,
                     QStringLiteral("Leia o código da sua equipe com o celular"));

    for (int team = 1; team <= 4; ++team) {
        const std::size_t i = std::size_t(team - 1);
        const double left = 200.0 * (team - 1);
        const QRectF column = box(left + 6, 56, 188, 536);
        // Painted before the rest of the column, which has to lie over it. The QR image brings its
        // own white quiet zone, so the yellow does not touch the modules.
        if (lit(team)) {
            painter.fillRect(column, QColor(0xFF, 0xD8, 0x00));
        }
        // The pictures were fetched at 612 x 356, four times the 153 x 89 place here, so they are
        // not enlarged until the sheet is drawn at more than four times its size.
        const QImage& picture = m_pictures.at(i);
        if (!picture.isNull())
            painter.drawImage(box(left + 23.5, 60, 153, 89), picture);
        painter.setFont(font(20, QFont::Bold));
        painter.drawText(box(left, 150, 200, 28), Qt::AlignCenter, Scores::teamName(team));

        // The code at whole pixels per module, as large as its place lets it be.
        const QImage code = qrCode(m_addresses.value(int(i)));
        if (!code.isNull()) {
            const QRectF place = box(left + 6, 180, 188, 188);
            // Rounded down to stay inside the place: 188 pixels for a code 37 wide give 5 per
            // module, a side of 185. With less than one pixel per module the code is drawn at 1
            // and may overlap its surroundings.
            const int perModule = std::max(1, int(std::floor(place.width() / code.width())));
            const int side = perModule * code.width();
            const QRect target(int(place.center().x() - side / 2.0),
                               int(place.center().y() - side / 2.0), side, side);
            // Smoothing would blur the module edges into grey. It is switched on again afterwards
            // for the next team's picture.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, code);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        painter.setFont(font(9, QFont::Normal));
        // A copy, so the line break put in below reaches neither the stored address nor the QR
        // code.
        QString address = m_addresses.value(int(i));
        // Broken where a line is full: an address has no spaces.
        const qsizetype cut = address.indexOf(QStringLiteral("/j/"));
        // "abc/j/2" is shown as "abc" with "/j/2" under it. The test leaves out both -1, not
        // found, and 0, which would make an empty first line.
        if (cut > 0)
            address.insert(cut, QChar::LineSeparator);
        painter.drawText(box(left + 4, 370, 192, 34),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, address);
        painter.setFont(font(16, QFont::Bold));
        painter.drawText(box(left, 404, 200, 24), Qt::AlignCenter,
                         phonesText(m_phones.value(int(i))));
        painter.setFont(font(11, QFont::Normal));
        painter.drawText(box(left + 8, 430, 184, 140),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         m_devices.at(i).join(QLatin1Char('\n')));
    }
    // Drawn after the columns because it crosses them: they reach down to 592 and this line starts
    // at 568, so a lit column would otherwise cover it.
    if (!m_line.isEmpty()) {
        painter.setFont(font(16, QFont::Bold));
        painter.drawText(box(0, 568, 800, 28), Qt::AlignCenter, m_line);
    }
}
