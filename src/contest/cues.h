#pragma once

#include "contest/devices.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

// The sound cues: the wrong and the right cue are mostly requested and played by the sound
// timer a moment later; some places play a cue at once.
class Cues : public QObject {
    Q_OBJECT
public:
    static constexpr int TimerInterval = 10; // ms

    explicit Cues(SoundOutput& output) : Cues(&output) {}
    // Without an output, silent until one is given.
    explicit Cues(SoundOutput* output = nullptr);
    void setOutput(SoundOutput* output) { m_output = output; }

    // Plays the cue's file at once.
    void play(Cue cue);
    // Leaves the cue for the sound timer: two requests within its interval make one sound, the
    // later one's.
    void request(Cue cue);
    // The sound timer's tick: plays the cue waiting, and stops the timer.
    void tick();
    // Drops the cue still waiting for the timer, unheard.
    void cancel();

    // While muted nothing is played or requested: a step taken back or finished out of sight is
    // not heard.
    void setMuted(bool muted) { m_muted = muted; }

    // The cue last requested, empty before the first.
    std::optional<Cue> pending() const { return m_pending; }
    bool timerRunning() const { return m_timer->isActive(); }

private:
    SoundOutput* m_output;
    std::optional<Cue> m_pending;
    bool m_muted = false;
    QTimer* m_timer;
};
