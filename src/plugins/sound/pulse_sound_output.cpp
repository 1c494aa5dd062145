#include "plugins/sound/pulse_sound_output.h"

#include "plugins/sound/cue_playback.h"
#include "plugins/sound/sdl_format_stream.h"
#include "plugins/sound/sdl_sound_output.h"
#include "plugins/sound/sound_log.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <pulse/pulseaudio.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The cues' format (CueCache's): signed 16-bit samples in the machine's byte order.
constexpr int DeviceRate = CueCache::DeviceRate;
constexpr int DeviceChannels = CueCache::DeviceChannels;
constexpr size_t FrameBytes = CueCache::FrameBytes;

// The sound server's stream (PulseAudio, or PipeWire's PulseAudio service). A cue does not wait
// behind what the stream holds: the stream is corked, emptied and written at the point the
// server plays from, then uncorked, which has the server mix again from the sample it plays now.
// So the stream's length is a reserve alone, against a machine too busy to run the program in
// time; the server asks for more a request at a time, at PipeWire's least period. (The figures
// behind these constants: docs/performance.md, "The sound output's constants".)
constexpr uint32_t RequestFrames = 1024;
constexpr uint32_t StreamFrames = 8 * RequestFrames;
constexpr size_t StreamBytes = StreamFrames * FrameBytes;
// The most of what a sink holds that a cue starts after: an idle sink says it holds far more.
constexpr pa_usec_t MixedAheadFrames = RequestFrames;
// A cue is followed by this much silence before the stream is corked again: corking drops what
// the server has mixed but not yet played, and that must be silence, not the cue's end.
constexpr size_t TailBytes = StreamBytes;
// How long a server has to answer a connection and make the stream; one that does not is taken
// for one that is not there, and tried again.
constexpr auto ConnectWait = std::chrono::seconds(2);

// How often SDL's open device is looked at for a server that went away (the server's stream
// says so itself), and how often the server and the device are tried again while neither
// answers (a cue asked for tries at once).
constexpr auto WatchEvery = 100ms;
constexpr auto RetryEvery = 500ms;
// How long the program's end waits for the device's thread.
constexpr auto QuitWait = 2s;

