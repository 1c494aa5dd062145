#pragma once

#include "contest/devices.h"

#include <QStringList>

// Records what would have been played, in order: each cue's file name, and its whole path in
// the folder the output was started on.
class RecordingSound : public SoundOutput {
public:
    explicit RecordingSound(const QString& folder = {}) : m_folder(folder) {}
    void play(Cue cue) override {
        played << cueFileName(cue);
        paths << m_folder + cueFileName(cue);
    }
    QStringList played;
    QStringList paths;

private:
    QString m_folder;
};
