#pragma once

#include "contest/devices.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <random>
#include <vector>

struct SDL_Thread;
struct _SDL_Joystick; // NOLINT(bugprone-reserved-identifier): SDL names its joystick so

// The teams' buzzers as game controllers, through SDL's joystick API on a thread of its own:
// the first four controllers plugged in are teams 1 to 4, and any button of one is its team's
// buzz; a device of 20 buttons and no axes is four handsets of five buttons, handset k team k.
// Controllers plugged in or out during the show are taken up or dropped, each said in a line for
// the host. A controller unplugged leaves its team free for the next one plugged in; a fifth while
// four are in is left unused. What a controller does reaches the receiver's thread.
//
// A press is stamped with the look that found it: SDL 2 stamps a joystick event only in
// milliseconds of SDL_GetTicks(), taken when SDL_JoystickUpdate() reads the device, not when the
// button went down (its Linux driver drops the kernel's microsecond stamp of the input event, and
// SDL_GetTicks64() and the performance counter are only finer clocks of now). A look's presses
// are therefore known only to within one look, BuzzingPollMs: they are emitted as ties in a
// random order, never in the order SDL looks at the devices (the last plugged in first).
class BuzzerControllers : public BuzzerInput {
public:
    // SDL has no way to wait for a joystick without a window of its own, so the controllers are
    // looked at: this often while buzzing applies and a controller is plugged in, so that a press
    // reaches the receiver well within a frame, and this often otherwise, when a press is ignored
    // anyway or only a new controller is looked for (bench/buzzer_input.cpp measures both).
    // The look's period is also the presses' resolution: at 1 ms, presses 2 ms apart are always
    // found by different looks, in their order.
    static constexpr int BuzzingPollMs = 1;
    static constexpr int IdlePollMs = 50;

    // teamNames: those of teams 1 to 4, for the host's lines.
    explicit BuzzerControllers(const QStringList& teamNames, QObject* parent = nullptr);
    // Stops the thread and lets SDL's joystick subsystem go, before SDL itself may go.
    ~BuzzerControllers() override;
    BuzzerControllers(const BuzzerControllers&) = delete;
    BuzzerControllers& operator=(const BuzzerControllers&) = delete;

    // Starts the thread, which takes up the controllers already plugged in, in SDL's order, and
    // those plugged in later. It does not wait: when SDL's joystick subsystem cannot start, the
    // host is told.
    void start();
    void setBuzzing(bool buzzing) override;
    // Presses found by the same look go out in an order drawn from this seed (by default from
    // std::random_device), so that a test can repeat it. Before start() or the first poll().
    void setTieSeed(quint32 seed) { m_ties.seed(seed); }

    // One look at the controllers at that moment of the steady clock (ns): what was plugged in,
    // unplugged and pressed since the last look, the presses emitted earliest first. The thread
    // started by start() calls it; without start(), the caller may look itself, on its own
    // thread, with SDL's joystick subsystem initialised.
    void poll(qint64 nowNs);

private:
    struct Controller {
        int instance = -1;
        _SDL_Joystick* joystick = nullptr;
        QString name;
        bool handsets = false;
        int team = 0; // 1 to 4, for a controller of one team
    };

    void run();
    void plugged(int deviceIndex);
    void unplugged(int instance);
    // The team the button is, 0 for none.
    int teamOf(int instance, int button) const;
    void say(const QString& line);
    void list();
    QString team(int team) const;

    QStringList m_teamNames;
    SDL_Thread* m_thread = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_buzzing = false;
    // Only the thread touches these.
    std::vector<Controller> m_controllers;
    std::mt19937 m_ties{std::random_device{}()};
};
