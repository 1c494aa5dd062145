#pragma once

#include "audio/cue_sound.h"
#include "contest/cues.h"

#include <QHash>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

// The cues on the desktop's sound server through SDL's audio device, decoded by libsndfile.
// Every play() looks at the file as it is then (size and modification time) and decodes it
// again only when it changed; a file that cannot be played gives the system's default sound.
// One cue sounds at a time: a new one cuts off the one still playing. The sound device opens in
// the background once asked (start()), so that start-up never waits for the sound server;
// until it is open, and without a server at all, the cues are silent.
class SdlSoundOutput : public SoundOutput {
public:
    SdlSoundOutput();
    ~SdlSoundOutput() override;
    SdlSoundOutput(const SdlSoundOutput&) = delete;
    SdlSoundOutput& operator=(const SdlSoundOutput&) = delete;

    // Opens the sound device on a thread of its own; the program asks once its window is up.
    void start();
    void play(const QString& path) override;
    // Decodes the files ahead, so that the first cue has nothing to decode.
    void preload(const QStringList& paths);

    // Whether the sound device is open (after waiting up to timeoutMs for it).
    bool waitUntilOpen(int timeoutMs);
    // Whether a cue is being heard now.
    bool isPlaying() const;
    // When the sound server was handed the first buffer of the last cue played (steady clock,
    // nanoseconds), 0 until then.
    qint64 lastCueStart() const { return m_cueStart.load(); }

private:
    // Samples in the device's format.
    using Samples = std::vector<unsigned char>;
    struct Entry {
        CueFileStamp stamp;
        bool playable = false;
        CueSound decoded;                         // kept until the device is open to take it
        std::shared_ptr<const Samples> converted; // once the device is open
    };

    void openDevice();
    // The entry for the file as it is now, decoded again when it changed.
    const Entry& entryFor(const QString& path);
    std::shared_ptr<const Samples> convert(const CueSound& sound) const;
    void stop();
    static void fill(void* self, unsigned char* stream, int length);

    // SDL's own thread, so that SDL frees what it keeps per thread when the thread ends.
    struct SDL_Thread* m_opener = nullptr;
    std::atomic<bool> m_opening{false};
    std::atomic<bool> m_open{false};
    unsigned m_device = 0;
    // The device's format, known once it is open.
    int m_rate = 0;
    unsigned short m_format = 0;
    int m_channels = 0;
    unsigned char m_silence = 0;
    QHash<QString, Entry> m_entries;
    // What the device plays, changed under its lock.
    std::shared_ptr<const Samples> m_playing;
    size_t m_position = 0;
    bool m_cueWaiting = false;
    std::atomic<qint64> m_cueStart{0};
};
