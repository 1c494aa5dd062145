#include "audio/cue_cache.h"

#include "audio/built_in_buzz.h"

#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using namespace std::chrono_literals;
using Samples = CueCache::Samples;
constexpr int DeviceRate = CueCache::DeviceRate;
constexpr size_t FrameBytes = CueCache::FrameBytes;

// How often the decoder looks at the files it knows, so that a file changed during the show
// is decoded before its next cue.
constexpr auto LookEvery = 250ms;
// How long a cue whose file changed waits for its decoding, when the file is small enough to be
// decoded within that; a larger one plays its last version meanwhile, and the click never waits
// for it. (The figures: docs/performance.md, "The sound output's constants".)
constexpr auto DecodeWait = 14ms;
constexpr qint64 QuickDecodeBytes = 4 << 20;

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
std::shared_ptr<std::vector<unsigned char>> convert(const CueCache::MakeFormatStream& makeStream,
                                                    int channels, int rate, qint64 announced,
                                                    const Reader& read) {
    std::unique_ptr<CueCache::FormatStream> stream = makeStream(channels, rate);
    if (!stream)
        return nullptr;
    auto samples = std::make_shared<std::vector<unsigned char>>();
    // The length announced, so that the samples are not moved as they grow.
    samples->reserve(size_t(double(announced) * DeviceRate / rate + 64) * FrameBytes);
    const auto take = [&] {
        const int available = stream->available();
        if (available <= 0)
            return;
        const size_t at = samples->size();
        samples->resize(at + size_t(available));
        const int got = stream->get(samples->data() + at, available);
        samples->resize(at + size_t(std::max(got, 0)));
    };
    constexpr qint64 Block = 4096;
    std::vector<float> block(size_t(Block) * size_t(channels));
    bool failed = false;
    while (!failed) {
        const qint64 got = read(block.data(), Block);
        if (got <= 0)
            break;
        failed = !stream->put(block.data(), int(got * channels * qint64(sizeof(float))));
        take();
    }
    if (!failed && stream->flush())
        take();
    stream.reset();
    if (failed || samples->empty())
        return nullptr;
    // A header that announced more than the file holds leaves no unused room behind.
    if (samples->capacity() > 2 * samples->size())
        samples->shrink_to_fit();
    return samples;
}

std::shared_ptr<std::vector<unsigned char>>
convertFile(const CueCache::MakeFormatStream& makeStream, const QString& path) {
    CueReader reader(path);
    if (!reader.isOpen())
        return nullptr;
    return convert(makeStream, reader.channels(), reader.rate(), reader.announcedFrames(),
                   [&](float* frames, qint64 max) { return reader.read(frames, max); });
}

} // namespace

CueCache::CueCache(MakeFormatStream makeStream) : m_makeStream(std::move(makeStream)) {
}

void CueCache::quit() {
    m_quit = true;
    std::lock_guard lock(m_lock);
    m_work.notify_all();
    m_done.notify_all();
}

bool CueCache::waitUntilDecoded(int timeoutMs) {
    std::unique_lock lock(m_lock);
    return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_queue.isEmpty() && !m_decoding; });
}

void CueCache::runDecoder() {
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
    m_finished = true;
}

void CueCache::decode(const QString& path) {
    // The stamp before the bytes: a file changed while it is read is read again.
    const CueFileStamp stamp = CueFileStamp::of(path);
    std::shared_ptr<const Samples> samples;
    if (stamp.mayHoldSound())
        samples = convertFile(m_makeStream, path);
    std::shared_ptr<const Samples> replaced;
    std::lock_guard lock(m_lock);
    Entry& entry = m_entries[path];
    replaced = std::move(entry.samples);
    entry.stamp = stamp;
    entry.decoded = true;
    entry.samples = std::move(samples);
    // What it replaced is released after the lock, here, off the window's thread.
}

void CueCache::decodeDefaultSound() {
    std::shared_ptr<const Samples> sound;
    if (const QString bell = themeBell(); !bell.isEmpty())
        sound = convertFile(m_makeStream, bell);
    if (!sound) {
        const std::vector<float> tone = builtInTone();
        qint64 at = 0;
        sound =
            convert(m_makeStream, 1, ToneRate, qint64(tone.size()), [&](float* frames, qint64 max) {
                const qint64 n = std::min(max, qint64(tone.size()) - at);
                std::copy_n(tone.data() + at, n, frames);
                at += n;
                return n;
            });
    }
    // The buzzers' buzz, where the contest has none of its own: never the desktop's bell.
    const CueSound buzz = builtInBuzz();
    qint64 at = 0;
    auto buzzSound = convert(
        m_makeStream, buzz.channels, buzz.rate, buzz.frames(), [&](float* frames, qint64 max) {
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
void CueCache::refresh(const QString& path, const CueFileStamp& stamp) {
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

CueCache::Sound CueCache::sound(const QString& path) {
    const CueFileStamp stamp = CueFileStamp::of(path);
    std::unique_lock lock(m_lock);
    refresh(path, stamp);
    if (stamp.size <= QuickDecodeBytes)
        m_done.wait_for(lock, DecodeWait,
                        [&] { return !m_entries[path].queued && m_decodingPath != path; });
    const Entry& entry = m_entries[path];
    // Nothing decoded yet, or nothing to play: the default sound.
    const bool buzz = path.endsWith(QLatin1String("/campainha.wav"));
    Sound sound;
    sound.ownFile = entry.decoded && entry.samples;
    sound.samples = sound.ownFile         ? entry.samples
                    : buzz && m_buzzSound ? m_buzzSound
                                          : m_defaultSound;
    return sound;
}

void CueCache::preload(const QStringList& paths) {
    std::lock_guard lock(m_lock);
    for (const QString& path : paths)
        refresh(path, CueFileStamp::of(path));
}