const char NoServer[] = "Zendrilo: sem servidor de som; os sons voltam quando houver um";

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
    static void streamFlushed(pa_stream* stream, int success, void* self);

    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_done{false};
    // What is played, by the server's stream and SDL's device alike.
    CuePlayback m_cue;
    // Touched by the device's thread alone.
    SdlSoundOutput m_sdl{m_cue};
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
    // Flushes sent for cues whose answer has not come yet: only the last one's starts its cue.
    int m_flushesUnanswered = 0;
    std::atomic<bool> m_sounding{false}; // a cue on the server's stream is still to be heard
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
    : m_folder(folder), m_bell(std::move(bell)),
      m_cues(std::make_unique<CueCache>(&SdlFormatStream::make)), m_dev(new Device) {
    m_decoderThread = SDL_CreateThread(
        [](void* cues) {
            static_cast<CueCache*>(cues)->runDecoder();
            return 0;
        },
        "cue decoder", m_cues.get());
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
    m_cues->quit();
    m_dev->m_quit = true;
    m_dev->wake();
    if (m_decoderThread) {
        // A decoding never waits on a pipe, but a disk that hangs may hold it in a read: the
        // program's end waits for it a bounded time, then leaves it the cache.
        const auto decoderEnd = std::chrono::steady_clock::now() + QuitWait;
        while (!m_cues->finished() && std::chrono::steady_clock::now() < decoderEnd)
            std::this_thread::sleep_for(5ms);
        if (m_cues->finished()) {
            SDL_WaitThread(m_decoderThread, nullptr);
        } else {
            SDL_DetachThread(m_decoderThread);
            (void)m_cues.release();
        }
    }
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
    SdlSoundOutput::prepare();
    while (!m_quit) {
        if (!m_open) {
            const Opened opened = openServer();
            const bool open = opened == Opened::Yes || (opened == Opened::Refused && m_sdl.open());
            if (open) {
                m_toldNoServer = false;
                ++m_opens;
                m_open = true;
                if (m_onServer) {
                    // A cue asked for while nothing was open sounds now, unless it is too late.
                    pa_threaded_mainloop_lock(m_loop);
                    bool waiting = false;
                    std::shared_ptr<const Samples> late;
                    {
                        std::lock_guard lock(m_cue.mixLock);
                        waiting = m_cue.playing && m_cue.cueWaiting && m_cue.cueAskedClosed;
                        if (waiting &&
                            CuePlayback::steadyNs() - m_cue.cueAsked > CuePlayback::TooLateNs) {
                            late.swap(m_cue.playing);
                            m_cue.cueWaiting = waiting = false;
                        }
                    }
                    if (waiting)
                        beginCue();
                    pa_threaded_mainloop_unlock(m_loop);
                }
            } else if (!m_toldNoServer && !m_quit) {
                qCWarning(soundLog, "%s", NoServer);
                m_toldNoServer = true;
            }
        } else if (m_onServer ? serverLost() : m_sdl.stopped()) {
            // A server that went away (SDL marks its device disconnected): a new server, or the
            // same one restarted, gets a new stream at once.
            m_open = false;
            closeServer();
            m_sdl.close();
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
    m_sdl.close();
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
    m_flushesUnanswered = 0;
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
// written from the sample the server plays now; uncorked, the server mixes it in at once. The cue
// is written once the server has answered the flush: a server that stopped answering (stopped,
// or too busy) takes the cue when it answers again, and one asked for more than TooLateNs before
// that is dropped, rather than heard out of its place in the show.
void PulseSoundOutput::Device::beginCue() {
    if (m_drain) {
        pa_operation_cancel(m_drain);
        pa_operation_unref(m_drain);
        m_drain = nullptr;
    }
    cork(true);
    bool cue = false;
    {
        std::lock_guard lock(m_cue.mixLock);
        cue = m_cue.playing && m_cue.position < m_cue.playing->size();
    }
    m_sounding = cue;
    if (pa_operation* operation = pa_stream_flush(m_stream, &Device::streamFlushed, this)) {
        pa_operation_unref(operation);
        ++m_flushesUnanswered;
    } else if (m_flushesUnanswered == 0) {
        streamFlushed(m_stream, 0, this);
    }
}

void PulseSoundOutput::Device::streamFlushed(pa_stream*, int, void* self) {
    auto* device = static_cast<Device*>(self);
    if (device->m_flushesUnanswered > 0 && --device->m_flushesUnanswered > 0)
        return;
    bool cue = false;
    std::shared_ptr<const Samples> late;
    {
        std::lock_guard lock(device->m_cue.mixLock);
        CuePlayback& playback = device->m_cue;
        cue = playback.playing && playback.position < playback.playing->size();
        if (cue && playback.cueWaiting &&
            CuePlayback::steadyNs() - playback.cueAsked > CuePlayback::TooLateNs) {
            late.swap(playback.playing);
            playback.cueWaiting = cue = false;
        }
    }
    device->m_sounding = cue;
    if (!cue)
        return;
    device->m_tailLeft = TailBytes;
    // The server has already mixed ahead of what it plays now and cannot take all of it back:
    // the cue written from the sample it plays now would lose that much of its start, so it is
    // written after what the sink holds, the gap silence. An idle sink says it holds far more
    // (seconds) than it keeps when a stream plays on it, and takes that back as the cue starts:
    // no more than MixedAheadFrames is waited for.
    int64_t ahead = 0;
    if (const pa_timing_info* timing = pa_stream_get_timing_info(device->m_stream))
        ahead = int64_t(std::min<pa_usec_t>(timing->sink_usec * DeviceRate / 1'000'000,
                                            MixedAheadFrames)) *
                int64_t(FrameBytes);
    device->feed(StreamBytes, PA_SEEK_RELATIVE_ON_READ, ahead);
    device->cork(false);
}

// Writes up to bytes of the cue, then of the silence after it; once all is written, the stream
// is drained and then corked.
void PulseSoundOutput::Device::feed(size_t bytes, pa_seek_mode_t seek, int64_t offset) {
    bool cueWritten = true;
    {
        std::lock_guard lock(m_cue.mixLock);
        while (bytes > 0 && m_cue.playing && m_cue.position < m_cue.playing->size()) {
            const size_t n = std::min(bytes, m_cue.playing->size() - m_cue.position);
            if (pa_stream_write(m_stream, m_cue.playing->data() + m_cue.position, n, nullptr,
                                offset, seek) < 0)
                return;
            seek = PA_SEEK_RELATIVE;
            offset = 0;
            m_cue.position += n;
            bytes -= n;
            if (m_cue.cueWaiting) {
                m_cue.cueWaiting = false;
                m_cue.cueStart = CuePlayback::steadyNs();
            }
        }
        cueWritten = !m_cue.playing || m_cue.position >= m_cue.playing->size();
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
    // A cue waiting for its flush's answer is written then, from the point the server plays.
    if (device->m_sounding && device->m_flushesUnanswered == 0)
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

bool PulseSoundOutput::waitUntilOpen(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_dev->m_open && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    return m_dev->m_open;
}

bool PulseSoundOutput::waitUntilDecoded(int timeoutMs) {
    return m_cues->waitUntilDecoded(timeoutMs);
}

void PulseSoundOutput::play(Cue cue) {
    playFile(m_folder + cueFileName(cue));
}

void PulseSoundOutput::playFile(const QString& path) {
    CueCache::Sound sound = m_cues->sound(path);
    if (!sound.ownFile && (!m_dev->m_open || !sound.samples)) {
        // The last resort, where the default sound cannot reach the sound server.
        stop();
        if (m_bell)
            m_bell();
        return;
    }
    if (!m_dev->m_open) {
        // The device tries at once: a server that is back plays this cue after one opening.
        std::lock_guard lock(m_dev->m_deviceLock);
        m_dev->m_retryNow = true;
        m_dev->m_deviceWake.notify_one();
    }
    startCue(std::move(sound.samples));
}

void PulseSoundOutput::startCue(std::shared_ptr<const Samples> cue) {
    Device& dev = *m_dev;
    if (dev.m_loop)
        pa_threaded_mainloop_lock(dev.m_loop);
    const bool onServer = dev.streamReady();
    {
        std::lock_guard lock(dev.m_cue.mixLock);
        dev.m_cue.playing.swap(cue);
        dev.m_cue.position = 0;
        dev.m_cue.cueWaiting = dev.m_cue.playing != nullptr;
        dev.m_cue.cueAsked = CuePlayback::steadyNs();
        dev.m_cue.cueAskedClosed = !onServer && !(dev.m_open && !dev.m_onServer);
    }
    if (onServer)
        dev.beginCue();
    if (dev.m_loop)
        pa_threaded_mainloop_unlock(dev.m_loop);
    // cue now holds the sound cut off, released here rather than on a sound thread.
}

void PulseSoundOutput::preload(const QStringList& paths) {
    m_cues->preload(paths);
}

bool PulseSoundOutput::isPlaying() const {
    if (!m_dev->m_open)
        return false;
    if (m_dev->m_onServer)
        return m_dev->m_sounding;
    std::lock_guard lock(m_dev->m_cue.mixLock);
    return m_dev->m_cue.playing && m_dev->m_cue.position < m_dev->m_cue.playing->size();
}

qint64 PulseSoundOutput::lastCueStart() const {
    return m_dev->m_cue.cueStart.load();
}

int PulseSoundOutput::deviceOpens() const {
    return m_dev->m_opens.load();
}

void PulseSoundOutput::stop() {
    startCue(nullptr);
}
