#include "app/sound_output.h"

#include "audio/built_in_buzz.h"

#include <QApplication>
#include <QStandardPaths>
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The device's parameters, in one place. The device is opened with no changes allowed, so SDL
// converts to whatever the server takes: the cues are made once in this format and stay valid
// however often the device is opened again.
constexpr int DeviceRate = 44100;
constexpr SDL_AudioFormat DeviceFormat = AUDIO_S16SYS;
constexpr int DeviceChannels = 2;
// The device's buffer: 1024 frames, 23 ms at 44.1 kHz. It sets both how late a cue is heard
// and how well it holds up on a busy machine: SDL's PulseAudio driver asks the server for a
// stream one buffer long (its target length), so a cue waits for the next callback and then
// behind at most that buffer, and a refill that comes late has no more than that to spare.
// Measured on PulseAudio through the real window (bench/room_latency.sh: from the click to the
// sink's first sound, median) and with every core busy (bench/sound_busy_cores.sh):
// 1024 frames 25 ms, 1 to 6 cues in 20 broken; 512 frames 13 ms, 7 in 20 broken, 1.4 times the
// idle CPU; 256 frames 5 ms, every cue broken into pieces, 2.4 times the idle CPU. Shorter is
// not safe with this driver.
constexpr int DeviceFrames = 1024;

// How often the open device is looked at for a server that went away, and how often a device
// is tried again while no server answers (a cue asked for tries at once).
constexpr auto WatchEvery = 100ms;
constexpr auto RetryEvery = 500ms;
// How often the decoder looks at the files it knows, so that a file changed during the show
// is decoded before its next cue.
constexpr auto LookEvery = 250ms;
// How long a cue whose file changed waits for its decoding, when the file is small enough to be
// decoded within that (a cue of a few seconds: about a millisecond, several under the
// sanitizers on a busy machine); a larger one plays its last version meanwhile, and the click
// never waits for it. What the click does besides fits in the rest of a frame's 16 ms.
constexpr auto DecodeWait = 14ms;
constexpr qint64 QuickDecodeBytes = 4 << 20;
// A cue asked for while the device was not there sounds when the device opens soon after;
// later than this it is dropped, rather than heard out of its place in the show. (A cue asked
// of an open device is never dropped: a new stream's first buffers may be taken late.)
constexpr qint64 CueTooLateNs = 1'500'000'000;
// How long the program's end waits for the device's thread.
constexpr auto QuitWait = 2s;

const char NoServer[] = "Zendrilo: sem servidor de som; os sons voltam quando houver um\n";

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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

