/*
 * Sends the program's own log lines to stderr bare and hands the others to the handler Qt had
 * before.
 */
#include "app/app_log.h"

#include <cstdio>
#include <cstring>

Q_LOGGING_CATEGORY(appLog, "zendrilo.app", QtInfoMsg)

namespace {

QtMessageHandler qtOutput = nullptr;

void logOutput(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && std::strncmp(context.category, "zendrilo.", 9) == 0) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    qtOutput(type, context, message);
}

} // namespace

// Call once: a second call would make logOutput its own fallback.
void installLogOutput() {
    qtOutput = qInstallMessageHandler(logOutput);
}
