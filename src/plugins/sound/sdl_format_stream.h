#pragma once

#include "audio/cue_cache.h"

#include <memory>

typedef struct _SDL_AudioStream SDL_AudioStream;

// The cues' conversion to the devices' format by SDL's audio stream: its resampler and its
// channel mixing, the same whichever of the server's stream and SDL's device plays them.
class SdlFormatStream : public CueCache::FormatStream {
public:
    // From channels at rate; nothing where SDL cannot convert them.
    static std::unique_ptr<CueCache::FormatStream> make(int channels, int rate);
    ~SdlFormatStream() override;
    SdlFormatStream(const SdlFormatStream&) = delete;
    SdlFormatStream& operator=(const SdlFormatStream&) = delete;

    bool put(const float* frames, int bytes) override;
    bool flush() override;
    int available() override;
    int get(unsigned char* to, int bytes) override;

private:
    explicit SdlFormatStream(SDL_AudioStream* stream) : m_stream(stream) {}
    SDL_AudioStream* m_stream;
};
