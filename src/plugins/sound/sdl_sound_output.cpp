#include "plugins/sound/sdl_sound_output.h"

#include "plugins/sound/cue_playback.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace {

// SDL's device opened with no changes allowed converts to whatever its driver takes.
constexpr SDL_AudioFormat DeviceFormat = AUDIO_S16SYS;
static_assert(SDL_AUDIO_BITSIZE(DeviceFormat) / 8 * CueCache::DeviceChannels ==
              CueCache::FrameBytes);

// The device's buffer is both the wait before a cue is heard and the reserve against a late
// refill, as SDL's drivers tie the two. (The figures: docs/performance.md, "The sound output's
// constants".)
constexpr int DeviceFrames = 1024;

// ALSA, SDL's next driver when no server answers, writes its configuration's complaints to
// stderr at every attempt; the program says it once in its own words instead. The library is
// kept loaded, so the handler outlives SDL's own handle on it.
void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {
}
void quietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsa);
}

} // namespace

SdlSoundOutput::~SdlSoundOutput() {
    // The audio alone: the buzzers' joysticks may still be in use.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundOutput::prepare() {
    // The program handles its own signals; SDL must not swallow a SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zendrilo");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Sound cues");
    // SDL stands in where the server does not: its own PulseAudio driver would find none either,
    // and would hang on one that does not answer.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
    quietAlsa();
}

bool SdlSoundOutput::open() {
    // The driver is chosen again at each attempt: the server may be another one by now.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_sdlAudio = true;
    SDL_AudioSpec want{};
    want.freq = CueCache::DeviceRate;
    want.format = DeviceFormat;
    want.channels = CueCache::DeviceChannels;
    want.samples = DeviceFrames;
    want.callback = &SdlSoundOutput::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        close();
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlSoundOutput::close() {
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
    if (m_sdlAudio)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_sdlAudio = false;
}

bool SdlSoundOutput::stopped() const {
    return SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

void SdlSoundOutput::fill(void* self, unsigned char* stream, int length) {
    CuePlayback& playback = static_cast<SdlSoundOutput*>(self)->m_playback;
    size_t copied = 0;
    std::shared_ptr<const CueCache::Samples> late;
    {
        std::lock_guard lock(playback.mixLock);
        if (playback.cueWaiting && playback.cueAskedClosed &&
            CuePlayback::steadyNs() - playback.cueAsked > CuePlayback::TooLateNs) {
            playback.cueWaiting = false;
            late.swap(playback.playing);
        }
        if (playback.playing && playback.position < playback.playing->size()) {
            copied = std::min(size_t(length), playback.playing->size() - playback.position);
            std::memcpy(stream, playback.playing->data() + playback.position, copied);
            playback.position += copied;
            if (playback.cueWaiting) {
                playback.cueWaiting = false;
                playback.cueStart = CuePlayback::steadyNs();
            }
        }
    }
    // Signed samples: silence is zero.
    std::memset(stream + copied, 0, size_t(length) - copied);
}
