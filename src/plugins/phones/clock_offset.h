#pragma once

#include <QtGlobal>
#include <deque>

// A phone's clock mapped to the program's, as NTP does: each ping the program sends at s1 (its
// steady clock), answered with the phone's clock c and received back at s2, is one sample of
// the offset (s1 + s2) / 2 - c, true to within half its round trip s2 - s1. The estimate is the
// sample of the least round trip among the recent ones, where queues and radio added least.
// Every time is in microseconds.
class ClockOffset {
public:
    // The samples looked at: a minute of pings every second.
    static constexpr int Samples = 60;
    // No phone's press is waited for longer than this, however slow its network.
    static constexpr qint64 MaxOneWayUs = 150'000;

    void add(qint64 sentUs, qint64 phoneUs, qint64 receivedUs);
    bool known() const { return !m_samples.empty(); }
    // What is added to the phone's clock to give the program's.
    qint64 offsetUs() const;
    // The least round trip seen recently.
    qint64 bestRoundTripUs() const;
    // The last round trip.
    qint64 lastRoundTripUs() const { return m_samples.empty() ? 0 : m_samples.back().roundTrip; }
    // The longest a press made now may take to arrive: the recent worst one-way delay (the
    // worst round trip's share beyond the best one's half), capped at MaxOneWayUs.
    qint64 worstOneWayUs() const;
    // The phone's moment of a press on the program's clock, never later than its arrival nor
    // earlier than the longest it could have taken to arrive.
    qint64 pressedAtUs(qint64 phoneUs, qint64 arrivedUs) const;

private:
    struct Sample {
        qint64 offset;
        qint64 roundTrip;
    };
    std::deque<Sample> m_samples;
};
