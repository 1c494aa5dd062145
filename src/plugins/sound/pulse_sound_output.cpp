#include "plugins/sound/pulse_sound_output.h"

#include "audio/built_in_buzz.h"

#include <QStandardPaths>
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <pulse/pulseaudio.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The cues' format, in one place: the server's stream and SDL's device both take it, so the
// cues are made once in it and stay valid however often either is opened again (SDL's device is
// opened with no changes allowed and converts to whatever its driver takes).
constexpr int DeviceRate = 44100;
constexpr SDL_AudioFormat DeviceFormat = AUDIO_S16SYS;
constexpr int DeviceChannels = 2;
constexpr size_t FrameBytes = SDL_AUDIO_BITSIZE(DeviceFormat) / 8 * DeviceChannels;

// The sound server's stream (PulseAudio, or PipeWire's PulseAudio service). A cue does not wait
// behind what the stream holds: the stream is corked, emptied and written at the point the
// server plays from, then uncorked, which has the server mix again from the sample it plays now
// (bench/room_latency.sh measures it). So the stream's length is a reserve alone: the server
// holds up to StreamFrames (186 ms) of the cue ahead, and a machine too busy to run the program
// for less than that does not break the cue up. The server asks for more a request at a time;
// 1024 frames keeps PipeWire's period at its least, as it is for any other client.
constexpr uint32_t RequestFrames = 1024;
constexpr uint32_t StreamFrames = 8 * RequestFrames;
constexpr size_t StreamBytes = StreamFrames * FrameBytes;
// The most of what a sink holds that a cue starts after: a sink on its own latency (a stream
// playing, PipeWire or PulseAudio) holds less; an idle one says seconds.
constexpr pa_usec_t MixedAheadFrames = RequestFrames;
// A cue is followed by this much silence before the stream is corked again: corking drops what
// the server has mixed but not yet played, and that must be silence, not the cue's end.
constexpr size_t TailBytes = StreamBytes;
// How long a server has to answer a connection and make the stream; one that does not is taken
// for one that is not there, and tried again.
constexpr auto ConnectWait = std::chrono::seconds(2);

// SDL's device, where no such server answers (plain ALSA): its buffer, 1024 frames, 23 ms at
// 44.1 kHz, is both the wait before a cue is heard and the reserve against a late refill, as
// SDL's drivers tie the two; shorter broke cues up on a busy machine.
constexpr int DeviceFrames = 1024;

// How often SDL's open device is looked at for a server that went away (the server's stream
// says so itself), and how often the server and the device are tried again while neither
// answers (a cue asked for tries at once).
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
        QString path =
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

struct PulseSoundOutput::Device {
    Device();
    ~Device();
    void run();
    // Whether the server's stream is ready to play, or why not: no server there (or it refused),
    // or one that did not answer in time.
    enum class Opened { Yes, Refused, Silent };
    Opened openServer();
    void closeServer();
    bool serverLost() const;
    bool openSdl();
    void closeSdl();
    void wake();
    template <class Done> bool waitFor(const Done& done, std::chrono::milliseconds timeout);

