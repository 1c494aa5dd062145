// A buzzer key's press up to the host's repainted window, on the offscreen platform: the key goes
// through the buzzer keys' filter as a buzzer box's would, the lock chooses its team as a click
// would (an undo step), and the window repaints the red frame at once, as its next frame would.
// Each press is on a question of its own: the tile chosen, the key pressed, back to the board.
//
//   bench_buzz_press [presses]
#include "support/fixture.h"

#include "app/buzzer_keys.h"
#include "app/main_window.h"
#include "views/ids.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int presses = argc > 1 ? std::max(4, atoi(argv[1])) : 200;

    Fixture f;
    f.writeSampleBanks();
    f.start();
    BuzzerKeys keys({Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4},
                    [&f] { return f.window().buzzing(); });
    keys.takeKeysIn(&f.window());
    app.installEventFilter(&keys);
    QObject::connect(&keys, &BuzzerKeys::buzzed, &f.window(), &MainWindow::buzz);
    f.click(ids::IntroArtwork);
    f.click(ids::menuPhase(1));

    std::vector<double> times;
    int missed = 0;
    for (int i = 0; i < presses; ++i) {
        const int n = i % 16;
        if (i > 0 && n == 0) {
            f.click(ids::PhaseOneTitle);
            f.click(ids::menuPhase(1));
        }
        f.click(ids::tile(1, n / 4 + 1, n % 4 + 1));
        QCoreApplication::processEvents();
        const Qt::Key key = Qt::Key(Qt::Key_1 + i % 4);
        const auto start = std::chrono::steady_clock::now();
        QTest::keyPress(&f.window(), key);
        QCoreApplication::sendPostedEvents(&f.window(), QEvent::UpdateRequest);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        QTest::keyRelease(&f.window(), key);
        missed += f.window().scores().selected() != i % 4 + 1;
        f.click(ids::QuestionTitle);
    }
    std::sort(times.begin(), times.end());
    std::printf("buzzer key press to the repainted window, %d presses: median %.2f ms, worst "
                "%.2f ms (goal: under 16 ms); presses that chose no team: %d\n",
                presses, times[times.size() / 2], times.back(), missed);
    return missed == 0 ? 0 : 1;
}
