// The cost of one audience screen repaint at 1920 x 1080 on the offscreen platform: the host's
// contest area repaints (not timed), then the audience screen draws it at its scale (timed).
//
//   bench_audience [repaints]
#include "audience_screens.h"
#include "support/fixture.h"

#include "app/main_window.h"
#include "views/audience_screen.h"
#include "views/ids.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    const QString config = useLaptopAndProjector(QStringLiteral("zendrilo-bench-screens.json"));
    if (config.isEmpty())
        return 1;
    QApplication app(argc, argv);
    const int repaints = argc > 1 ? std::max(1, atoi(argv[1])) : 300;

    Fixture f;
    f.writeSampleBanks();
    f.start();
    f.click(ids::IntroArtwork);
    f.click(ids::menuPhase(1)); // a board of tiles: the busiest page
    AudienceScreen* audience = f.window().openAudienceScreen();
    if (!QTest::qWaitForWindowExposed(audience))
        return 1;
    QWidget* area = f.find(ids::ContestArea);
    std::vector<double> ms, cpu;
    for (int i = 0; i < repaints; ++i) {
        area->repaint();
        const double cpuStart = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        audience->repaint();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        cpu.push_back(threadCpuMs() - cpuStart);
        QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("audience repaint at %dx%d (picture %dx%d), %d repaints: median %.2f ms, "
                "90th %.2f ms, max %.2f ms; CPU time of this thread: median %.2f ms, 90th "
                "%.2f ms\n",
                audience->width(), audience->height(), audience->frameRect().width(),
                audience->frameRect().height(), repaints, ms[ms.size() / 2], ms[ms.size() * 9 / 10],
                ms.back(), cpu[cpu.size() / 2], cpu[cpu.size() * 9 / 10]);
    QFile::remove(config);
    return 0;
}
