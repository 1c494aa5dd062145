/*
 * Checks for a display, then builds the main window and the score editor and runs Qt's event loop,
 * whose result is the exit code.
 */
#include "scoreboard/score_editor.h"
#include "scoreboard/sound_cues.h"
#include "shell/main_window.h"
#include "toolkit/fonts.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace {

// Without a display Qt would abort; the host gets one clear line instead.
bool displayAvailable() {
#if defined(Q_OS_LINUX)
    // A platform named outright, such as "offscreen", may need no display, so Qt is left to judge
    // it.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    if (!displayAvailable()) {
        std::fputs("Zendrilo: no display to open the window on (DISPLAY is not set).\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zendrilo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zendrilo"));
    QApplication::setDesktopFileName(QStringLiteral("zendrilo"));
    installFontStandIns();

    // Locals are destroyed in reverse order, so the sound output, declared before the form that is
    // given it, outlives that form.
    QtSoundOutput sound;
    TMainForm MainForm(sound);
    Tscoreform scoreform(&MainForm, *MainForm.scorepanel);
    const QString folder = MainForm.state.AppFolder;
    sound.preload({folder + QStringLiteral("erro.wav"), folder + QStringLiteral("acerto.wav"),
                   folder + QStringLiteral("letra.wav")});
    MainForm.show();
    return app.exec();
}
