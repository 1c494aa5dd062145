#include "views/audience_screen.h"

#include "views/ids.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// The size of a window the host drags to the audience's side when there is no screen for it.
constexpr QSize windowedSize(800, 600);
// The smallest such window beside the host's that is still worth opening there.
constexpr QSize smallestWindowed(240, 160);

} // namespace

AudienceScreen::AudienceScreen(QWidget* area, const QWidget* privatePage)
    : QWidget(nullptr, Qt::Window | Qt::WindowDoesNotAcceptFocus), m_area(area),
      m_privatePage(privatePage) {
    setObjectName(ids::AudienceScreen);
    setWindowTitle(QStringLiteral("Zendrilo — plateia"));
    setFocusPolicy(Qt::NoFocus);
    // The host's window alone keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Every pixel is painted by paintEvent: no background fill before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BlankCursor);
    watch(area);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &AudienceScreen::screensChanged);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &AudienceScreen::screensChanged);
}

AudienceScreen::~AudienceScreen() = default;

void AudienceScreen::watch(QObject* object) {
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

bool AudienceScreen::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::Paint:
        // The host's repaint is what the audience sees next; this window's own drawing of the
        // area paints the same widgets and must not call for another.
        if (!m_rendering && m_area) {
            const auto* widget = static_cast<QWidget*>(watched);
            const QPoint offset = widget == m_area ? QPoint() : widget->mapTo(m_area, QPoint());
            areaChanged(static_cast<QPaintEvent*>(event)->region().translated(offset));
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void AudienceScreen::areaChanged(const QRegion& changed) {
    const QRegion inArea = changed & m_area->rect();
    if (inArea.isEmpty())
        return;
    m_changed += inArea;
    // Only the part of this window that shows it is painted again, on the next frame.
    const QPoint origin = frameRect().topLeft();
    for (const QRect& rect : inArea)
        update(frameRectOf(rect).translated(origin));
}

QRect AudienceScreen::frameRect() const {
    if (!m_area || m_area->width() <= 0 || m_area->height() <= 0)
        return {};
    const QSize source = m_area->size();
    const qreal scale =
        std::min(qreal(width()) / source.width(), qreal(height()) / source.height());
    const QSize size(qRound(source.width() * scale), qRound(source.height() * scale));
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QRect AudienceScreen::frameRectOf(const QRect& changed) const {
    const QRect target = frameRect();
    if (target.isEmpty())
        return {};
    const qreal sx = qreal(target.width()) / m_area->width();
    const qreal sy = qreal(target.height()) / m_area->height();
    // Two pixels around it: the edges of what is drawn there spill over by one at most.
    constexpr int margin = 2;
    const QRect scaled =
        QRectF(changed.x() * sx, changed.y() * sy, changed.width() * sx, changed.height() * sy)
            .toAlignedRect()
            .adjusted(-margin, -margin, margin, margin);
    return scaled & QRect(QPoint(), target.size());
}

QRegion AudienceScreen::renderInto(QImage& frame, const QRegion& changed) const {
    const QRect target = frameRect();
    const qreal sx = qreal(target.width()) / m_area->width();
    const qreal sy = qreal(target.height()) / m_area->height();
    // Many small rectangles cost more in setting up than the pixels between them.
    constexpr int mostRects = 8;
    QRegion parts;
    if (changed.rectCount() > mostRects)
        parts = frameRectOf(changed.boundingRect());
    else
        for (const QRect& rect : changed)
            parts += frameRectOf(rect);
    QPainter painter(&frame);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    m_rendering = true;
    for (const QRect& part : parts) {
        // Everything that draws into these pixels: the part's own widgets and those within a
        // pixel of it. No clip to the part: Qt's clipping of the widgets under a scaled painter
        // leaves seams where a clip of its own meets theirs; the pixels drawn around the part
        // are drawn from the same widgets.
        const QRect source =
            QRectF(part.x() / sx, part.y() / sy, part.width() / sx, part.height() / sy)
                .toAlignedRect()
                .adjusted(-1, -1, 1, 1) &
            m_area->rect();
        painter.save();
        painter.fillRect(part, Qt::black);
        // Text and shapes are drawn at this scale, not enlarged from the host's pixels.
        painter.scale(sx, sy);
        m_area->render(&painter, source.topLeft(), source,
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.restore();
    }
    m_rendering = false;
    return parts;
}

QImage AudienceScreen::freshFrame() const {
    const QRect target = frameRect();
    if (target.isEmpty())
        return {};
    const qreal ratio = devicePixelRatioF();
    QImage frame(target.size() * ratio, QImage::Format_RGB32);
    frame.setDevicePixelRatio(ratio);
    renderInto(frame, m_area->rect());
    return frame;
}

void AudienceScreen::renderFrame() {
    const QRect target = frameRect();
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    if (m_stale || m_frame.size() != target.size() * ratio) {
        m_frame = freshFrame();
    } else if (!m_changed.isEmpty()) {
        // The rest of the picture is what the host's window still shows.
        renderInto(m_frame, m_changed);
    }
    m_changed = QRegion();
    m_stale = false;
}

void AudienceScreen::paintEvent(QPaintEvent*) {
    // While the private page is on show the audience keeps the last picture it was shown.
    const bool hidden = m_privatePage && !m_privatePage->isHidden();
    if (!hidden && m_area)
        renderFrame();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    const QRect target = frameRect();
    if (m_frame.size() == target.size() * devicePixelRatioF()) {
        painter.drawImage(target.topLeft(), m_frame);
    } else {
        // Resized while the private page is on show: the kept picture, scaled to fit.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_frame);
    }
}

void AudienceScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_stale = true;
    update();
}

void AudienceScreen::open(QWidget* host, int screenIndex) {
    m_host = host;
    m_screenIndex = screenIndex;
    place();
}

QScreen* AudienceScreen::chooseScreen() const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* hostScreen = m_host ? m_host->screen() : QGuiApplication::primaryScreen();
    // Full screen on the host's own screen it would cover the host's window, which then takes
    // no click: a window beside it there instead.
    if (m_screenIndex >= 0 && m_screenIndex < screens.size())
        return screens.at(m_screenIndex) != hostScreen ? screens.at(m_screenIndex) : nullptr;
    // A screen it is already full screen on stays its screen while it is not the host's.
    if (isFullScreen() && screens.contains(screen()) && screen() != hostScreen)
        return screen();
    for (QScreen* candidate : screens)
        if (candidate != hostScreen)
            return candidate;
    return nullptr;
}

void AudienceScreen::place() {
    if (!m_host)
        return;
    QScreen* target = chooseScreen();
    if (target) {
        if (isFullScreen() && screen() == target && geometry() == target->geometry())
            return;
        // Out of full screen first, so that the window manager moves it.
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        setScreen(target);
        setGeometry(target->geometry());
        // Not showFullScreen(): that would take the focus from the host's window.
        setWindowState(windowState() | Qt::WindowFullScreen);
        show();
        return;
    }
    // No other screen: a window beside the host's, which the host drags where the audience
    // looks.
    if (isFullScreen() || !isVisible()) {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        if (QScreen* own = m_host->screen() ? m_host->screen() : QGuiApplication::primaryScreen()) {
            setScreen(own);
            const QRect place = besideHost(own->availableGeometry());
            resize(windowedSize.boundedTo(place.size()));
            move(place.topLeft());
        } else {
            resize(windowedSize);
        }
        show();
        // The host's window stays on top of it and keeps the clicks and keys.
        m_host->raise();
        m_host->activateWindow();
    }
}

QRect AudienceScreen::besideHost(const QRect& area) const {
    const QRect host = m_host->frameGeometry() & area;
    if (host.isEmpty())
        return area;
    // The free part of the screen right of, below, left of and above the host's window: the one
    // that holds the largest window, its frame as wide as the host's.
    const QSize frame = m_host->frameGeometry().size() - m_host->size();
    const QRect sides[] = {QRect(QPoint(host.right() + 1, area.top()), area.bottomRight()),
                           QRect(QPoint(area.left(), host.bottom() + 1), area.bottomRight()),
                           QRect(area.topLeft(), QPoint(host.left() - 1, area.bottom())),
                           QRect(area.topLeft(), QPoint(area.right(), host.top() - 1))};
    QRect best;
    qint64 bestArea = 0;
    for (const QRect& side : sides) {
        const QSize size = windowedSize.boundedTo(side.size() - frame);
        const qint64 sideArea =
            size.width() >= smallestWindowed.width() && size.height() >= smallestWindowed.height()
                ? qint64(size.width()) * size.height()
                : 0;
        if (sideArea > bestArea) {
            best = QRect(side.topLeft(), size);
            bestArea = sideArea;
        }
    }
    // No room beside the host's window: the window as large as before, at the screen's corner,
    // behind the host's window (place() raises that one), which the host drags away.
    if (bestArea == 0)
        return QRect(area.topLeft(), windowedSize.boundedTo(area.size() - frame));
    return best;
}

void AudienceScreen::screensChanged() {
    // Qt moves the windows off a removed screen once this signal has been handled; the choice
    // is made on the screens that remain.
    QTimer::singleShot(0, this, &AudienceScreen::place);
}
