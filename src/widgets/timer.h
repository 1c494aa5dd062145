#pragma once

#include <QObject>
#include <QTimer>

namespace zw {

// A timer driven by the event loop. Starting an active timer, or setting the interval it
// already has, changes nothing; a new interval restarts the countdown from that moment.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* parent, const QString& name, int intervalMs);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    int interval() const { return m_interval; }
    void setInterval(int intervalMs);

signals:
    void timeout();

private:
    QTimer m_timer;
    bool m_active = false;
    int m_interval;
};

} // namespace zw
