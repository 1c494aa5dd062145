// The sound module: the SDL sound output and libsndfile's decoding, loaded by the program once
// its window is up.
#include "app/sound_module.h"
#include "app/sound_output.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT SoundOutput* zendriloStartSoundOutput(const QStringList& cues) {
    auto* output = new SdlSoundOutput;
    output->preload(cues);
    output->start();
    return output;
}

// The entry's type is the one the program calls it through.
static_assert(std::is_same_v<decltype(&zendriloStartSoundOutput), SoundModuleEntry>);
