#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Where the cues are heard. play() returns at once, cuts off what is still playing, and
// plays the system's default sound when the file cannot be played; it never fails.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(const QString& path) = 0;
};

// The three sound cues, files in the contest's folder: the wrong and the right cue are mostly
// requested and played by the sound timer a moment later; some places play a cue at once.
class Cues : public QObject {
    Q_OBJECT
public:
    static constexpr int CueWrong = 1;
    static constexpr int CueRight = 2;
    static constexpr int TimerInterval = 10; // ms

    // folder ends with the path separator.
    Cues(SoundOutput& output, const QString& folder);

    // Plays the folder's file at once.
    void play(const QString& file);
    // Leaves the cue for the sound timer: two requests within its interval make one sound, the
    // later one's.
    void request(int cue);
    // The sound timer's tick: plays the cue waiting, and stops the timer.
    void tick();

    int pending() const { return m_pending; }
    bool timerRunning() const { return m_timer->isActive(); }

private:
    SoundOutput& m_output;
    QString m_folder;
    int m_pending = 0;
    QTimer* m_timer;
};
