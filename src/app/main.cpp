#include "app/audience_option.h"
#include "app/font_stand_ins.h"
#include "app/late_sound_output.h"
#include "app/main_window.h"
#include "widgets/failure_report.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt would abort; the host gets one clear line instead.
bool displayAvailable() {
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

QtMessageHandler qtHandler = nullptr;

// A display that is named but cannot be reached ends in a fatal message from Qt, which would
// abort with a core dump; the host gets the message and one clear line, and a plain exit.
void startUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        qtHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\nZendrilo: the window cannot be opened on the display \"%s\".\n",
                 qPrintable(message), qgetenv("DISPLAY").constData());
    std::_Exit(1);
}

} // namespace

int main(int argc, char* argv[]) {
    if (!displayAvailable()) {
        std::fputs("Zendrilo: no display to open the window on (DISPLAY is not set).\n", stderr);
        return 1;
    }
    qtHandler = qInstallMessageHandler(startUpMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    QApplication::setApplicationName(QStringLiteral("Zendrilo"));
    // No display name: Qt would append it to every other window's title ("Placar — Zendrilo").
    QApplication::setDesktopFileName(QStringLiteral("zendrilo"));
    installFontStandIns();
    setErrorBoxTitle(QStringLiteral("Zendrilo"));

    LateSoundOutput sound;
    MainWindow window(sound);
    window.show();
    if (const AudienceOption audience = audienceOption(QCoreApplication::arguments());
        audience.requested) {
        if (!audience.warning.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(audience.warning));
        window.openAudienceScreen(audience.screen);
    }
    // The sound output is loaded, its cues decoded and the sound device opened once the window
    // is up: neither its libraries nor the connection to the sound server take anything from the
    // start-up. Without it the contest goes on silently, as without a sound server.
    const QString folder = window.folder();
    window.afterFirstFrame([&sound, folder] {
        const QString failure =
            sound.start({folder + QStringLiteral("erro.wav"), folder + QStringLiteral("acerto.wav"),
                         folder + QStringLiteral("letra.wav")});
        if (!failure.isEmpty())
            std::fprintf(stderr, "Zendrilo: no sound cues: %s\n", qPrintable(failure));
    });
    return app.exec();
}
