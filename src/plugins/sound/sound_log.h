#pragma once

#include <QLoggingCategory>

// The sound output's lines for the host (on stderr), in the program's category for the sound.
Q_DECLARE_LOGGING_CATEGORY(soundLog)
