#include "widgets/timer.h"

Timer::Timer(QObject* parent, const QString& name, int intervalMs)
    : QObject(parent), m_interval(intervalMs) {
    setObjectName(name);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
}

void Timer::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

void Timer::setInterval(int intervalMs) {
    if (intervalMs == m_interval)
        return;
    m_interval = intervalMs;
    if (m_enabled)
        m_timer.start(m_interval);
}
