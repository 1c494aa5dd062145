#pragma once

#include <QLoggingCategory>

// The journal's lines for the host's terminal ("zendrilo.journal").
Q_DECLARE_LOGGING_CATEGORY(journalLog)
