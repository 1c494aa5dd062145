#pragma once

#include <QLoggingCategory>

// The program's lines for the host's terminal ("zendrilo.app"): the devices started or not, the
// buzzers as they come and go, a screen asked for that is not there.
Q_DECLARE_LOGGING_CATEGORY(appLog)

// The program's own categories ("zendrilo.*") are written to stderr as they are, one line each,
// as a terminal program writes them; everything else as Qt writes it.
void installLogOutput();
