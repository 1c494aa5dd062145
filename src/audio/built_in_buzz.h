#pragma once

#include "audio/cue_sound.h"

// The buzz heard when a team's buzz counts and the contest's folder has no buzz sound of its own:
// a 220 Hz buzzer tone of 0.4 s, mono at 44.1 kHz, made in memory.
struct BuiltInBuzz {
    static constexpr int Rate = 44100;
    static constexpr int Pitch = 220; // Hz
    static constexpr double Seconds = 0.4;
};
CueSound builtInBuzz();
