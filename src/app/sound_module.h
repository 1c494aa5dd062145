#pragma once

#include "contest/cues.h"

#include <QStringList>

// The one entry of the sound module: makes the sound output, decodes the cues given and opens
// the sound device in the background. The caller owns the output.
using SoundModuleEntry = SoundOutput* (*)(const QStringList& cues);
inline constexpr char SoundModuleEntryName[] = "zendriloStartSoundOutput";
