#pragma once

#include "audio/cue_sound.h"
#include "scoreboard/sound_cues.h"

#include <QHash>
#include <QStringList>
#include <atomic>
#include <thread>

struct Mix_Chunk;

// The cues on the desktop's sound server through SDL2_mixer, decoded by libsndfile. Every
// play() looks at the file as it is then (size and modification time) and decodes it again
// only when it changed; a file that cannot be played gives the system's default sound. The
// sound device opens in the background, so that start-up never waits for the sound server;
// without one the cues are silent.
class SdlSoundOutput : public SoundOutput {
public:
    SdlSoundOutput();
    ~SdlSoundOutput() override;
    SdlSoundOutput(const SdlSoundOutput&) = delete;
    SdlSoundOutput& operator=(const SdlSoundOutput&) = delete;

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
    struct Entry {
        CueFileStamp stamp;
        bool playable = false;
        CueSound decoded;           // kept until the device is open to take it
        Mix_Chunk* chunk = nullptr; // in the device's format, once the device is open
    };

    void open();
    // The entry for the file as it is now, decoded again when it changed.
    const Entry& entryFor(const QString& path);
    Mix_Chunk* convert(const CueSound& sound) const;
    static void afterMix(void* self, unsigned char* stream, int length);

    std::thread m_opener;
    std::atomic<bool> m_opening{true};
    std::atomic<bool> m_open{false};
    // The device's format, known once it is open.
    int m_rate = 0;
    unsigned short m_format = 0;
    int m_channels = 0;
    QHash<QString, Entry> m_entries;
    std::atomic<bool> m_cueWaiting{false};
    std::atomic<qint64> m_cueStart{0};
};
