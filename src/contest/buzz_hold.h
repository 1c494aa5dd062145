#pragma once

#include "contest/evening.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

// One fair race for every kind of buzzer. A press reaches the program late by as much as its
// way took: a key's or a controller's within a few milliseconds, a phone's by its network. While
// a buzzer that may still deliver an earlier press is connected (a phone), the first press is
// held until its moment plus the longest such a press may take (holdNs, the phones' recent
// worst one-way delay, at most 150 ms); every press received by then goes on earliest first.
// With nothing to wait for (holdNs 0: no phones), a press goes on at once, as it always has.
class BuzzHold : public QObject {
    Q_OBJECT
public:
    using Release = std::function<void(int team, qint64 pressedAtNs, BuzzSource source)>;

    explicit BuzzHold(Release release, QObject* parent = nullptr);

    // How long a press may take to arrive now (ns); without, 0.
    void setHold(std::function<qint64()> holdNs) { m_holdNs = std::move(holdNs); }
    // A press at that moment of the steady clock (ns): held, or gone on at once.
    void press(int team, qint64 pressedAtNs, BuzzSource source);
    // Whether presses are being held.
    bool holding() const { return !m_held.empty(); }
    // The presses held go on now, earliest first.
    void releaseNow();

private:
    struct Press {
        int team;
        qint64 pressedAtNs;
        BuzzSource source;
    };

    Release m_release;
    std::function<qint64()> m_holdNs;
    std::vector<Press> m_held;
    QTimer m_timer;
};
