#pragma once

#include "audio/cue_sound.h"

#include <QHash>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The cues decoded ahead, in the sound devices' format. Every sound() looks at the file as it is
// then (what it is, its size and modification time); a file that changed is decoded again on the
// decoder's thread, and a file that cannot be played gives the default sound: the desktop's bell
// (the buzz has a built-in sound of its own). Qt Core and libsndfile only: the conversion to the
// devices' format is handed in by the sound output, which owns the devices.
class CueCache {
public:
    // The devices' format, in one place: signed 16-bit samples in the machine's byte order,
    // 44.1 kHz, stereo. The server's stream and SDL's device both take it, so the cues are made
    // once in it and stay valid however often either is opened again.
    static constexpr int DeviceRate = 44100;
    static constexpr int DeviceChannels = 2;
    static constexpr size_t FrameBytes = sizeof(qint16) * DeviceChannels;

    // Samples in the devices' format.
    using Samples = std::vector<unsigned char>;

    // Turns interleaved float frames at a sound's own rate and channel count into the devices'
    // format, a block at a time.
    class FormatStream {
    public:
        virtual ~FormatStream() = default;
        // Whether the bytes of frames were taken.
        virtual bool put(const float* frames, int bytes) = 0;
        // Whether what is held back for the next block was made available: the sound ended.
        virtual bool flush() = 0;
        // How many bytes in the devices' format get() can give now.
        virtual int available() = 0;
        // Up to bytes of the devices' format into to; how many, or less than 0 on failure.
        virtual int get(unsigned char* to, int bytes) = 0;
    };
    // A stream from channels at rate, or nothing where none can be made.
    using MakeFormatStream = std::function<std::unique_ptr<FormatStream>(int channels, int rate)>;

    explicit CueCache(MakeFormatStream makeStream);
    CueCache(const CueCache&) = delete;
    CueCache& operator=(const CueCache&) = delete;

    // The decoder: the default sound first, then each file asked for, and every little while a
    // look at the files it knows, until quit(). The owner runs it on a thread of its own.
    void runDecoder();
    void quit();
    // Whether runDecoder() has returned (after quit()).
    bool finished() const { return m_finished; }

    // What a file sounds like now: its own samples, or the default sound where it has none yet
    // or none at all (nothing, before the decoder has made the default sound).
    struct Sound {
        std::shared_ptr<const Samples> samples;
        bool ownFile = false; // the file's own samples, not the default sound
    };
    // The file as it is now; one that changed and is small enough is waited for a little.
    Sound sound(const QString& path);
    // Decodes the files ahead, so that the first cue has nothing to decode.
    void preload(const QStringList& paths);
    // Whether every decoding asked for is done (after waiting up to timeoutMs).
    bool waitUntilDecoded(int timeoutMs);

private:
    struct Entry {
        CueFileStamp stamp;                     // of the version decoded
        bool decoded = false;                   // a version is there (playable or not)
        std::shared_ptr<const Samples> samples; // nothing: not playable
        bool queued = false;                    // a newer version is being decoded
    };

    void decode(const QString& path);
    void decodeDefaultSound();
    // Asks the decoder for the file as it is now, when that is not the version it has.
    void refresh(const QString& path, const CueFileStamp& stamp);

    MakeFormatStream m_makeStream;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_finished{false};

    // The decoded cues and the decoder's work, under m_lock.
    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_done;
    QHash<QString, Entry> m_entries;
    QStringList m_queue;
    bool m_decoding = true; // until the default sound is ready
    QString m_decodingPath;
    std::shared_ptr<const Samples> m_defaultSound;
    std::shared_ptr<const Samples> m_buzzSound;
};
