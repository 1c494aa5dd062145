// The reference for start-up and memory: an empty 800 x 600 Qt Widgets window, with the same
// start-up probe as the program (ZENDRILO_FRAME_MARK, src/app/startup_probe.h). With --label
// it shows one line of text as well: the least any window with text pays for its fonts.
#include "app/startup_probe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(800, 600);
    if (argc > 1 && QByteArray(argv[1]) == "--label")
        (new QLabel(QStringLiteral("Zendrilo"), &window))->move(8, 8);
    installStartupProbe(&window);
    window.show();
    return app.exec();
}
