#include "app/sound_output.h"

#include <QApplication>
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The device's buffer: 1024 frames, 23 ms at 44.1 kHz. It sets both how late a cue is heard
// and how well it holds up on a busy machine: SDL's PulseAudio driver asks the server for a
// stream one buffer long (its target length), so a cue waits for the next callback and then
// behind at most that buffer, and a refill that comes late has no more than that to spare.
// Measured on PulseAudio through the real window (bench/room_latency.sh: from the click to the
// sink's first sound, median) and with every core busy (tests/e2e/test_sound_busy_cores.sh):
// 1024 frames 25 ms, 1 to 6 cues in 20 broken; 512 frames 13 ms, 7 in 20 broken, 1.4 times the
// idle CPU; 256 frames 5 ms, every cue broken into pieces, 2.4 times the idle CPU. Shorter is
// not safe with this driver.
constexpr int DeviceFrames = 1024;

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

SdlSoundOutput::SdlSoundOutput() = default;

void SdlSoundOutput::start() {
    if (m_opener)
        return;
    m_opening = true;
    m_opener = SDL_CreateThread(
        [](void* self) {
            static_cast<SdlSoundOutput*>(self)->openDevice();
            return 0;
        },
        "sound device", this);
    if (!m_opener)
        m_opening = false;
}

SdlSoundOutput::~SdlSoundOutput() {
    if (m_opener)
        SDL_WaitThread(m_opener, nullptr);
    if (m_open)
        SDL_CloseAudioDevice(m_device);
    SDL_Quit();
}

void SdlSoundOutput::openDevice() {
    // The program handles its own signals; SDL must not swallow a SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zendrilo");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Sound cues");
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = DeviceFrames;
    want.callback = &SdlSoundOutput::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    if (SDL_Init(SDL_INIT_AUDIO) == 0) {
        // SDL converts to whatever the server takes: the cues are made in this format.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_device != 0) {
            m_rate = have.freq;
            m_format = have.format;
            m_channels = have.channels;
            m_silence = have.silence;
            SDL_PauseAudioDevice(m_device, 0);
            m_open = true;
        }
    }
    m_opening = false;
}

bool SdlSoundOutput::waitUntilOpen(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_opening && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return m_open;
}

// The device's callback, on SDL's audio thread, under the device's lock.
void SdlSoundOutput::fill(void* self, unsigned char* stream, int length) {
    auto* output = static_cast<SdlSoundOutput*>(self);
    size_t copied = 0;
    if (output->m_playing && output->m_position < output->m_playing->size()) {
        copied = std::min(size_t(length), output->m_playing->size() - output->m_position);
        std::memcpy(stream, output->m_playing->data() + output->m_position, copied);
        output->m_position += copied;
        if (output->m_cueWaiting) {
            output->m_cueWaiting = false;
            output->m_cueStart = steadyNs();
        }
    }
    std::memset(stream + copied, output->m_silence, size_t(length) - copied);
}

bool SdlSoundOutput::isPlaying() const {
    if (!m_open)
        return false;
    SDL_LockAudioDevice(m_device);
    const bool playing = m_playing && m_position < m_playing->size();
    SDL_UnlockAudioDevice(m_device);
    return playing;
}

void SdlSoundOutput::stop() {
    if (!m_open)
        return;
    std::shared_ptr<const Samples> cut;
    SDL_LockAudioDevice(m_device);
    m_playing.swap(cut);
    m_position = 0;
    m_cueWaiting = false;
    SDL_UnlockAudioDevice(m_device);
    // The samples cut off are released here, off the audio thread.
}

std::shared_ptr<const SdlSoundOutput::Samples>
SdlSoundOutput::convert(const CueSound& sound) const {
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, Uint8(sound.channels), sound.rate,
                                                 m_format, Uint8(m_channels), m_rate);
    if (!stream)
        return nullptr;
    auto samples = std::make_shared<Samples>();
    // The converted length, so that the samples are not moved as they grow.
    const int frameBytes = SDL_AUDIO_BITSIZE(m_format) / 8 * m_channels;
    samples->reserve(size_t(double(sound.frames()) * m_rate / sound.rate + 64) *
                     size_t(frameBytes));
    // A second at a time: the stream's own buffers stay small however long the cue.
    const size_t step = size_t(sound.rate) * size_t(sound.channels);
    bool failed = false;
    const auto take = [&] {
        const int available = SDL_AudioStreamAvailable(stream);
        if (available <= 0)
            return;
        const size_t at = samples->size();
        samples->resize(at + size_t(available));
        const int got = SDL_AudioStreamGet(stream, samples->data() + at, available);
        samples->resize(at + size_t(std::max(got, 0)));
    };
    for (size_t at = 0; at < sound.samples.size() && !failed; at += step) {
        const size_t count = std::min(step, sound.samples.size() - at);
        failed =
            SDL_AudioStreamPut(stream, sound.samples.data() + at, int(count * sizeof(float))) != 0;
        take();
    }
    if (!failed && SDL_AudioStreamFlush(stream) == 0)
        take();
    SDL_FreeAudioStream(stream);
    if (failed || samples->empty())
        return nullptr;
    return samples;
}

const SdlSoundOutput::Entry& SdlSoundOutput::entryFor(const QString& path) {
    const CueFileStamp stamp = CueFileStamp::of(path);
    auto found = m_entries.find(path);
    if (found != m_entries.end() && found->stamp == stamp) {
        if (found->playable && !found->converted && m_open) {
            found->converted = convert(found->decoded);
            found->decoded = {};
        }
        return *found;
    }
    if (found == m_entries.end())
        found = m_entries.insert(path, Entry{});
    found->stamp = stamp;
    found->converted.reset();
    found->decoded = {};
    CueDecoding decoded = decodeCue(path);
    found->playable = decoded.sound.has_value();
    if (decoded.sound && m_open)
        found->converted = convert(*decoded.sound);
    else if (decoded.sound)
        found->decoded = std::move(*decoded.sound);
    return *found;
}

void SdlSoundOutput::play(const QString& path) {
    const Entry& entry = entryFor(path);
    if (!entry.playable) {
        stop();
        QApplication::beep();
        return;
    }
    if (!m_open || !entry.converted)
        return;
    std::shared_ptr<const Samples> cue = entry.converted;
    SDL_LockAudioDevice(m_device);
    m_playing.swap(cue);
    m_position = 0;
    m_cueWaiting = true;
    SDL_UnlockAudioDevice(m_device);
    // cue now holds the sound cut off, released here rather than on the audio thread.
}

void SdlSoundOutput::preload(const QStringList& paths) {
    for (const QString& path : paths)
        entryFor(path);
}
