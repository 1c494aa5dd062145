/*
 * Creates the PulseAudio output, preloads the file of each cue, and only then starts it; folder
 * and file name are joined with nothing between.
 */
#include "plugins/sound/sound_plugin.h"

#include "plugins/sound/pulse_sound_output.h"

std::unique_ptr<SoundOutput> SoundOutputPlugin::startSoundOutput(const QString& folder,
                                                                 std::function<void()> bell) {
    auto output = std::make_unique<PulseSoundOutput>(folder, std::move(bell));
    QStringList cues;
    for (const Cue cue : allCues)
        cues << folder + cueFileName(cue);
    output->preload(cues);
    output->start();
    return output;
}