// The desktop's own bell: the freedesktop sound theme's "bell" event.
QString themeBell() {
    for (const char* name :
         {"sounds/freedesktop/stereo/bell.oga", "sounds/freedesktop/stereo/bell.ogg",
          "sounds/freedesktop/stereo/bell.wav"}) {
        const QString path =
            QStandardPaths::locate(QStandardPaths::GenericDataLocation, QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Where no theme is installed: a short tone of the program's own, 880 Hz for a quarter second.
constexpr int ToneRate = 44100;
std::vector<float> builtInTone() {
    constexpr double Seconds = 0.25, Frequency = 880, Fade = 0.03;
    std::vector<float> tone(size_t(Seconds * ToneRate));
    for (size_t i = 0; i < tone.size(); ++i) {
        const double t = double(i) / ToneRate;
        const double envelope = std::min({1.0, t / 0.005, (Seconds - t) / Fade});
        tone[i] = float(0.4 * envelope * std::sin(2 * M_PI * Frequency * t));
    }
    return tone;
}

// Samples in the device's format from a source of float frames, read a block at a time: the
// cue is never held whole at its own rate, and the converter's buffers stay small.
using Reader = std::function<qint64(float* frames, qint64 maxFrames)>;
std::shared_ptr<std::vector<unsigned char>> convert(int channels, int rate, qint64 announced,
                                                    const Reader& read) {
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, Uint8(channels), rate, DeviceFormat,
                                                 DeviceChannels, DeviceRate);
    if (!stream)
        return nullptr;
    auto samples = std::make_shared<std::vector<unsigned char>>();
    constexpr int FrameBytes = SDL_AUDIO_BITSIZE(DeviceFormat) / 8 * DeviceChannels;
    // The length announced, so that the samples are not moved as they grow.
    samples->reserve(size_t(double(announced) * DeviceRate / rate + 64) * FrameBytes);
    const auto take = [&] {
        const int available = SDL_AudioStreamAvailable(stream);
        if (available <= 0)
            return;
        const size_t at = samples->size();
        samples->resize(at + size_t(available));
        const int got = SDL_AudioStreamGet(stream, samples->data() + at, available);
        samples->resize(at + size_t(std::max(got, 0)));
    };
    constexpr qint64 Block = 4096;
    std::vector<float> block(size_t(Block) * size_t(channels));
    bool failed = false;
    while (!failed) {
        const qint64 got = read(block.data(), Block);
        if (got <= 0)
            break;
        failed = SDL_AudioStreamPut(stream, block.data(),
                                    int(got * channels * qint64(sizeof(float)))) != 0;
        take();
    }
    if (!failed && SDL_AudioStreamFlush(stream) == 0)
        take();
    SDL_FreeAudioStream(stream);
    if (failed || samples->empty())
        return nullptr;
    // A header that announced more than the file holds leaves no unused room behind.
    if (samples->capacity() > 2 * samples->size())
        samples->shrink_to_fit();
    return samples;
}

std::shared_ptr<std::vector<unsigned char>> convertFile(const QString& path) {
    CueReader reader(path);
    if (!reader.isOpen())
        return nullptr;
    return convert(reader.channels(), reader.rate(), reader.announcedFrames(),
                   [&](float* frames, qint64 max) { return reader.read(frames, max); });
}

} // namespace

struct SdlSoundOutput::Device {
    void run();
    bool open();
    void close();
    static void fill(void* self, unsigned char* stream, int length);

    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_done{false};
    // Touched by the device's thread alone.
    unsigned m_device = 0;
    bool m_sdlAudio = false;
    bool m_toldNoServer = false;
    std::atomic<bool> m_open{false};
    std::atomic<int> m_opens{0};
    std::mutex m_deviceLock;
    std::condition_variable m_deviceWake;
    bool m_retryNow = false;

    // What the device plays, under m_mixLock: the device's callback and play() hold it only to
    // take or swap a pointer.
    std::mutex m_mixLock;
    std::shared_ptr<const std::vector<unsigned char>> m_playing;
    size_t m_position = 0;
    bool m_cueWaiting = false;
    qint64 m_cueAsked = 0;
    bool m_cueAskedClosed = false; // asked for while the device was not open
    std::atomic<qint64> m_cueStart{0};
};

SdlSoundOutput::SdlSoundOutput() : m_dev(new Device) {
    m_decoderThread = SDL_CreateThread(
        [](void* self) {
            static_cast<SdlSoundOutput*>(self)->runDecoder();
            return 0;
        },
        "cue decoder", this);
}

void SdlSoundOutput::start() {
    if (m_deviceThread)
        return;
    m_deviceThread = SDL_CreateThread(
        [](void* device) {
            static_cast<Device*>(device)->run();
            return 0;
        },
        "sound device", m_dev);
}

SdlSoundOutput::~SdlSoundOutput() {
    m_quit = true;
    m_dev->m_quit = true;
    {
        std::lock_guard lock(m_dev->m_deviceLock);
        m_dev->m_deviceWake.notify_all();
    }
    {
        std::lock_guard lock(m_lock);
        m_work.notify_all();
        m_done.notify_all();
    }
    if (m_decoderThread)
        SDL_WaitThread(m_decoderThread, nullptr);
    // A server that accepted the connection and then stopped answering holds the device's
    // thread in SDL for as long as it likes: the program does not wait for it to end, and
    // leaves it the device (and what it plays) to the end of the process.
    {
        std::lock_guard lock(m_dev->m_mixLock);
        m_dev->m_playing.reset();
    }
    const auto end = std::chrono::steady_clock::now() + QuitWait;
    while (m_deviceThread && !m_dev->m_done && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    if (m_deviceThread && !m_dev->m_done) {
        SDL_DetachThread(m_deviceThread);
        return;
    }
    if (m_deviceThread)
        SDL_WaitThread(m_deviceThread, nullptr);
    delete m_dev;
    // The audio alone: the buzzers' joysticks may still be in use.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The device's thread: opens the device, watches it, and opens it again after the server
// went away, or until a server answers.
void SdlSoundOutput::Device::run() {
    // The program handles its own signals; SDL must not swallow a SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zendrilo");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Sound cues");
    quietAlsa();
    while (!m_quit) {
        if (!m_open) {
            if (open()) {
                m_toldNoServer = false;
                ++m_opens;
                m_open = true;
            } else if (!m_toldNoServer) {
                std::fputs(NoServer, stderr);
                m_toldNoServer = true;
            }
        } else if (SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED) {
            // SDL marks a device whose server went away (or failed a write) as disconnected:
            // a new server, or the same one restarted, gets a new stream at once.
            m_open = false;
            close();
            continue;
        }
        std::unique_lock lock(m_deviceLock);
        m_deviceWake.wait_for(lock, m_open ? WatchEvery : RetryEvery,
                              [this] { return m_quit || m_retryNow; });
        m_retryNow = false;
    }
    m_open = false;
    close();
    m_done = true;
}

bool SdlSoundOutput::Device::open() {
    // The driver is chosen again at each attempt: the server may be another one by now.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_sdlAudio = true;
    SDL_AudioSpec want{};
    want.freq = DeviceRate;
    want.format = DeviceFormat;
    want.channels = DeviceChannels;
    want.samples = DeviceFrames;
    want.callback = &Device::fill;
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

void SdlSoundOutput::Device::close() {
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
    if (m_sdlAudio)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_sdlAudio = false;
}

bool SdlSoundOutput::waitUntilOpen(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_dev->m_open && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    return m_dev->m_open;
}

bool SdlSoundOutput::waitUntilDecoded(int timeoutMs) {
    std::unique_lock lock(m_lock);
    return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_queue.isEmpty() && !m_decoding; });
}

// The decoder's thread: the default sound first, then each file asked for, and every little
// while a look at the files it knows.
void SdlSoundOutput::runDecoder() {
    decodeDefaultSound();
    std::unique_lock lock(m_lock);
    while (!m_quit) {
        if (m_queue.isEmpty()) {
            m_decoding = false;
            m_done.notify_all();
            if (m_work.wait_for(lock, LookEvery, [this] { return m_quit || !m_queue.isEmpty(); }))
                continue;
            const QStringList paths = m_entries.keys();
            lock.unlock();
            std::vector<CueFileStamp> stamps;
            for (const QString& path : paths)
                stamps.push_back(CueFileStamp::of(path));
            lock.lock();
            for (qsizetype i = 0; i < paths.size(); ++i)
                refresh(paths[i], stamps[size_t(i)]);
            continue;
        }
        m_decoding = true;
        const QString path = m_queue.takeFirst();
        m_entries[path].queued = false;
        m_decodingPath = path;
        lock.unlock();
        decode(path);
        lock.lock();
        m_decodingPath.clear();
        m_done.notify_all();
    }
    m_decoding = false;
}

void SdlSoundOutput::decode(const QString& path) {
    // The stamp before the bytes: a file changed while it is read is read again.
    const CueFileStamp stamp = CueFileStamp::of(path);
    std::shared_ptr<const Samples> samples;
    if (stamp.mayHoldSound())
        samples = convertFile(path);
    std::shared_ptr<const Samples> replaced;
    std::lock_guard lock(m_lock);
    Entry& entry = m_entries[path];
    replaced = std::move(entry.samples);
    entry.stamp = stamp;
    entry.decoded = true;
    entry.samples = std::move(samples);
    // What it replaced is released after the lock, here, off the window's thread.
}

void SdlSoundOutput::decodeDefaultSound() {
    std::shared_ptr<const Samples> sound;
    if (const QString bell = themeBell(); !bell.isEmpty())
        sound = convertFile(bell);
    if (!sound) {
        const std::vector<float> tone = builtInTone();
        qint64 at = 0;
        sound = convert(1, ToneRate, qint64(tone.size()), [&](float* frames, qint64 max) {
            const qint64 n = std::min(max, qint64(tone.size()) - at);
            std::copy_n(tone.data() + at, n, frames);
            at += n;
            return n;
        });
    }
    // The buzzers' buzz, where the contest has none of its own: never the desktop's bell.
    const CueSound buzz = builtInBuzz();
    qint64 at = 0;
    auto buzzSound =
        convert(buzz.channels, buzz.rate, buzz.frames(), [&](float* frames, qint64 max) {
            const qint64 n = std::min(max, buzz.frames() - at);
            std::copy_n(buzz.samples.data() + at * buzz.channels, n * buzz.channels, frames);
            at += n;
            return n;
        });
    std::lock_guard lock(m_lock);
    m_defaultSound = std::move(sound);
    m_buzzSound = std::move(buzzSound);
}

// Under m_lock.
void SdlSoundOutput::refresh(const QString& path, const CueFileStamp& stamp) {
    Entry& entry = m_entries[path];
    if (entry.queued || (entry.decoded && entry.stamp == stamp))
        return;
    if (!stamp.mayHoldSound()) {
        // Missing, empty or not a file: known without reading, and so at once.
        entry.stamp = stamp;
        entry.decoded = true;
        entry.samples.reset();
        return;
    }
    entry.queued = true;
    m_queue << path;
    m_work.notify_one();
}

void SdlSoundOutput::play(const QString& path) {
    const CueFileStamp stamp = CueFileStamp::of(path);
    std::shared_ptr<const Samples> cue;
    {
        std::unique_lock lock(m_lock);
        refresh(path, stamp);
        if (stamp.size <= QuickDecodeBytes)
            m_done.wait_for(lock, DecodeWait,
                            [&] { return !m_entries[path].queued && m_decodingPath != path; });
        const Entry& entry = m_entries[path];
        // Nothing decoded yet, or nothing to play: the default sound.
        const bool buzz = path.endsWith(QLatin1String("/campainha.wav"));
        cue = entry.decoded && entry.samples ? entry.samples
              : buzz && m_buzzSound          ? m_buzzSound
                                             : m_defaultSound;
        if (!entry.decoded || !entry.samples) {
            if (!m_dev->m_open || !cue) {
                lock.unlock();
                // The last resort, where the default sound cannot reach the sound server.
                stop();
                QApplication::beep();
                return;
            }
        }
    }
    if (!m_dev->m_open) {
        // The device tries at once: a server that is back plays this cue after one opening.
        std::lock_guard lock(m_dev->m_deviceLock);
        m_dev->m_retryNow = true;
        m_dev->m_deviceWake.notify_one();
    }
    startCue(std::move(cue));
}

void SdlSoundOutput::startCue(std::shared_ptr<const Samples> cue) {
    {
        std::lock_guard lock(m_dev->m_mixLock);
        m_dev->m_playing.swap(cue);
        m_dev->m_position = 0;
        m_dev->m_cueWaiting = true;
        m_dev->m_cueAsked = steadyNs();
        m_dev->m_cueAskedClosed = !m_dev->m_open;
    }
    // cue now holds the sound cut off, released here rather than on the audio thread.
}

void SdlSoundOutput::preload(const QStringList& paths) {
    std::lock_guard lock(m_lock);
    for (const QString& path : paths)
        refresh(path, CueFileStamp::of(path));
}

// The device's callback, on SDL's audio thread.
void SdlSoundOutput::Device::fill(void* self, unsigned char* stream, int length) {
    auto* output = static_cast<Device*>(self);
    size_t copied = 0;
    std::shared_ptr<const Samples> late;
    {
        std::lock_guard lock(output->m_mixLock);
        if (output->m_cueWaiting && output->m_cueAskedClosed &&
            steadyNs() - output->m_cueAsked > CueTooLateNs) {
            output->m_cueWaiting = false;
            late.swap(output->m_playing);
        }
        if (output->m_playing && output->m_position < output->m_playing->size()) {
            copied = std::min(size_t(length), output->m_playing->size() - output->m_position);
            std::memcpy(stream, output->m_playing->data() + output->m_position, copied);
            output->m_position += copied;
            if (output->m_cueWaiting) {
                output->m_cueWaiting = false;
                output->m_cueStart = steadyNs();
            }
        }
    }
    // Signed samples: silence is zero.
    std::memset(stream + copied, 0, size_t(length) - copied);
}

bool SdlSoundOutput::isPlaying() const {
    if (!m_dev->m_open)
        return false;
    std::lock_guard lock(m_dev->m_mixLock);
    return m_dev->m_playing && m_dev->m_position < m_dev->m_playing->size();
}

qint64 SdlSoundOutput::lastCueStart() const {
    return m_dev->m_cueStart.load();
}

int SdlSoundOutput::deviceOpens() const {
    return m_dev->m_opens.load();
}

void SdlSoundOutput::stop() {
    std::shared_ptr<const Samples> cut;
    std::lock_guard lock(m_dev->m_mixLock);
    m_dev->m_playing.swap(cut);
    m_dev->m_position = 0;
    m_dev->m_cueWaiting = false;
    // The samples cut off are released after the lock, off the audio thread.
}
