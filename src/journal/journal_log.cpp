/*
 * Defines the journal's log category, with debug lines off by default.
 */
#include "journal/journal_log.h"

Q_LOGGING_CATEGORY(journalLog, "zendrilo.journal", QtInfoMsg)
