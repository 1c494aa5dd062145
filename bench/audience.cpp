// The cost of one audience screen repaint at 1920 x 1080 on the offscreen platform: the host's
// contest area repaints (not timed), then the audience screen draws it at its scale (timed).
//
//   bench_audience [repaints]
#include "support/fixture.h"

#include "app/audience_screen.h"
#include "app/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// CPU time of this thread: without the time other processes took the core.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    const QString config = QDir::temp().filePath(QStringLiteral("zendrilo-bench-screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [
      {"name": "laptop", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96,
       "logicalBaseDpi": 96, "dpr": 1},
      {"name": "projector", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96,
       "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    const int repaints = argc > 1 ? std::max(1, atoi(argv[1])) : 300;

    Fixture f;
    f.writeSampleBanks();
    f.start();
    f.click(QStringLiteral("Image16"));
    f.click(QStringLiteral("Label6")); // a board of tiles: the busiest page
    AudienceScreen* audience = f.window().openAudienceScreen();
    if (!QTest::qWaitForWindowExposed(audience))
        return 1;
    QWidget* area = f.find(QStringLiteral("aapanel"));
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
