/*
 * Float frames enter through put(), flush() releases what the resampler still holds back, and
 * get() drains the 16-bit result, all on one SDL stream owned here.
 */
#include "plugins/sound/sdl_format_stream.h"

#include <SDL.h>

static_assert(SDL_AUDIO_BITSIZE(AUDIO_S16SYS) / 8 * CueCache::DeviceChannels ==
              CueCache::FrameBytes);

std::unique_ptr<CueCache::FormatStream> SdlFormatStream::make(int channels, int rate) {
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, Uint8(channels), rate, AUDIO_S16SYS,
                                                 CueCache::DeviceChannels, CueCache::DeviceRate);
    if (!stream)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<CueCache::FormatStream>(new SdlFormatStream(stream));
}

SdlFormatStream::~SdlFormatStream() {
    SDL_FreeAudioStream(m_stream);
}

bool SdlFormatStream::put(const float* frames, int bytes) {
    return SDL_AudioStreamPut(m_stream, frames, bytes) == 0;
}

bool SdlFormatStream::flush() {
    return SDL_AudioStreamFlush(m_stream) == 0;
}

int SdlFormatStream::available() {
    return SDL_AudioStreamAvailable(m_stream);
}

int SdlFormatStream::get(unsigned char* to, int bytes) {
    // Bytes, not frames: possibly fewer than asked, 0 when none are ready, -1 on error.
    return SDL_AudioStreamGet(m_stream, to, bytes);
}
