#include "audio/built_in_buzz.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CueSound builtInBuzz() {
    constexpr int frames = int(BuiltInBuzz::Rate * BuiltInBuzz::Seconds);
    // Short ramps at both ends, so that the tone starts and stops without a click.
    constexpr int attack = BuiltInBuzz::Rate * 5 / 1000;
    constexpr int release = BuiltInBuzz::Rate * 30 / 1000;
    CueSound sound;
    sound.channels = 1;
    sound.rate = BuiltInBuzz::Rate;
    sound.samples.resize(frames);
    const double step = 2 * std::numbers::pi * BuiltInBuzz::Pitch / BuiltInBuzz::Rate;
    for (int i = 0; i < frames; ++i) {
        // A sine driven into soft clipping: nearly square, the buzzer's rasp, with most of its
        // energy still at the pitch.
        const double tone = std::tanh(3 * std::sin(step * i)) / std::tanh(3.0);
        const double ramp = std::min({1.0, double(i) / attack, double(frames - 1 - i) / release});
        sound.samples[i] = float(0.5 * ramp * tone);
    }
    return sound;
}
