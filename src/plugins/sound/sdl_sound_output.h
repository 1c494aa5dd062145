#pragma once

struct CuePlayback;

// SDL's audio device on plain ALSA, where no sound server answers: it plays the cue of the
// playback it is given from SDL's audio thread, in the devices' format.
class SdlSoundOutput {
public:
    explicit SdlSoundOutput(CuePlayback& playback) : m_playback(playback) {}
    ~SdlSoundOutput();
    SdlSoundOutput(const SdlSoundOutput&) = delete;
    SdlSoundOutput& operator=(const SdlSoundOutput&) = delete;

    // SDL's settings for the device, once, on the thread that opens it, before it first does.
    static void prepare();
    // Whether the device opened (and plays).
    bool open();
    void close();
    // Whether the open device stopped: SDL marks it so when its server went away.
    bool stopped() const;

private:
    // The device's callback, on SDL's audio thread.
    static void fill(void* self, unsigned char* stream, int length);

    CuePlayback& m_playback;
    unsigned m_device = 0;
    bool m_sdlAudio = false;
};
