#pragma once

#include <QString>
#include <array>

// The contest's sound cues: the three every contest has, and the buzzers' buzz.
enum class Cue { Wrong, Right, Letter, Buzz };

// The three cues every contest plays; the buzz is heard only with buzzers.
inline constexpr std::array<Cue, 3> allCues = {Cue::Wrong, Cue::Right, Cue::Letter};

// The cue's file in the contest's folder: "erro.wav", "acerto.wav", "letra.wav",
// "campainha.wav". The one place the files are named.
QString cueFileName(Cue cue);
