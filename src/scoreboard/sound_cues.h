#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class QSoundEffect;
class Timer;
struct GameState;

// Where the cues are heard. play() returns at once, cuts off what is still playing, and
// plays the system's default sound when the file cannot be played; it never fails.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(const QString& path) = 0;
};

// The desktop's sound server through Qt Multimedia. Without a server it stays silent.
class QtSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit QtSoundOutput(QObject* parent = nullptr);
    ~QtSoundOutput() override;

    // Loads the files ahead, so that the first cue sounds without delay.
    void preload(const QStringList& paths);
    void play(const QString& path) override;
    // Whether the file's sound is being heard now.
    bool isPlaying(const QString& path) const;

private:
    // How long a cue may still be loading when it is played before it counts as unplayable.
    static constexpr int LoadingWait = 1000;

    QSoundEffect* effectFor(const QString& path);

    QHash<QString, QSoundEffect*> m_effects;
    QString m_waitingToPlay;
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
