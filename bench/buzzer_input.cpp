// A controller's button to the window's thread: how long a press takes to reach it, and what
// looking at the controllers costs while nothing happens. The controllers' own thread (looking
// every BuzzingPollMs while buzzing applies, every 50 ms otherwise) beside the other way, a timer
// of the window's event loop that looks every 1, 2 or 4 ms, on one of SDL's virtual joysticks.
//
//   bench_buzzer_input [--presses N]
#include "plugins/buzzers/buzzer_controllers.h"

#include <QCoreApplication>
#include <QTimer>
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time of the whole process, user and system, ns.
qint64 cpuNs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval& t) {
        return qint64(t.tv_sec) * 1000000000 + t.tv_usec * 1000;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// The event loop left to itself for that long.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures {
    std::vector<qint64> latencies; // ns
    double idleCpuPercent = 0;
};

// Presses the joystick's button N times at random moments; arrivedAt is stamped by the way
// under test when the press reaches the window's thread. A virtual joystick is read, not
// signalled: each release is held for longer than the way looks (pollMs), or the next press
// would be no change.
Figures measure(SDL_Joystick* joystick, qint64& arrivedAt, int presses, int pollMs) {
    Figures figures;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(1, 10);
    for (int n = 0; n < presses; ++n) {
        arrivedAt = 0;
        const qint64 pressed = nowNs();
        SDL_JoystickSetVirtualButton(joystick, 0, SDL_PRESSED);
        // Polled every 1 ms: the time it takes to see the arrival is not counted.
        while (arrivedAt == 0 && nowNs() - pressed < 1000000000)
            spin(1);
        if (arrivedAt)
            figures.latencies.push_back(arrivedAt - pressed);
        SDL_JoystickSetVirtualButton(joystick, 0, SDL_RELEASED);
        spin(pollMs + pause(random));
    }
    const qint64 cpuBefore = cpuNs();
    const qint64 wallBefore = nowNs();
    spin(3000);
    figures.idleCpuPercent = 100.0 * double(cpuNs() - cpuBefore) / double(nowNs() - wallBefore);
    return figures;
}

void print(const char* way, Figures figures, int presses) {
    std::sort(figures.latencies.begin(), figures.latencies.end());
    if (figures.latencies.empty()) {
        std::printf("%-44s no press arrived\n", way);
        return;
    }
    std::printf("%-44s %3zu/%d arrived  median %6.2f ms  worst %6.2f ms  idle CPU %5.2f %%\n", way,
                figures.latencies.size(), presses,
                double(figures.latencies[figures.latencies.size() / 2]) / 1e6,
                double(figures.latencies.back()) / 1e6, figures.idleCpuPercent);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int presses = 200;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--presses"));
        at > 0 && at + 1 < args.size())
        presses = args[at + 1].toInt();

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "no joystick subsystem: %s\n", SDL_GetError());
        return 1;
    }
    {
        // Buzzing, but no controller to look at: only a new one is looked for.
        BuzzerControllers controllers({});
        controllers.setBuzzing(true);
        controllers.start();
        spin(200);
        const qint64 cpuBefore = cpuNs();
        const qint64 wallBefore = nowNs();
        spin(3000);
        std::printf("%-44s idle CPU %5.2f %%\n", "own thread, buzzing, no controller",
                    100.0 * double(cpuNs() - cpuBefore) / double(nowNs() - wallBefore));
    }
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 11, 0);
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    qint64 arrivedAt = 0;

    for (const bool buzzing : {true, false}) {
        QObject receiver;
        BuzzerControllers controllers({});
        QObject::connect(&controllers, &BuzzerInput::buzzed, &receiver,
                         [&](int) { arrivedAt = nowNs(); });
        bool plugged = false;
        QObject::connect(&controllers, &BuzzerInput::said, &receiver,
                         [&](const QString&) { plugged = true; });
        controllers.setBuzzing(buzzing);
        controllers.start();
        // The joystick plugged in before: its event is still on SDL's queue.
        SDL_JoystickDetachVirtual(index);
        spin(100);
        const int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 11, 0);
        SDL_JoystickClose(joystick);
        joystick = SDL_JoystickOpen(again);
        while (!plugged)
            spin(5);
        const QString way = buzzing ? QStringLiteral("own thread, buzzing (%1 ms)")
                                          .arg(BuzzerControllers::BuzzingPollMs)
                                    : QStringLiteral("own thread, not buzzing (%1 ms)")
                                          .arg(BuzzerControllers::IdlePollMs);
        print(qPrintable(way),
              measure(joystick, arrivedAt, presses,
                      buzzing ? BuzzerControllers::BuzzingPollMs : BuzzerControllers::IdlePollMs),
              presses);
    }

    // The other way: the window's thread looks at the joystick from a timer.
    for (const int interval : {1, 2, 4}) {
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(interval);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            SDL_JoystickUpdate();
            SDL_Event events[16];
            int count;
            while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_JOYAXISMOTION,
                                           SDL_JOYBATTERYUPDATED)) > 0)
                for (int i = 0; i < count; ++i)
                    if (events[i].type == SDL_JOYBUTTONDOWN)
                        arrivedAt = nowNs();
        });
        timer.start();
        print(qPrintable(QStringLiteral("window's timer, %1 ms").arg(interval)),
              measure(joystick, arrivedAt, presses, interval), presses);
    }
    SDL_JoystickClose(joystick);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return 0;
}
