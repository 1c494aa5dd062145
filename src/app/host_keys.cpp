#include "app/host_keys.h"

#include "contest/contest.h"
#include "views/host_layer.h"
#include "views/host_map.h"
#include "views/ids.h"
#include "widgets/hot_spot.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

bool typingBox(const QWidget* w) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return !edit->isReadOnly();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(w))
        return !box->isReadOnly();
    return false;
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The board a page shows (1 or 2), 0 for none.
int boardOf(const QString& page) {
    if (page == ids::PhaseOne)
        return 1;
    if (page == ids::PhaseTwo)
        return 2;
    return 0;
}

// A tile's column and row from its id ("f1t3b2": column 3, row 2).
QPoint tilePlace(const QString& id) {
    const qsizetype t = id.indexOf(u't');
    const qsizetype b = id.indexOf(u'b');
    return {id.mid(t + 1, b - t - 1).toInt(), id.mid(b + 1).toInt()};
}

// A dialog of the program on show: the score editor is one the host may leave open beside the
// window, and keys typed on the window then do nothing.
bool boxOpen() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(top) && top->isVisible())
            return true;
    return false;
}

} // namespace

HostKeys::HostKeys(QWidget* window, Contest& contest, HostLayer& layer)
    : QObject(window), m_window(window), m_contest(contest), m_layer(layer) {
    // The mark of the keys stays on its page.
    connect(&contest, &Contest::pageChanged, this, [this] { m_layer.setFocusMark(nullptr); });
}

void HostKeys::setTeamKeys(bool taken) {
    m_teamKeys = taken;
    m_layer.setTeamKeys(taken);
}

bool HostKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !m_window || target->window() != m_window)
        return false;
    // A box open (the error box, a question, the score editor) has the keys.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || boxOpen())
        return false;
    return key(target, *static_cast<QKeyEvent*>(event));
}

QString HostKeys::page() const {
    return m_layer.pageOnShow();
}

QWidget* HostKeys::onShow(const QString& id) const {
    for (QWidget* w : m_window->findChildren<QWidget*>(id))
        if (w->window() == m_window && w->isVisible())
            return w;
    return nullptr;
}

QWidget* HostKeys::defaultFocus() const {
    const QString p = page();
    if (p == ids::Menu) {
        // The phase after the one played last.
        const int next = std::min(int(m_contest.phase()) + 1, 5);
        return onShow(ids::menuPhase(next));
    }
    if (const int bank = boardOf(p)) {
        // The first tile not played yet, in the order of the bank.
        const int rows = Boards::rows(bank);
        QWidget* first = nullptr;
        for (int c = 1; c <= Boards::Columns; ++c)
            for (int r = 1; r <= rows; ++r) {
                QWidget* tile = onShow(ids::tile(bank, c, r));
                if (!first)
                    first = tile;
                if (!m_contest.questions().played(bank, Boards::questionAt(rows, c, r)))
                    return tile;
            }
        return first;
    }
    return nullptr;
}

QWidget* HostKeys::focused() const {
    if (QWidget* mark = m_layer.focusMark(); mark && mark->isVisible())
        return mark;
    return defaultFocus();
}

bool HostKeys::moveFocus(int dx, int dy) {
    const QString p = page();
    QWidget* from = focused();
    if (!from)
        return false;
    // The first arrow shows where the keys are.
    if (m_layer.focusMark() != from) {
        m_layer.setFocusMark(from);
        return true;
    }
    if (p == ids::Menu) {
        int phase = 1;
        while (phase < 5 && ids::menuPhase(phase) != from->objectName())
            ++phase;
        phase = std::clamp(phase + dy + dx, 1, 5);
        m_layer.setFocusMark(onShow(ids::menuPhase(phase)));
        return true;
    }
    const int bank = boardOf(p);
    const QPoint at = tilePlace(from->objectName());
    const int column = std::clamp(at.x() + dx, 1, Boards::Columns);
    const int row = std::clamp(at.y() + dy, 1, Boards::rows(bank));
    m_layer.setFocusMark(onShow(ids::tile(bank, column, row)));
    return true;
}

bool HostKeys::pressFinalReveal() {
    // The figure lies on the solution's tab: the host's key turns to it, as the host's click on
    // the tab does, then double-clicks it.
    if (auto* tabs = qobject_cast<QTabWidget*>(onShow(ids::FinalTabs)))
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == ids::Solution)
                tabs->setCurrentIndex(i);
    return zw::pressDoubleClick(onShow(ids::SolutionFigure));
}

bool HostKeys::key(QWidget* target, const QKeyEvent& event) {
    const int k = event.key();
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const bool repeat = event.isAutoRepeat();

    if (k == Qt::Key_F1 && !modifiers) {
        if (!repeat)
            m_layer.setMapShown(!m_layer.mapShown());
        return true;
    }
    if (k == Qt::Key_Escape && m_layer.mapShown()) {
        m_layer.setMapShown(false);
        return true;
    }
    if (typingBox(target)) {
        // The box keeps its typing; Escape leaves it, Enter in the guess box scans.
        if (k == Qt::Key_Escape && !modifiers) {
            m_window->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (!(isEnter(k) && target->objectName() == ids::Guess))
            return false;
    }

    const QString p = page();
    const bool arrows = p == ids::Menu || boardOf(p);
    const bool arrow =
        k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down;

    // What the key presses, and how.
    QWidget* control = nullptr;
    host_map::Press press = host_map::Press::Click;
    bool finalReveal = false;
    if (arrows && arrow && !modifiers) {
        // A scan cannot run here; the mark moves, held down too.
        if (k == Qt::Key_Left)
            return moveFocus(-1, 0);
        if (k == Qt::Key_Right)
            return moveFocus(1, 0);
        return moveFocus(0, k == Qt::Key_Up ? -1 : 1);
    }
    if (arrows && !modifiers && (isEnter(k) || k == Qt::Key_PageDown)) {
        control = focused();
    } else if (p == ids::Final && !modifiers &&
               (k == Qt::Key_R ||
                (k == Qt::Key_PageDown && !m_contest.finalRound().answersShown()))) {
        finalReveal = true;
    } else if (p == ids::Final && !modifiers && k == Qt::Key_PageDown) {
        // Once the solution is out, the next step is the winner.
        control = onShow(ids::Presentation);
        press = host_map::Press::DoubleClick;
    } else {
        const QKeyCombination typed(modifiers | (event.modifiers() & Qt::KeypadModifier),
                                    Qt::Key(k));
        for (const host_map::Control& c : host_map::controlsOf(p, m_teamKeys)) {
            bool match = false;
            for (const QKeyCombination& key : c.keys)
                match = match || key == typed ||
                        (key.keyboardModifiers() == modifiers && key.key() == typed.key());
            if (!match)
                continue;
            control = onShow(c.id);
            press = c.press;
            break;
        }
        if (!control)
            return false;
    }
    if (!control && !finalReveal)
        return false;
    // A key held down, or a scan running: taken, and nothing done.
    if (repeat || m_contest.puzzle().scanning())
        return true;
    if (finalReveal)
        pressFinalReveal();
    else if (press == host_map::Press::DoubleClick)
        zw::pressDoubleClick(control);
    else
        zw::pressClick(control);
    return true;
}
