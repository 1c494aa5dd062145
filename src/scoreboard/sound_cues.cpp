/*
 * Plays sound files from AppFolder, either at once or through a timer used as a one-shot:
 * RequestCue stores the cue number and starts it, and the tick plays the matching file.
 */
#include "scoreboard/sound_cues.h"

#include "shell/game_state.h"
#include "toolkit/failure.h"
#include "toolkit/timer.h"

SoundCues::SoundCues(QObject* parent, GameState& state, SoundOutput& output)
    : QObject(parent), m_state(state), m_output(output) {
    soundtimer = new Timer(this, QStringLiteral("soundtimer"), 10);
    connect(soundtimer, &Timer::timeout, this, guarded([this] { soundtimerTimer(); }));
}

void SoundCues::PlayCue(const QString& file) {
    m_output.play(m_state.AppFolder + file);
}

void SoundCues::RequestCue(int value) {
    // A second request before the tick replaces the first, so only the later cue is heard.
    m_state.PendingSound = value;
    soundtimer->setEnabled(true);
}

void SoundCues::soundtimerTimer() {
    if (m_state.PendingSound == CueWrong)
        PlayCue(QStringLiteral("erro.wav"));
    if (m_state.PendingSound == CueRight)
        PlayCue(QStringLiteral("acerto.wav"));
    // PendingSound keeps its value, so without this stop the cue would start again on each tick.
    soundtimer->setEnabled(false);
}
