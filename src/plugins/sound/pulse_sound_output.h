#pragma once

#include "audio/cue_cache.h"
#include "contest/devices.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

// The cues on the desktop's sound server (PulseAudio, or PipeWire's PulseAudio service) through a
// stream of the program's own, decoded by libsndfile; where no such server answers, through SDL's
// audio device (plain ALSA, SdlSoundOutput). Every play() looks at the file as it is then, in the
// cue cache (CueCache): a file that changed is decoded again on a thread of its own, and a file
// that cannot be played gives the default sound: the desktop's bell, through the same stream.
// One cue sounds at a time: a new one cuts off the one still playing, and is heard as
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
    using Samples = CueCache::Samples;

    // The stream or device and what it plays: its own thread, libpulse's and SDL's audio thread
    // use it, and it is left to them when a server that stopped answering holds SDL past the
    // program's end.
    struct Device;
    void startCue(std::shared_ptr<const Samples> cue);
    void stop();

    QString m_folder;
    std::function<void()> m_bell;
    // Left to its thread, not freed, when the decoder does not end in time (a file on a disk
    // that hangs): the program's end does not wait for it.
    std::unique_ptr<CueCache> m_cues;
    Device* m_dev;
    // SDL's own threads, so that SDL frees what it keeps per thread when they end (the decoder
    // converts with SDL's audio stream).
    struct SDL_Thread* m_deviceThread = nullptr;
    struct SDL_Thread* m_decoderThread = nullptr;
};
