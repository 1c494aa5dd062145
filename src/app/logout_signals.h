#pragma once

#include <QObject>

class QSocketNotifier;

// The desktop's logout ends the program with SIGTERM (or SIGHUP, its terminal gone): taken as
// the host closing the window, so that the journal's end is written and the devices let go.
// The handler only writes a byte to a pipe; the event loop reads it and emits endRequested.
// One at a time, for the program's life.
class LogoutSignals : public QObject {
    Q_OBJECT
public:
    explicit LogoutSignals(QObject* parent = nullptr);
    // The signals' default handling back.
    ~LogoutSignals() override;
    LogoutSignals(const LogoutSignals&) = delete;
    LogoutSignals& operator=(const LogoutSignals&) = delete;

signals:
    // SIGTERM or SIGHUP arrived; on the thread this object lives on.
    void endRequested();

private:
    void arrived();

    QSocketNotifier* m_notifier = nullptr;
};
