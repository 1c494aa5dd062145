#pragma once

#include "contest/sound_output.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <optional>

// The contest's sound cues: the three every contest has, and the buzzers' buzz.
enum class Cue { Wrong, Right, Letter, Buzz };

// The three cues every contest plays; the buzz is heard only with buzzers.
inline constexpr std::array<Cue, 3> allCues = {Cue::Wrong, Cue::Right, Cue::Letter};

// The cue's file in the contest's folder: "erro.wav", "acerto.wav", "letra.wav",
// "campainha.wav".
QString cueFileName(Cue cue);

// The sound cues, files in the contest's folder: the wrong and the right cue are mostly
// requested and played by the sound timer a moment later; some places play a cue at once.
class Cues : public QObject {
    Q_OBJECT
public:
    static constexpr int TimerInterval = 10; // ms

    // folder ends with the path separator.
    Cues(SoundOutput& output, const QString& folder);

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
    SoundOutput& m_output;
    QString m_folder;
    std::optional<Cue> m_pending;
    bool m_muted = false;
    QTimer* m_timer;
};
