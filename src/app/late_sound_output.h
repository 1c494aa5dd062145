#pragma once

#include "contest/cues.h"

#include <QString>
#include <QStringList>
#include <memory>

// The program's sound output, loaded once the window is up: SDL, libsndfile and the thirty
// libraries they bring live in a module of their own (zendrilo-sound.so, beside the program), so
// that the dynamic linker neither maps nor relocates them before the first frame. Until the
// module is loaded, and when it cannot be, the cues are silent, as without a sound server.
class LateSoundOutput : public SoundOutput {
public:
    LateSoundOutput();
    ~LateSoundOutput() override;
    LateSoundOutput(const LateSoundOutput&) = delete;
    LateSoundOutput& operator=(const LateSoundOutput&) = delete;

    // Loads the module from the program's own folder, decodes the cues ahead and opens the sound
    // device in the background. Empty, or why the module could not be loaded.
    QString start(const QStringList& cues);
    void play(const QString& path) override;

private:
    std::unique_ptr<SoundOutput> m_output;
};
