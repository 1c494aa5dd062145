#pragma once

#include "contest/sound_output.h"

#include <QFileInfo>
#include <QStringList>

// Records what would have been played, in order: each file's name, and its whole path.
class RecordingSound : public SoundOutput {
public:
    void play(const QString& path) override {
        played << QFileInfo(path).fileName();
        paths << path;
    }
    QStringList played;
    QStringList paths;
};
