#include "app/buzzer_keys.h"

#include "contest/devices.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QWindow>

namespace {

// A key stamped longer ago than this is taken as stamped by another clock.
constexpr quint32 LatestKeyMs = 1000;

// The key's moment on the steady clock: the window system's stamp is the low 32 bits of the
// monotonic clock in ms, as the steady clock's.
qint64 pressedAt(const QKeyEvent* key) {
    const qint64 now = steadyNowNs();
    const quint32 age = quint32(now / 1000000) - quint32(key->timestamp());
    return age <= LatestKeyMs ? now - qint64(age) * 1000000 : now;
}

} // namespace

BuzzerKeyList parseBuzzerKeys(const QString& list) {
    BuzzerKeyList parsed;
    const QStringList names = list.split(u',');
    if (names.size() != 4) {
        parsed.error = QStringLiteral("--buzzer-keys wants four keys, one per team, as in "
                                      "--buzzer-keys=1,2,3,4; \"%1\" names %2")
                           .arg(list)
                           .arg(list.isEmpty() ? 0 : names.size());
        return parsed;
    }
    for (int team = 0; team < 4; ++team) {
        const QString name = names[team].trimmed();
        if (name.isEmpty()) {
            parsed.error =
                QStringLiteral("--buzzer-keys: key %1 of \"%2\" is empty").arg(team + 1).arg(list);
            return parsed;
        }
        const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
        if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
            parsed.error = QStringLiteral("--buzzer-keys: \"%1\" is not a key name (names are "
                                          "Qt's: 1, F5, Q, Space, …)")
                               .arg(name);
            return parsed;
        }
        // "Num+1" is the keypad's 1, a key of its own on a buzzer box.
        if (sequence[0].keyboardModifiers() & ~Qt::KeypadModifier) {
            parsed.error = QStringLiteral("--buzzer-keys: \"%1\" is a combination; a buzzer key "
                                          "is a single key")
                               .arg(name);
            return parsed;
        }
        const int key = sequence[0].key();
        for (int before = 0; before < team; ++before) {
            if (parsed.keys[before] == key) {
                parsed.error = QStringLiteral("--buzzer-keys: \"%1\" is named twice; each team "
                                              "needs a key of its own")
                                   .arg(name);
                return parsed;
            }
        }
        parsed.keys[team] = key;
    }
    return parsed;
}

BuzzerKeys::BuzzerKeys(const std::array<int, 4>& keys, std::function<bool()> applies,
                       QObject* parent)
    : QObject(parent), m_keys(keys), m_applies(std::move(applies)) {
    for (int team = 1; team <= 4; ++team) {
        QTimer& held = m_held[std::size_t(team - 1)];
        held.setSingleShot(true);
        held.setInterval(StuckMs);
        connect(&held, &QTimer::timeout, this, [this, team] { setStuck(team, true); });
    }
}

void BuzzerKeys::takeKeysIn(QWidget* window) {
    m_windows.append(window);
}

void BuzzerKeys::seeKeysIn(QWidget* window) {
    m_seenIn.append(window);
}

QString BuzzerKeys::deviceLine(int team) const {
    const QString name =
        QKeySequence(m_keys[std::size_t(team - 1)]).toString(QKeySequence::PortableText);
    return stuck(team) ? QStringLiteral("tecla %1 — tecla presa?").arg(name)
                       : QStringLiteral("tecla %1").arg(name);
}

void BuzzerKeys::setStuck(int team, bool stuck) {
    bool& was = m_stuck[std::size_t(team - 1)];
    if (was == stuck)
        return;
    was = stuck;
    emit stuckChanged(team);
}

void BuzzerKeys::check(int team, QObject* watched, const QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride ||
        (!inWindow(m_windows, watched) && !inWindow(m_seenIn, watched)))
        return;
    // The window system's event reaches the window, then its focus widget and the widget's
    // parents, as one event.
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (event == m_lastChecked && event->type() == m_lastType && key->timestamp() == m_lastStamp &&
        key->isAutoRepeat() == m_lastRepeat)
        return;
    m_lastChecked = event;
    m_lastType = event->type();
    m_lastStamp = key->timestamp();
    m_lastRepeat = key->isAutoRepeat();
    const auto slot = std::size_t(team - 1);
    if (event->type() == QEvent::KeyRelease) {
        // A repeating key is let go and pressed again at every repeat.
        if (key->isAutoRepeat())
            return;
        m_held[slot].stop();
        setStuck(team, false);
        return;
    }
    if (key->isAutoRepeat()) {
        setStuck(team, true);
        return;
    }
    m_held[slot].start();
    emit pressed(team);
}

int BuzzerKeys::teamOf(const QEvent* event) const {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return 0;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The host's own shortcuts stay theirs; a keypad digit is the digit.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    for (int team = 0; team < 4; ++team)
        if (m_keys[team] == key->key())
            return team + 1;
    return 0;
}

bool BuzzerKeys::inWindowTaken(QObject* watched) const {
    return inWindow(m_windows, watched);
}

bool BuzzerKeys::inWindow(const QList<QPointer<QWidget>>& windows, QObject* watched) const {
    // The window system's event reaches the window before its focus widget.
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        for (const QPointer<QWidget>& taken : windows)
            if (taken && taken->windowHandle() == window)
                return true;
        return false;
    }
    if (auto* widget = qobject_cast<QWidget*>(watched)) {
        for (const QPointer<QWidget>& taken : windows)
            if (taken && widget->window() == taken)
                return true;
    }
    return false;
}

bool BuzzerKeys::eventFilter(QObject* watched, QEvent* event) {
    const int team = teamOf(event);
    if (team != 0)
        check(team, watched, event);
    if (team == 0 || !inWindowTaken(watched) || !m_applies())
        return QObject::eventFilter(watched, event);
    // Accepted, so that no shortcut takes the key; the key press that follows is taken below.
    event->accept();
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        emit buzzed(team, pressedAt(static_cast<QKeyEvent*>(event)));
    return true;
}
