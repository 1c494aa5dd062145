// zendrilo-editor [FOLDER]: edits the four banks of a contest folder (the current one when
// none is given and it holds a bank; otherwise the author picks one).
#include "banks/bank_layout.h"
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zendrilo-editor"));
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() > 1 || (!args.isEmpty() && args[0].startsWith(u'-'))) {
        std::fputs("uso: zendrilo-editor [PASTA]\n"
                   "Edita os bancos bqfase1.txt a bqfase4.txt da pasta de um concurso (a pasta "
                   "atual quando nenhuma é dada).\n",
                   args[0] == QStringLiteral("--help") ? stdout : stderr);
        return args[0] == QStringLiteral("--help") ? 0 : 2;
    }
    installFontSubstitutions();
    // Qt's own texts (the folder dialog's) in the desktop's language, where Qt has them.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    QString folder = args.isEmpty() ? QDir::currentPath() : args[0];
    // Started without a folder (from the desktop's menu, say) where there is no contest: the
    // author picks one, in the desktop's own folder dialog; cancelling it ends the editor (an
    // empty contest of the home folder is nothing the author asked for).
    const auto holdsBanks = [](const QString& folder) {
        for (int bank = 1; bank <= BankLayout::BankCount; ++bank)
            if (QFileInfo::exists(QDir(folder).filePath(BankLayout::fileName(bank))))
                return true;
        return false;
    };
    if (args.isEmpty() && !holdsBanks(folder)) {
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
