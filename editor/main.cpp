// zendrilo-editor [FOLDER]: edits the four banks of a contest folder (the current one when
// none is given and it holds a bank; otherwise the author picks one).
#include "banks/bank_layout.h"
#include "editor/editor_command_line.h"
#include "editor/editor_window.h"
#include "views/font_substitutions.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

int main(int argc, char** argv) {
    // The command line first, before QApplication needs a display: --help, --version and a
    // wrong argument are answered on the terminal, and never open a window.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const EditorCommandLine command = readEditorCommandLine(arguments);
    if (!command.runs()) {
        std::fputs(qPrintable(command.output), stdout);
        std::fputs(qPrintable(command.error), stderr);
        return command.exitCode;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zendrilo-editor"));
    installFontSubstitutions();
    // Qt's own texts (the folder dialog's) in the desktop's language, where Qt has them.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    QString folder = command.folder.isEmpty() ? QDir::currentPath() : command.folder;
    // Started without a folder (from the desktop's menu, say) where there is no contest: the
    // author picks one, in the desktop's own folder dialog; cancelling it ends the editor (an
    // empty contest of the home folder is nothing the author asked for).
    const auto holdsBanks = [](const QString& folder) {
        for (int bank = 1; bank <= BankLayout::BankCount; ++bank)
            if (QFileInfo::exists(QDir(folder).filePath(BankLayout::fileName(bank))))
                return true;
        return false;
    };
    if (command.folder.isEmpty() && !holdsBanks(folder)) {
        const QString chosen = QFileDialog::getExistingDirectory(
            nullptr, QStringLiteral("Abrir a pasta de um concurso"), folder);
        if (chosen.isEmpty())
            return 0;
        folder = chosen;
    }
    EditorWindow window(folder);
    window.show();
    return app.exec();
}
