// From the host's click to the sound server: the time from a click delivered to the window to
// the moment the first buffer holding its cue is handed to the sound server (the mixer's
// callback, just before SDL writes the buffer to the server's stream), for a cue played
// directly (the quote reveal) and for one through the 10 ms sound timer (a wrong answer);
// beside paplay's time from its start to its stream's creation on the server (pactl subscribe).
// Needs a PulseAudio server (bench/run.sh starts one with a null sink).
//
//   bench_sound_latency [--clicks=N] [--folder=CONTEST]
#include "app/main_window.h"
#include "contest/cues.h"
#include "plugins/sound/pulse_sound_output.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void click(MainWindow& window, const char* name) {
    for (QWidget* w : window.findChildren<QWidget*>(QString::fromLatin1(name)))
        if (w->window() == &window) {
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
            return;
        }
    std::fprintf(stderr, "bench_sound_latency: no widget %s\n", name);
    std::exit(1);
}

void summary(const char* what, std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("  %-44s no samples\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  %-44s median %6.1f ms   worst %6.1f ms   (%zu)\n", what, ms[ms.size() / 2],
                ms.back(), ms.size());
}

// Clicks the widget and waits, running the event loop, for its cue's first buffer.
std::vector<double> cueLatencies(PulseSoundOutput& sound, MainWindow& window, const char* name,
                                 int clicks) {
    std::vector<double> ms;
    for (int i = 0; i < clicks; ++i) {
        QTest::qWait(250); // past the double-click interval, the cue before well under way
        const qint64 start = steadyNs();
        click(window, name);
        QElapsedTimer waited;
        waited.start();
        while (sound.lastCueStart() < start && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (sound.lastCueStart() >= start)
            ms.push_back(double(sound.lastCueStart() - start) / 1e6);
    }
    return ms;
}

std::vector<double> paplayLatencies(const QString& file, int runs) {
    std::vector<double> ms;
    QProcess events;
    events.start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
    if (!events.waitForStarted(3000))
        return ms;
    QTest::qWait(300);
    events.readAllStandardOutput();
    for (int i = 0; i < runs; ++i) {
        QProcess play;
        const qint64 start = steadyNs();
        play.start(QStringLiteral("paplay"), {file});
        qint64 created = 0;
        QByteArray seen;
        QElapsedTimer waited;
        waited.start();
        while (!created && waited.elapsed() < 3000) {
            if (events.waitForReadyRead(5)) {
                seen += events.readAllStandardOutput();
                if (seen.contains("'new' on sink-input"))
                    created = steadyNs();
            }
        }
        play.kill();
        play.waitForFinished(2000);
        if (created)
            ms.push_back(double(created - start) / 1e6);
        QTest::qWait(100);
        events.readAllStandardOutput();
    }
    events.kill();
    events.waitForFinished(2000);
    return ms;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int clicks = 100;
    QString folder = QStringLiteral(ZENDRILO_SOURCE_DIR "/content/");
    for (const QString& arg : QCoreApplication::arguments().mid(1)) {
        if (arg.startsWith(QStringLiteral("--clicks=")))
            clicks = arg.mid(9).toInt();
        else if (arg.startsWith(QStringLiteral("--folder=")))
            folder = QDir(arg.mid(9)).absolutePath() + u'/';
    }

    const qint64 created = steadyNs();
    PulseSoundOutput sound;
    sound.start();
    if (!sound.waitUntilOpen(5000)) {
        std::fputs("bench_sound_latency: no sound server to play to\n", stderr);
        return 1;
    }
    std::printf("  sound device open after %.1f ms (in the background of start-up)\n",
                double(steadyNs() - created) / 1e6);
    // A new stream on the server takes its first buffers irregularly for about a second
    // (measured: the mixer's callbacks stall up to 0.6 s, then come every 23 ms); the host's
    // first cue comes later than that, so the clicks wait it out.
    QTest::qWait(2000);
    MainWindow window(sound, folder);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    sound.preload({folder + cueFileName(Cue::Wrong), folder + cueFileName(Cue::Right)});

    click(window, "Image16"); // intro to menu
    click(window, "Label8");  // "Fase III - Tolvask ou Brenmyr?"
    summary("direct cue (quote reveal, acerto.wav)",
            cueLatencies(sound, window, "Label16", clicks));
    click(window, "Label14"); // back to the menu
    click(window, "Label6");  // "Fase I - Diretas"
    click(window, "f1t1b1");
    summary("through the sound timer (wrong answer, erro.wav)",
            cueLatencies(sound, window, "Acap", clicks));
    summary("paplay, start to its stream on the server",
            paplayLatencies(folder + cueFileName(Cue::Right), clicks));
    return 0;
}
