#pragma once

#include "contest/devices.h"

#include <QThread>
#include <atomic>

class PhoneServer;

// The phones as buzzers: the server on a thread of its own, so that the window never waits on
// the network; its presses and lines reach the thread this object lives on.
class PhoneBuzzers : public PhoneBuzzerInput {
    Q_OBJECT
public:
    explicit PhoneBuzzers(const PhoneSettings& settings, QObject* parent = nullptr);
    ~PhoneBuzzers() override;
    PhoneBuzzers(const PhoneBuzzers&) = delete;
    PhoneBuzzers& operator=(const PhoneBuzzers&) = delete;

    // Starts the thread, which listens and says where.
    void start();
    void setBuzzing(bool buzzing) override;
    void setBuzzState(const PhoneBuzzState& state) override;
    qint64 holdNs() const override;

private:
    PhoneSettings m_settings;
    QThread m_thread;
    PhoneServer* m_server = nullptr;
};
