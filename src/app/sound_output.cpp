#include "app/sound_output.h"

#include <QApplication>
#include <SDL.h>
#include <SDL_mixer.h>
#include <chrono>

namespace {

// One channel: a new cue cuts off the one still playing.
constexpr int Channel = 0;
// 1024 frames at 44.1 kHz: a cue reaches the sound server within 23 ms, and a loaded machine
// has that long to refill the buffer before the sound breaks up.
constexpr int DeviceFrames = 1024;

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

SdlSoundOutput::SdlSoundOutput() {
    m_opener = std::thread([this] { open(); });
}

SdlSoundOutput::~SdlSoundOutput() {
    m_opener.join();
    if (m_open) {
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
    }
    for (Entry& entry : m_entries)
        if (entry.chunk) {
            SDL_free(entry.chunk->abuf);
            Mix_FreeChunk(entry.chunk);
        }
    if (m_open)
        Mix_CloseAudio();
    SDL_Quit();
}

void SdlSoundOutput::open() {
    // The program handles its own signals; SDL must not swallow a SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zendrilo");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Sound cues");
    if (SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, DeviceFrames) == 0) {
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        m_rate = rate;
        m_format = format;
        m_channels = channels;
        Mix_AllocateChannels(1);
        Mix_SetPostMix(&SdlSoundOutput::afterMix, this);
        m_open = true;
    }
    m_opening = false;
}

bool SdlSoundOutput::waitUntilOpen(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_opening && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return m_open;
}

bool SdlSoundOutput::isPlaying() const {
    return m_open && Mix_Playing(Channel) != 0;
}

void SdlSoundOutput::afterMix(void* self, unsigned char*, int) {
    auto* output = static_cast<SdlSoundOutput*>(self);
    if (output->m_cueWaiting.exchange(false))
        output->m_cueStart = steadyNs();
}

Mix_Chunk* SdlSoundOutput::convert(const CueSound& sound) const {
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, Uint8(sound.channels), sound.rate,
                                                 m_format, Uint8(m_channels), m_rate);
    if (!stream)
        return nullptr;
    SDL_AudioStreamPut(stream, sound.samples.data(), int(sound.samples.size() * sizeof(float)));
    SDL_AudioStreamFlush(stream);
    const int length = SDL_AudioStreamAvailable(stream);
    Mix_Chunk* chunk = nullptr;
    if (length > 0) {
        auto* buffer = static_cast<Uint8*>(SDL_malloc(size_t(length)));
        if (buffer && SDL_AudioStreamGet(stream, buffer, length) == length) {
            chunk = Mix_QuickLoad_RAW(buffer, Uint32(length));
            if (!chunk)
                SDL_free(buffer);
        } else {
            SDL_free(buffer);
        }
    }
    SDL_FreeAudioStream(stream);
    return chunk;
}

const SdlSoundOutput::Entry& SdlSoundOutput::entryFor(const QString& path) {
    const CueFileStamp stamp = CueFileStamp::of(path);
    auto found = m_entries.find(path);
    if (found != m_entries.end() && found->stamp == stamp) {
        if (found->playable && !found->chunk && m_open) {
            found->chunk = convert(found->decoded);
            found->decoded = {};
        }
        return *found;
    }
    if (found == m_entries.end())
        found = m_entries.insert(path, Entry{});
    if (found->chunk) {
        // Quick-loaded chunks do not own their samples.
        Mix_HaltChannel(-1);
        SDL_free(found->chunk->abuf);
        Mix_FreeChunk(found->chunk);
        found->chunk = nullptr;
    }
    found->stamp = stamp;
    CueDecoding decoded = decodeCue(path);
    found->playable = decoded.sound.has_value();
    found->decoded = {};
    if (decoded.sound && m_open)
        found->chunk = convert(*decoded.sound);
    else if (decoded.sound)
        found->decoded = std::move(*decoded.sound);
    return *found;
}

void SdlSoundOutput::play(const QString& path) {
    const Entry& entry = entryFor(path);
    if (!entry.playable) {
        if (m_open)
            Mix_HaltChannel(-1);
        QApplication::beep();
        return;
    }
    if (!entry.chunk)
        return;
    Mix_HaltChannel(-1);
    if (Mix_PlayChannel(Channel, entry.chunk, 0) == Channel)
        m_cueWaiting = true;
}

void SdlSoundOutput::preload(const QStringList& paths) {
    for (const QString& path : paths)
        entryFor(path);
}
