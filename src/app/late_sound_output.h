#pragma once

#include "contest/cues.h"

#include <QString>
#include <QStringList>
#include <memory>

// The program's sound output, loaded once the window is up: SDL, libsndfile and the thirty
// libraries they bring live in a module of their own (zendrilo-sound.so), so that the dynamic
// linker neither maps nor relocates them before the first frame. Until the module is loaded, and
// when it cannot be, the cues are silent, as without a sound server.
class LateSoundOutput : public SoundOutput {
public:
    LateSoundOutput();
    ~LateSoundOutput() override;
    LateSoundOutput(const LateSoundOutput&) = delete;
    LateSoundOutput& operator=(const LateSoundOutput&) = delete;

    // Loads the module, decodes the cues ahead and opens the sound device in the background.
    // The module is looked for beside the program, then where the build put it and where it is
    // installed (an executable copied alone into a contest folder still plays its cues). Empty,
    // or why no module could be loaded.
    QString start(const QStringList& cues);
    void play(const QString& path) override;

    // The places the module is looked for, in order.
    static QStringList modulePlaces();
    // Why a module in a place fixed at build time may not be loaded: it, or its folder, can be
    // changed by someone other than the user and the system (it would run as the user); empty
    // when it may.
    static QString untrusted(const QString& module);

private:
    std::unique_ptr<SoundOutput> m_output;
};
