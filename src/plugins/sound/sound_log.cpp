/*
 * Defines the logging category "zendrilo.sound", by which logging rules can filter its lines.
 */
#include "plugins/sound/sound_log.h"

Q_LOGGING_CATEGORY(soundLog, "zendrilo.sound")
