/*
 * Draws a see-through layer over the contest area for the host alone: a map of the controls with
 * their captions, a frame round the focused control, and notes on the current question or quote.
 * The setters, the contest's signals and the moves of the watched windows all end in refresh(),
 * which decides whether the layer is needed and lays it exactly over the area. Painting then looks
 * up the page and its controls afresh, so no positions are kept between paints. The lists of texts
 * and ids come from the same functions that painting uses.
 */
#include "views/host_layer.h"

#include "banks/bank_layout.h"
#include "contest/contest.h"
#include "views/host_map.h"
#include "views/ids.h"
#include "widgets/accessibility.h"
#include "widgets/fonts.h"
#include "widgets/page_stack.h"

#include <QEvent>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

const QColor hostColour{QRgb(host_map::HostColour)};

// Used both to paint and to work out the line step in mapCaptions(); the two must agree or stacked
// captions would overlap or drift apart.
QFont captionFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// A caption in a box of its own, kept inside `bounds`.
void drawCaption(QPainter& painter, const QPoint& at, const QString& text, const QRect& bounds,
                 const QColor& ink, const QColor& paper) {
    // Measures with the painter's font, so the caption font has to be set on the painter before
    // the call, as paintEvent() does.
    const QFontMetrics metrics(painter.font());
    QRect box(at, QSize(metrics.horizontalAdvance(text) + 6, metrics.height() + 2));
    // With bounds 800 wide, a box 100 wide asked for at x = 750 would end at 849; it is moved to
    // end at 799 and so starts at 700.
    if (box.right() > bounds.right())
        box.moveRight(bounds.right());
    if (box.bottom() > bounds.bottom())
        box.moveBottom(bounds.bottom());
    // Left and top are held last, so a caption larger than the bounds keeps its beginning in view
    // and loses its end.
    box.moveLeft(std::max(box.left(), bounds.left()));
    box.moveTop(std::max(box.top(), bounds.top()));
    painter.fillRect(box, paper);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace

// A child of the window and not of the area: the audience's picture is rendered from the area and
// its children, so nothing drawn here gets into it.
HostLayer::HostLayer(QWidget* window, QWidget* area, Contest& contest)
    : QWidget(window), m_window(window), m_area(area), m_contest(contest) {
    setObjectName(QStringLiteral("hostlayer"));
    // Clicks fall through to the controls under the layer, which would otherwise be covered while
    // the map is open.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // A screen reader reads the controls themselves and their actions, not this drawing.
    zw::setDecorative(this);
    hide();
    area->installEventFilter(this);
    // Whatever the contest does may move what the layer marks: looked at again once it is done.
    const auto later = [this] { QTimer::singleShot(0, this, &HostLayer::refresh); };
    connect(&contest, &Contest::pageChanged, this, later);
    connect(&contest, &Contest::historyChanged, this, later);
    connect(&contest, &Contest::restored, this, later);
}

void HostLayer::setMapShown(bool shown) {
    m_mapShown = shown;
    refresh();
}

void HostLayer::setTeamKeys(bool taken) {
    m_teamKeys = taken;
    refresh();
}

// Null takes the frame away. A control given here has to lie inside the area, since its position
// is mapped to it.
void HostLayer::setFocusMark(QWidget* control) {
    m_focus = control;
    refresh();
}

void HostLayer::setAudienceScreen(QWidget* screen) {
    // The former window is let go first, so that its showing and hiding no longer reach this
    // layer.
    if (m_audience)
        m_audience->removeEventFilter(this);
    m_audience = screen;
    if (screen)
        screen->installEventFilter(this);
    refresh();
}

// The marks give away the key and the quote's author, so they appear just while the audience has a
// visible window of its own.
bool HostLayer::marksShown() const {
    return m_audience && m_audience->isVisible();
}

bool HostLayer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // refresh() moves and shows this layer only, which is not among the watched widgets, so it
        // does not come back here through its own changes.
        if (watched == m_area || watched == m_audience)
            refresh();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QString HostLayer::pageOnShow() const {
    if (!m_area)
        return {};
    for (auto* stack : m_area->findChildren<zw::PageStack*>())
        if (QWidget* page = stack->currentWidget())
            return page->objectName();
    return {};
}

// Several widgets may bear the same id; the first visible one counts. A widget on a covered page
// or tab is not visible, so null also means that it is not on show now.
QWidget* HostLayer::control(const QString& id) const {
    if (!m_area)
        return nullptr;
    for (QWidget* w : m_area->findChildren<QWidget*>(id))
        if (w->isVisible())
            return w;
    return nullptr;
}

// In the area's coordinates, which are the layer's too, because refresh() gives both the same
// geometry. The widget must be a descendant of the area.
QRect HostLayer::rectOf(const QWidget* w) const {
    return QRect(w->mapTo(m_area, QPoint(0, 0)), w->size());
}

QStringList HostLayer::outlinedIds() const {
    QStringList shown;
    if (!m_mapShown)
        return shown;
    // A control with two actions is listed twice but outlined once; a second pass of the
    // translucent fill would make it darker than the others.
    for (const host_map::Control& c : host_map::controlsOf(pageOnShow(), m_teamKeys))
        if (control(c.id) && !shown.contains(c.id))
            shown.append(c.id);
    return shown;
}

QStringList HostLayer::markTexts() const {
    QStringList texts;
    if (!marksShown())
        return texts;
    const QString page = pageOnShow();
    Contest& contest = m_contest;
    if (page == ids::Question) {
        const QuestionRound& round = contest.questions();
        // An open steal takes precedence: with the points halved as well, only the steal is
        // announced.
        if (round.stealOpen())
            texts << QStringLiteral("Roubo aberto: clique na equipe que rouba");
        else if (round.halved())
            texts << QStringLiteral("Pontos pela metade");
    } else if (page == ids::Quotes) {
        const int n = contest.quotes().quoteNo();
        if (n > 0) {
            const QString author =
                contest.banks().line(BankLayout::QuoteBank, BankLayout::authorLine(n));
            texts << QStringLiteral("Autor: ") + author;
        }
    }
    return texts;
}

// Safe to repeat, as it only brings the layer into line with the present state. A focused control
// that is no longer visible does not keep the layer up.
void HostLayer::refresh() {
    if (!m_area)
        return;
    const bool focus = m_focus && m_focus->isVisible();
    const bool wanted = m_mapShown || focus || marksShown();
    if (wanted) {
        setGeometry(m_area->geometry());
        raise();
        show();
        // Asked for even if neither place nor visibility changed, since the page beneath may have.
        update();
    } else {
        hide();
    }
}

void HostLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(captionFont());
    if (marksShown())
        paintMarks(painter);
    if (m_focus && m_focus->isVisible()) {
        QPen pen(hostColour, 3);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is three pixels wide and centred on the line. For a control covering x = 10 to
        // 109 the lines run at 11 and 108, so the strokes cover 10 to 12 and 107 to 109, just
        // inside it.
        painter.drawRect(rectOf(m_focus).adjusted(1, 1, -2, -2));
    }
    if (m_mapShown)
        paintMap(painter);
}

