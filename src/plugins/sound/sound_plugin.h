#pragma once

#include "contest/devices.h"

#include <QObject>

// The sound plugin (zendrilo-sound.so): the PulseAudio stream with SDL's device as its fallback,
// and libsndfile's decoding, loaded by the program once its window is up.
class SoundOutputPlugin : public QObject, public SoundPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZENDRILO_SOUND_PLUGIN_IID)
    Q_INTERFACES(SoundPlugin)
public:
    std::unique_ptr<SoundOutput> startSoundOutput(const QString& folder,
                                                  std::function<void()> bell) override;
};
