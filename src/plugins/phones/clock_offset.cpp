/*
 * Keeps a sliding window of ping samples and uses it to place a phone's press on the program's
 * clock; until there is a sample, the arrival time stands in.
 */
#include "plugins/phones/clock_offset.h"

#include <algorithm>

void ClockOffset::add(qint64 sentUs, qint64 phoneUs, qint64 receivedUs) {
    // A negative round trip would win every search for the least one.
    if (receivedUs < sentUs)
        return;
    // Sent at 1000, received at 1400, phone at 200: the offset is 1200 - 200 = 1000, the round
    // trip 400.
    m_samples.push_back({(sentUs + receivedUs) / 2 - phoneUs, receivedUs - sentUs});
    if (m_samples.size() > std::size_t(Samples))
        m_samples.pop_front();
}

qint64 ClockOffset::offsetUs() const {
    if (m_samples.empty())
        return 0;
    const auto best =
        std::min_element(m_samples.begin(), m_samples.end(), [](const Sample& a, const Sample& b) {
            return a.roundTrip < b.roundTrip;
        });
    return best->offset;
}

qint64 ClockOffset::bestRoundTripUs() const {
    qint64 best = 0;
    for (std::size_t i = 0; i < m_samples.size(); ++i)
        best = i == 0 ? m_samples[i].roundTrip : std::min(best, m_samples[i].roundTrip);
    return best;
}

qint64 ClockOffset::worstOneWayUs() const {
    if (m_samples.empty())
        return MaxOneWayUs;
    qint64 worst = 0;
    // The last ten seconds' pings: a network that got slow is waited for at once.
    const std::size_t from = m_samples.size() > 10 ? m_samples.size() - 10 : 0;
    for (std::size_t i = from; i < m_samples.size(); ++i)
        worst = std::max(worst, m_samples[i].roundTrip);
    // A best of 20 ms and a worst of 90 ms give 80 ms.
    return std::min(MaxOneWayUs, worst - bestRoundTripUs() / 2);
}

qint64 ClockOffset::pressedAtUs(qint64 phoneUs, qint64 arrivedUs) const {
    if (m_samples.empty())
        return arrivedUs;
    const qint64 mapped = phoneUs + offsetUs();
    // The recent worst is never below the best, so the delay is not negative and clamp's bounds
    // stay in order.
    return std::clamp(mapped, arrivedUs - worstOneWayUs(), arrivedUs);
}
