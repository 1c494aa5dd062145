// zendrilo-editor [FOLDER]: edits the four banks of a contest folder (the current one when
// none is given).
#include "app/font_stand_ins.h"
#include "editor_window.h"

#include <QApplication>
#include <QDir>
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
    installFontStandIns();
    EditorWindow window(args.isEmpty() ? QDir::currentPath() : args[0]);
    window.show();
    return app.exec();
}
