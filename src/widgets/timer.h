#pragma once

#include <QObject>
#include <QTimer>

// A timer driven by the event loop. Enabling an enabled timer, or setting the interval it
// already has, changes nothing; a new interval restarts the countdown from that moment.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* parent, const QString& name, int intervalMs);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return m_interval; }
    void setInterval(int intervalMs);

signals:
    void timeout();

private:
    QTimer m_timer;
    bool m_enabled = false;
    int m_interval;
};
