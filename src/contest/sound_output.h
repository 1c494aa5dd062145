#pragma once

#include <QString>

// Where the cues are heard. play() returns at once, cuts off what is still playing, and
// plays the system's default sound when the file cannot be played; it never fails.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(const QString& path) = 0;
};