    // Under the loop's lock.
    bool streamReady() const;
    void beginCue();
    void feed(size_t bytes, pa_seek_mode_t seek, int64_t offset = 0);
    void cork(bool corked);
    static void contextChanged(pa_context* context, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    static void streamWants(pa_stream* stream, size_t bytes, void* self);
    static void streamDrained(pa_stream* stream, int success, void* self);

    static void fill(void* self, unsigned char* stream, int length);

    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_done{false};
    // Touched by the device's thread alone.
    unsigned m_device = 0;
    bool m_sdlAudio = false;
    bool m_toldNoServer = false;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_onServer{false}; // open on the server's stream, not SDL's device
    std::atomic<int> m_opens{0};
    std::mutex m_deviceLock;
    std::condition_variable m_deviceWake;
    bool m_retryNow = false;

    // The server's connection and stream, run by libpulse's own thread; what follows is under
    // its lock. The states are copied for the device's thread to wait on.
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    std::atomic<int> m_contextState{PA_CONTEXT_UNCONNECTED};
    std::atomic<int> m_streamState{PA_STREAM_UNCONNECTED};
    bool m_corked = true;
    size_t m_tailLeft = 0;
    pa_operation* m_drain = nullptr;
    std::atomic<bool> m_sounding{false}; // a cue on the server's stream is still to be heard

    // What is played, under m_mixLock: the server's thread, SDL's callback and play() hold it
    // only to copy samples or swap a pointer. Below the loop's lock where both are taken.
    std::mutex m_mixLock;
    std::shared_ptr<const std::vector<unsigned char>> m_playing;
    size_t m_position = 0;
    bool m_cueWaiting = false;
    qint64 m_cueAsked = 0;
    bool m_cueAskedClosed = false; // asked for while nothing was open
    std::atomic<qint64> m_cueStart{0};
};

PulseSoundOutput::Device::Device() : m_loop(pa_threaded_mainloop_new()) {
    if (m_loop)
        pa_threaded_mainloop_start(m_loop);
}

PulseSoundOutput::Device::~Device() {
    closeServer();
    if (m_loop) {
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }
}

PulseSoundOutput::PulseSoundOutput(const QString& folder, std::function<void()> bell)
    : m_folder(folder), m_bell(std::move(bell)), m_dev(new Device) {
    m_decoderThread = SDL_CreateThread(
        [](void* self) {
            static_cast<PulseSoundOutput*>(self)->runDecoder();
            return 0;
        },
        "cue decoder", this);
}

void PulseSoundOutput::start() {
    if (m_deviceThread)
        return;
    m_deviceThread = SDL_CreateThread(
        [](void* device) {
            static_cast<Device*>(device)->run();
            return 0;
        },
        "sound device", m_dev);
}

PulseSoundOutput::~PulseSoundOutput() {
    m_quit = true;
    m_dev->m_quit = true;
    m_dev->wake();
    {
        std::lock_guard lock(m_lock);
        m_work.notify_all();
        m_done.notify_all();
    }
    if (m_decoderThread)
        SDL_WaitThread(m_decoderThread, nullptr);
    // A server that accepted SDL's connection and then stopped answering holds the device's
    // thread in SDL for as long as it likes: the program does not wait for it to end, and
    // leaves it the device (and what it plays) to the end of the process.
    stop();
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

void PulseSoundOutput::Device::wake() {
    std::lock_guard lock(m_deviceLock);
    m_deviceWake.notify_all();
}

template <class Done>
bool PulseSoundOutput::Device::waitFor(const Done& done, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_deviceLock);
    m_deviceWake.wait_for(lock, timeout, [&] { return m_quit || done(); });
    return done();
}

// The device's thread: opens the server's stream (or, where no server answers, SDL's device),
// watches it, and opens it again after the server went away, or until a server answers.
void PulseSoundOutput::Device::run() {
    // The program handles its own signals; SDL must not swallow a SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zendrilo");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Sound cues");
    // SDL stands in where the server does not: its own PulseAudio driver would find none either,
    // and would hang on one that does not answer.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
    quietAlsa();
    while (!m_quit) {
        if (!m_open) {
            const Opened opened = openServer();
            const bool open = opened == Opened::Yes || (opened == Opened::Refused && openSdl());
            if (open) {
                m_toldNoServer = false;
                ++m_opens;
                m_open = true;
                if (m_onServer) {
                    // A cue asked for while nothing was open sounds now, unless it is too late.
                    pa_threaded_mainloop_lock(m_loop);
                    bool waiting = false;
                    std::shared_ptr<const std::vector<unsigned char>> late;
                    {
                        std::lock_guard lock(m_mixLock);
                        waiting = m_playing && m_cueWaiting && m_cueAskedClosed;
                        if (waiting && steadyNs() - m_cueAsked > CueTooLateNs) {
                            late.swap(m_playing);
                            m_cueWaiting = waiting = false;
                        }
                    }
                    if (waiting)
                        beginCue();
                    pa_threaded_mainloop_unlock(m_loop);
                }
            } else if (!m_toldNoServer && !m_quit) {
                std::fputs(NoServer, stderr);
                m_toldNoServer = true;
            }
        } else if (m_onServer ? serverLost()
                              : SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED) {
            // A server that went away (SDL marks its device disconnected): a new server, or the
            // same one restarted, gets a new stream at once.
            m_open = false;
            closeServer();
            closeSdl();
            continue;
        }
        std::unique_lock lock(m_deviceLock);
        m_deviceWake.wait_for(
            lock,
            !m_open      ? RetryEvery
            : m_onServer ? 1000ms
                         : WatchEvery,
            [this] { return m_quit || m_retryNow || (m_onServer && serverLost()); });
        m_retryNow = false;
    }
    m_open = false;
    closeServer();
    closeSdl();
    m_done = true;
}

PulseSoundOutput::Device::Opened PulseSoundOutput::Device::openServer() {
    if (!m_loop)
        return Opened::Refused;
    pa_threaded_mainloop_lock(m_loop);
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Zendrilo");
    m_context =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Zendrilo", properties);
    pa_proplist_free(properties);
    m_contextState = PA_CONTEXT_UNCONNECTED;
    m_streamState = PA_STREAM_UNCONNECTED;
    bool started = false;
    if (m_context) {
        pa_context_set_state_callback(m_context, &Device::contextChanged, this);
        started = pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    }
    pa_threaded_mainloop_unlock(m_loop);
    const auto failed = [this] { closeServer(); };
    if (!started) {
        failed();
        return Opened::Refused;
    }
    const auto contextSettled = [this] {
        const auto state = pa_context_state_t(m_contextState.load());
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    };
    if (!waitFor(contextSettled, ConnectWait) || m_contextState != PA_CONTEXT_READY) {
        const bool answered = contextSettled();
        failed();
        return answered ? Opened::Refused : Opened::Silent;
    }

    pa_threaded_mainloop_lock(m_loop);
    const pa_sample_spec format{PA_SAMPLE_S16NE, uint32_t(DeviceRate), uint8_t(DeviceChannels)};
    m_stream = pa_stream_new(m_context, "Sound cues", &format, nullptr);
    bool connected = false;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, &Device::streamChanged, this);
        pa_stream_set_write_callback(m_stream, &Device::streamWants, this);
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.tlength = uint32_t(StreamBytes);
        attributes.prebuf = uint32_t(RequestFrames * FrameBytes);
        attributes.minreq = uint32_t(RequestFrames * FrameBytes);
        attributes.fragsize = uint32_t(-1);
        m_corked = true;
        connected = pa_stream_connect_playback(m_stream, nullptr, &attributes,
                                               pa_stream_flags_t(PA_STREAM_START_CORKED |
                                                                 PA_STREAM_EARLY_REQUESTS |
                                                                 PA_STREAM_AUTO_TIMING_UPDATE),
                                               nullptr, nullptr) >= 0;
    }
    pa_threaded_mainloop_unlock(m_loop);
    if (!connected) {
        failed();
        return Opened::Refused;
    }
    const auto streamSettled = [this] {
        const auto state = pa_stream_state_t(m_streamState.load());
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state) || serverLost();
    };
    if (!waitFor(streamSettled, ConnectWait) || m_streamState != PA_STREAM_READY) {
        const bool answered = streamSettled();
        failed();
        return answered ? Opened::Refused : Opened::Silent;
    }
    m_onServer = true;
    return Opened::Yes;
}

