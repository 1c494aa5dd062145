#pragma once

#include "audio/cue_cache.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

// The cue being played and how far it is, shared by the server's stream, SDL's device and
// play(): libpulse's thread, SDL's callback and play() hold mixLock only to copy samples or swap
// a pointer. Below the server loop's lock where both are taken.
struct CuePlayback {
    // A cue asked for while the device was not there sounds when the device opens soon after;
    // later than this it is dropped, rather than heard out of its place in the show. (A cue asked
    // of an open device is never dropped: a new stream's first buffers may be taken late.)
    static constexpr qint64 TooLateNs = 1'500'000'000;

    static qint64 steadyNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::mutex mixLock;
    std::shared_ptr<const CueCache::Samples> playing;
    size_t position = 0;
    bool cueWaiting = false;
    qint64 cueAsked = 0;
    bool cueAskedClosed = false; // asked for while nothing was open
    std::atomic<qint64> cueStart{0};
};
