#pragma once

#include "contest/cues.h"

#include <QHash>
#include <QObject>
#include <QString>

class QSoundEffect;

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