QList<HostLayer::Caption> HostLayer::mapCaptions() const {
    // A control with two actions (a click and a double click) has both captions, one under the
    // other; a row of like controls (a board's tiles) says its action once, on the first.
    QList<Caption> captions;
    QStringList seen;
    // The height of a caption's box in drawCaption(), so that captions under one another touch
    // without overlapping.
    const int line = QFontMetrics(captionFont()).height() + 2;
    for (const host_map::Control& c : host_map::controlsOf(pageOnShow(), m_teamKeys)) {
        QWidget* w = control(c.id);
        if (!w)
            continue;
        // Counts the id's earlier actions, including one whose caption was dropped as a repeat.
        // With a line of 15, a second action's caption starts 17 pixels below the control's top,
        // the first at 2.
        const int captionsBefore = int(seen.count(c.id));
        seen.append(c.id);
        QString text = c.mapText.isEmpty() ? c.action : c.mapText;
        if (!c.keysText.isEmpty())
            text += QStringLiteral(" [") + c.keysText + u']';
        // Compared with the keys included and across all controls: the same action under different
        // keys still gets its own caption.
        if (std::any_of(captions.cbegin(), captions.cend(),
                        [&](const Caption& caption) { return caption.text == text; }))
            continue;
        captions.append({rectOf(w).topLeft() + QPoint(2, 2 + line * captionsBefore), text});
    }
    // The final's figure lies on the solution's tab, and its keys turn to that tab: said
    // beside the tab while the statement is on show.
    if (pageOnShow() == ids::Final && !control(ids::SolutionFigure))
        if (auto* tabs = qobject_cast<QTabWidget*>(control(ids::FinalTabs)))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->objectName() == ids::Solution) {
                    // Given in the tab bar's coordinates, hence mapped from the bar and not from
                    // the book.
                    const QRect tab = tabs->tabBar()->tabRect(i);
                    const QPoint at = tabs->tabBar()->mapTo(m_area, tab.topRight());
                    captions.append(
                        {at + QPoint(4, 2), QStringLiteral("Revelar a solução [R, Page Down]")});
                }
    return captions;
}

QStringList HostLayer::captionTexts() const {
    QStringList texts;
    if (m_mapShown)
        for (const Caption& caption : mapCaptions())
            texts << caption.text;
    return texts;
}

void HostLayer::paintMap(QPainter& painter) {
    // The outlines first, the captions over them all.
    painter.setPen(QPen(hostColour, 2));
    painter.setBrush(QColor(0x00, 0x60, 0xE0, 0x28));
    // control() cannot be null here: outlinedIds() has just kept only the ids it finds visible.
    for (const QString& id : outlinedIds())
        painter.drawRect(rectOf(control(id)).adjusted(1, 1, -1, -1));
    for (const Caption& caption : mapCaptions())
        drawCaption(painter, caption.at, caption.text, rect(), Qt::white, hostColour);
    // The starting point lies beyond the far corner on purpose; drawCaption() pushes the box back,
    // which puts it in the bottom right corner whatever its text's width.
    drawCaption(painter, QPoint(width(), height()),
                QStringLiteral("Mapa do apresentador: F1 ou Esc fecha"), rect(), hostColour,
                Qt::white);
}

void HostLayer::paintMarks(QPainter& painter) {
    const QString page = pageOnShow();
    Contest& contest = m_contest;
    if (page == ids::Question) {
        const QuestionRound& round = contest.questions();
        for (int a = 0; a < BankLayout::Answers; ++a) {
            if (round.key() != BankLayout::keyOf(a))
                continue;
            if (QWidget* background = control(ids::answerBackground(a))) {
                painter.setPen(QPen(hostColour, 1));
                painter.setBrush(Qt::NoBrush);
                // A one-pixel outline reaches one pixel past the rectangle's width and height;
                // without the -1 its right and bottom lines would fall outside the answer's
                // background.
                painter.drawRect(rectOf(background).adjusted(0, 0, -1, -1));
            }
        }
    }
    // The key's frame above is drawn even when there is no text to add.
    const QStringList texts = markTexts();
    if (texts.isEmpty())
        return;
    // Under the answers on the question page, under the quote on the quote page.
    const QPoint at = page == ids::Question ? QPoint(456, 374) : QPoint(24, 348);
    drawCaption(painter, at, texts.join(QStringLiteral("  ")), rect(), Qt::white, hostColour);
}