void PulseSoundOutput::Device::closeServer() {
    m_onServer = false;
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    if (m_drain) {
        pa_operation_cancel(m_drain);
        pa_operation_unref(m_drain);
        m_drain = nullptr;
    }
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    m_corked = true;
    m_sounding = false;
    pa_threaded_mainloop_unlock(m_loop);
}

bool PulseSoundOutput::Device::serverLost() const {
    return !PA_CONTEXT_IS_GOOD(pa_context_state_t(m_contextState.load())) ||
           !PA_STREAM_IS_GOOD(pa_stream_state_t(m_streamState.load()));
}

void PulseSoundOutput::Device::contextChanged(pa_context* context, void* self) {
    auto* device = static_cast<Device*>(self);
    device->m_contextState = pa_context_get_state(context);
    device->wake();
}

void PulseSoundOutput::Device::streamChanged(pa_stream* stream, void* self) {
    auto* device = static_cast<Device*>(self);
    device->m_streamState = pa_stream_get_state(stream);
    device->wake();
}

bool PulseSoundOutput::Device::streamReady() const {
    return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

void PulseSoundOutput::Device::cork(bool corked) {
    if (m_corked == corked)
        return;
    if (pa_operation* operation = pa_stream_cork(m_stream, corked ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(operation);
    m_corked = corked;
}

// Cuts off what the stream holds and starts the cue now playing (none: silence). Corked, the
// stream gives back to the server what it had mixed of it and not yet played; emptied, it is
// written from the sample the server plays now; uncorked, the server mixes it in at once.
void PulseSoundOutput::Device::beginCue() {
    if (m_drain) {
        pa_operation_cancel(m_drain);
        pa_operation_unref(m_drain);
        m_drain = nullptr;
    }
    cork(true);
    if (pa_operation* operation = pa_stream_flush(m_stream, nullptr, nullptr))
        pa_operation_unref(operation);
    bool cue = false;
    {
        std::lock_guard lock(m_mixLock);
        cue = m_playing && m_position < m_playing->size();
    }
    m_sounding = cue;
    if (!cue)
        return;
    m_tailLeft = TailBytes;
    // The server has already mixed ahead of what it plays now and cannot take all of it back:
    // the cue written from the sample it plays now would lose that much of its start, so it is
    // written after what the sink holds, the gap silence. An idle sink says it holds far more
    // (seconds) than it keeps when a stream plays on it, and takes that back as the cue starts:
    // no more than MixedAheadFrames is waited for.
    int64_t ahead = 0;
    if (const pa_timing_info* timing = pa_stream_get_timing_info(m_stream))
        ahead = int64_t(std::min<pa_usec_t>(timing->sink_usec * DeviceRate / 1'000'000,
                                            MixedAheadFrames)) *
                int64_t(FrameBytes);
    feed(StreamBytes, PA_SEEK_RELATIVE_ON_READ, ahead);
    cork(false);
}

// Writes up to bytes of the cue, then of the silence after it; once all is written, the stream
// is drained and then corked.
void PulseSoundOutput::Device::feed(size_t bytes, pa_seek_mode_t seek, int64_t offset) {
    bool cueWritten = true;
    {
        std::lock_guard lock(m_mixLock);
        while (bytes > 0 && m_playing && m_position < m_playing->size()) {
            const size_t n = std::min(bytes, m_playing->size() - m_position);
            if (pa_stream_write(m_stream, m_playing->data() + m_position, n, nullptr, offset,
                                seek) < 0)
                return;
            seek = PA_SEEK_RELATIVE;
            offset = 0;
            m_position += n;
            bytes -= n;
            if (m_cueWaiting) {
                m_cueWaiting = false;
                m_cueStart = steadyNs();
            }
        }
        cueWritten = !m_playing || m_position >= m_playing->size();
    }
    static const std::vector<unsigned char> silence(RequestFrames * FrameBytes);
    while (bytes > 0 && m_tailLeft > 0) {
        const size_t n = std::min({bytes, m_tailLeft, silence.size()});
        if (pa_stream_write(m_stream, silence.data(), n, nullptr, 0, seek) < 0)
            return;
        seek = PA_SEEK_RELATIVE;
        m_tailLeft -= n;
        bytes -= n;
    }
    if (cueWritten && m_tailLeft == 0 && m_sounding && !m_corked && !m_drain)
        m_drain = pa_stream_drain(m_stream, &Device::streamDrained, this);
}

void PulseSoundOutput::Device::streamWants(pa_stream*, size_t bytes, void* self) {
    auto* device = static_cast<Device*>(self);
    if (device->m_sounding)
        device->feed(bytes, PA_SEEK_RELATIVE);
}

// The cue and its silence played: the stream is corked, so that the server has nothing to do
// for it until the next cue.
void PulseSoundOutput::Device::streamDrained(pa_stream*, int, void* self) {
    auto* device = static_cast<Device*>(self);
    if (device->m_drain) {
        pa_operation_unref(device->m_drain);
        device->m_drain = nullptr;
    }
    device->cork(true);
    device->m_sounding = false;
}

bool PulseSoundOutput::Device::openSdl() {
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
        closeSdl();
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void PulseSoundOutput::Device::closeSdl() {
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
    if (m_sdlAudio)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_sdlAudio = false;
}

bool PulseSoundOutput::waitUntilOpen(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_dev->m_open && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    return m_dev->m_open;
}

bool PulseSoundOutput::waitUntilDecoded(int timeoutMs) {
    std::unique_lock lock(m_lock);
    return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_queue.isEmpty() && !m_decoding; });
}

// The decoder's thread: the default sound first, then each file asked for, and every little
// while a look at the files it knows.
void PulseSoundOutput::runDecoder() {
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

void PulseSoundOutput::decode(const QString& path) {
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

void PulseSoundOutput::decodeDefaultSound() {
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
void PulseSoundOutput::refresh(const QString& path, const CueFileStamp& stamp) {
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

void PulseSoundOutput::play(Cue cue) {
    playFile(m_folder + cueFileName(cue));
}

void PulseSoundOutput::playFile(const QString& path) {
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
                if (m_bell)
                    m_bell();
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

void PulseSoundOutput::startCue(std::shared_ptr<const Samples> cue) {
    Device& dev = *m_dev;
    if (dev.m_loop)
        pa_threaded_mainloop_lock(dev.m_loop);
    const bool onServer = dev.streamReady();
    {
        std::lock_guard lock(dev.m_mixLock);
        dev.m_playing.swap(cue);
        dev.m_position = 0;
        dev.m_cueWaiting = dev.m_playing != nullptr;
        dev.m_cueAsked = steadyNs();
        dev.m_cueAskedClosed = !onServer && !(dev.m_open && !dev.m_onServer);
    }
    if (onServer)
        dev.beginCue();
    if (dev.m_loop)
        pa_threaded_mainloop_unlock(dev.m_loop);
    // cue now holds the sound cut off, released here rather than on a sound thread.
}

void PulseSoundOutput::preload(const QStringList& paths) {
    std::lock_guard lock(m_lock);
    for (const QString& path : paths)
        refresh(path, CueFileStamp::of(path));
}

// The device's callback, on SDL's audio thread.
void PulseSoundOutput::Device::fill(void* self, unsigned char* stream, int length) {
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

bool PulseSoundOutput::isPlaying() const {
    if (!m_dev->m_open)
        return false;
    if (m_dev->m_onServer)
        return m_dev->m_sounding;
    std::lock_guard lock(m_dev->m_mixLock);
    return m_dev->m_playing && m_dev->m_position < m_dev->m_playing->size();
}

qint64 PulseSoundOutput::lastCueStart() const {
    return m_dev->m_cueStart.load();
}

int PulseSoundOutput::deviceOpens() const {
    return m_dev->m_opens.load();
}

void PulseSoundOutput::stop() {
    startCue(nullptr);
}
