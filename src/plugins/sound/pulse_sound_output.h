#pragma once

#include "audio/cue_sound.h"
#include "contest/devices.h"

#include <QHash>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The cues on the desktop's sound server (PulseAudio, or PipeWire's PulseAudio service) through a
// stream of the program's own, decoded by libsndfile; where no such server answers, through SDL's
// audio device (plain ALSA). Every play() looks at the file as it is then (what it is, its size
// and modification time); a file that changed is decoded again on a thread of its own, and a
// file that cannot be played gives the default sound: the desktop's bell, through the same
// stream. One cue sounds at a time: a new one cuts off the one still playing, and is heard as
// soon as the server can mix it, never behind what the stream held. Between cues the stream is
// corked, so that the idle program costs the server nothing.
//
// The window's thread never waits for the sound server: the stream is made, watched and made
// again on a thread of its own (start()), after a server that went away or one that was not
// there at first; meanwhile the cues are silent.
class PulseSoundOutput : public SoundOutput {
public:
    // folder: the contest's, ending with the path separator, where the cues' files are; bell:
    // the last resort where not even the default sound reaches a server.
    explicit PulseSoundOutput(const QString& folder = {}, std::function<void()> bell = {});
    ~PulseSoundOutput() override;
    PulseSoundOutput(const PulseSoundOutput&) = delete;
    PulseSoundOutput& operator=(const PulseSoundOutput&) = delete;

    // Opens the sound device in the background and keeps it open; the program asks once its
    // window is up.
    void start();
    // The cue's file in the folder, as it is now.
    void play(Cue cue) override;
    // Any sound file, as a cue's is played.
    void playFile(const QString& path);
    // Decodes the files ahead, so that the first cue has nothing to decode.
    void preload(const QStringList& paths);

    // Whether the server's stream (or SDL's device) is open, after waiting up to timeoutMs.
    bool waitUntilOpen(int timeoutMs);
    // Whether every decoding asked for is done (after waiting up to timeoutMs).
    bool waitUntilDecoded(int timeoutMs);
    // Whether a cue is being heard now.
    bool isPlaying() const;
    // When the first samples of the last cue played were handed to the sound server (steady
    // clock, nanoseconds), 0 until then.
    qint64 lastCueStart() const;
    // How many times the stream (or the device) was opened.
    int deviceOpens() const;

private:
    // Samples in the device's format.
    using Samples = std::vector<unsigned char>;
    struct Entry {
        CueFileStamp stamp;                     // of the version decoded
        bool decoded = false;                   // a version is there (playable or not)
        std::shared_ptr<const Samples> samples; // nothing: not playable
        bool queued = false;                    // a newer version is being decoded
    };

    // The stream or device and what it plays: its own thread, libpulse's and SDL's audio thread
    // use it, and it is left to them when a server that stopped answering holds SDL past the
    // program's end.
    struct Device;
    void runDecoder();
    void decode(const QString& path);
    void decodeDefaultSound();
    // Asks the decoder for the file as it is now, when that is not the version it has.
    void refresh(const QString& path, const CueFileStamp& stamp);
    void startCue(std::shared_ptr<const Samples> cue);
    void stop();

    QString m_folder;
    std::function<void()> m_bell;
    Device* m_dev;
    // SDL's own threads, so that SDL frees what it keeps per thread when they end.
    struct SDL_Thread* m_deviceThread = nullptr;
    struct SDL_Thread* m_decoderThread = nullptr;
    std::atomic<bool> m_quit{false};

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
