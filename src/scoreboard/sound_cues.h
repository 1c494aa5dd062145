#pragma once

#include <QObject>
#include <QString>
#include <memory>

class Timer;
struct GameState;

// Where the cues are heard. play() returns at once, cuts off what is still playing, and
// plays the system's default sound when the file cannot be played; it never fails.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(const QString& path) = 0;
};

// The three sound cues: two requested through the sound timer, the letter cue played directly.
class SoundCues : public QObject {
    Q_OBJECT
public:
    static constexpr int CueWrong = 1;
    static constexpr int CueRight = 2;

    SoundCues(QObject* parent, GameState& state, SoundOutput& output);

    // Plays AppFolder + file at once.
    void PlayCue(const QString& file);
    // Leaves the cue for the sound timer, which plays it about 10 ms later.
    void RequestCue(int value);
    void soundtimerTimer();

    Timer* soundtimer;

private:
    GameState& m_state;
    SoundOutput& m_output;
};
