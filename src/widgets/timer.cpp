/*
 * Relays a QTimer's timeout as its own signal, keeping the active flag and interval beside it so
 * that each setter can tell a real change.
 */
#include "widgets/timer.h"

namespace zw {

Timer::Timer(QObject* parent, const QString& name, int intervalMs)
    : QObject(parent), m_interval(intervalMs) {
    setObjectName(name);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
}

void Timer::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

void Timer::setInterval(int intervalMs) {
    if (intervalMs == m_interval)
        return;
    m_interval = intervalMs;
    // While stopped, the new interval is just kept for setActive(true).
    if (m_active)
        m_timer.start(m_interval);
}

} // namespace zw
