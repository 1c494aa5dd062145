#include "app/app_log.h"
#include "app/audience_option.h"
#include "app/buzzer_keys.h"
#include "app/command_line.h"
#include "app/host_keys.h"
#include "app/logout_signals.h"
#include "app/main_window.h"
#include "app/phone_link.h"
#include "app/report_command.h"
#include "journal/contest_journal.h"
#include "views/font_substitutions.h"
#include "widgets/failure_report.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <memory>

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
    // The command line first: --help, --version and a wrong argument are answered on the
    // terminal, with or without a display, and never open a window.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine command = readCommandLine(arguments);
    if (!command.runs()) {
        std::fputs(qPrintable(command.output), stdout);
        std::fputs(qPrintable(command.error), stderr);
        return command.exitCode;
    }
    // The report is written without a window: on no display at all unless one is asked for.
    if (!command.report.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        installLogOutput();
        const QString folder =
            command.folder.isEmpty() ? QCoreApplication::applicationDirPath() : command.folder;
        QString error;
        const int code = writeReportCommand(folder, command.report, command.letterPaper, error);
        if (!error.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(error));
        return code;
    }
    if (!displayAvailable()) {
        std::fputs("Zendrilo: no display to open the window on (DISPLAY is not set).\n", stderr);
        return 1;
    }
    // The opening artwork is decoded while the application connects to the display.
    MainWindow::prepareFirstFrame();
    qtHandler = qInstallMessageHandler(startUpMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    installLogOutput();
    QApplication::setApplicationName(QStringLiteral("Zendrilo"));
    // No display name: Qt would append it to every other window's title ("Placar — Zendrilo").
    QApplication::setDesktopFileName(QStringLiteral("zendrilo"));
    installFontSubstitutions();
    zw::setErrorBoxTitle(QStringLiteral("Zendrilo"));

    QString folder = command.folder;
    if (command.chooseFolder) {
        // The dialog's texts in the desktop's language, where Qt has them; for the dialog
        // alone, so that nothing else of the window changes.
        QTranslator qtTexts;
        const bool translated =
            qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(&qtTexts);
        folder = QFileDialog::getExistingDirectory(nullptr, {},
                                                   folder.isEmpty() ? QDir::homePath() : folder);
        if (translated)
            QCoreApplication::removeTranslator(&qtTexts);
        if (folder.isEmpty())
            return 0; // the host cancelled: no contest to open
        if (const QString problem = folderProblem(folder); !problem.isEmpty()) {
            qCWarning(appLog, "zendrilo: %s", qPrintable(problem));
            return 2;
        }
    }

    MainWindow window(folder);
    // A logout ends the contest as a close of the window does; a box still open goes too.
    LogoutSignals logout;
    QObject::connect(&logout, &LogoutSignals::endRequested, &window, [&window] {
        window.close();
        QCoreApplication::quit();
    });
    // The keys of a buzzer box, on the main window alone.
    std::unique_ptr<BuzzerKeys> keys;
    if (command.buzzerKeys) {
        keys = std::make_unique<BuzzerKeys>(*command.buzzerKeys,
                                            [&window] { return window.buzzing(); });
        keys->takeKeysIn(&window);
        app.installEventFilter(keys.get());
        // The teams have keys of their own: 1 to 4 no longer choose a team from the host's.
        window.hostKeys().setTeamKeys(false);
        QObject::connect(keys.get(), &BuzzerKeys::buzzed, &window,
                         [&window](int team, qint64 pressedAtNs) {
                             window.buzz(team, pressedAtNs, BuzzSource::Key);
                         });
    }
    window.show();
    if (const AudienceOption& audience = command.audience; audience.requested) {
        const QString warning =
            audience.warning.isEmpty()
                ? missingScreenWarning(audience, QGuiApplication::screens().size())
                : audience.warning;
        if (!warning.isEmpty())
            qCWarning(appLog, "%s", qPrintable(warning));
        const QString own =
            hostScreenWarning(audience, QGuiApplication::screens().indexOf(window.screen()));
        if (!own.isEmpty())
            qCWarning(appLog, "%s", qPrintable(own));
        window.openAudienceScreen(audience.screen);
    }
    // The devices' plugins, the journal and the contest offered to resume: once the first
    // frame is up, so that none of them takes anything from the start-up.
    const std::unique_ptr<ContestJournal> journal = window.makeJournal();
    window.startAfterFirstFrame(*journal);
    // The phones' server only when asked for: without --phones nothing listens.
    std::unique_ptr<PhoneLink> phones;
    if (command.phones) {
        phones = std::make_unique<PhoneLink>(window, *command.phones);
        if (keys)
            phones->setBuzzerKeys(keys.get());
        window.afterFirstFrame([&phones] { phones->start(); });
    }
    return app.exec();
}
