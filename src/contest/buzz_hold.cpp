/*
 * Collects presses while an earlier one may still be on its way, then passes them to the release
 * callback in order of their moments. The first press held sets the deadline; later ones join it
 * without moving the timer.
 */
#include "contest/buzz_hold.h"

#include "contest/devices.h"

#include <algorithm>

BuzzHold::BuzzHold(Release release, QObject* parent)
    : QObject(parent), m_release(std::move(release)) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &BuzzHold::releaseNow);
}

void BuzzHold::press(int team, qint64 pressedAtNs, BuzzSource source) {
    if (!m_held.empty()) {
        m_held.push_back({team, pressedAtNs, source});
        return;
    }
    const qint64 hold = m_holdNs ? m_holdNs() : 0;
    const qint64 wait = pressedAtNs + hold - steadyNowNs();
    // A press that arrives after its own hold has run out goes on at once.
    if (hold <= 0 || wait <= 0) {
        m_release(team, pressedAtNs, source);
        return;
    }
    m_held.push_back({team, pressedAtNs, source});
    // Rounded up to whole milliseconds, so that the timer is not set short: a wait of 1'200'000 ns
    // becomes 2 ms.
    m_timer.start(int((wait + 999'999) / 1'000'000));
}

void BuzzHold::releaseNow() {
    m_timer.stop();
    // Emptied before the callbacks run, so that a press made from within one is judged afresh.
    std::vector<Press> held = std::exchange(m_held, {});
    std::stable_sort(held.begin(), held.end(),
                     [](const Press& a, const Press& b) { return a.pressedAtNs < b.pressedAtNs; });
    for (const Press& press : held)
        m_release(press.team, press.pressedAtNs, press.source);
}
