#include "plugins/buzzers/buzzer_controllers.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>

namespace {

constexpr int Teams = BuzzerInput::Teams;
constexpr int HandsetButtons = 5;

// A four-handset buzzer device: five buttons per handset, no stick.
bool isHandsets(SDL_Joystick* joystick) {
    return SDL_JoystickNumButtons(joystick) == Teams * HandsetButtons &&
           SDL_JoystickNumAxes(joystick) == 0;
}

} // namespace

BuzzerControllers::BuzzerControllers(const QStringList& teamNames, QObject* parent)
    : BuzzerInput(parent), m_teamNames(teamNames) {
}

BuzzerControllers::~BuzzerControllers() {
    if (!m_thread)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    SDL_WaitThread(m_thread, nullptr);
}

void BuzzerControllers::start() {
    if (m_thread)
        return;
    m_thread = SDL_CreateThread(
        [](void* self) {
            static_cast<BuzzerControllers*>(self)->run();
            return 0;
        },
        "buzzers", this);
    if (!m_thread)
        say(QStringLiteral("Zendrilo: no game controllers as buzzers: %1")
                .arg(QString::fromUtf8(SDL_GetError())));
}

void BuzzerControllers::setBuzzing(bool buzzing) {
    {
        std::lock_guard lock(m_mutex);
        m_buzzing = buzzing;
    }
    m_wake.notify_all();
}

void BuzzerControllers::run() {
    // SDL's event loop would take over SIGINT and SIGTERM, which the program leaves to their
    // defaults. Put back as they were rather than set through a hint: the sound output's thread
    // sets SDL's hints, and SDL's hints are not safe to set from two threads.
    struct sigaction interrupt {};
    struct sigaction terminate {};
    sigaction(SIGINT, nullptr, &interrupt);
    sigaction(SIGTERM, nullptr, &terminate);
    const bool initialised = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    sigaction(SIGINT, &interrupt, nullptr);
    sigaction(SIGTERM, &terminate, nullptr);
    if (!initialised) {
        say(QStringLiteral("Zendrilo: no game controllers as buzzers: %1")
                .arg(QString::fromUtf8(SDL_GetError())));
        return;
    }
    // Only the buttons count: sticks and hats would fill the queue.
    for (const Uint32 type :
         {SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_JOYBATTERYUPDATED})
        SDL_EventState(type, SDL_IGNORE);

    for (;;) {
        poll(steadyNowNs());
        // Woken at once when buzzing starts to apply.
        std::unique_lock lock(m_mutex);
        const bool buzzing = m_buzzing;
        // With no controller plugged in only a new one is looked for.
        const bool often = buzzing && !m_controllers.empty();
        m_wake.wait_for(lock, std::chrono::milliseconds(often ? BuzzingPollMs : IdlePollMs),
                        [this, buzzing] { return m_stop || m_buzzing != buzzing; });
        if (m_stop)
            break;
    }
    for (const Controller& controller : m_controllers)
        SDL_JoystickClose(controller.joystick);
    m_controllers.clear();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void BuzzerControllers::poll(qint64 nowNs) {
    struct Press {
        int team;
        qint64 at;
    };
    std::vector<Press> presses;
    std::vector<int> releases;
    // SDL stamps what it reads now at this tick or a later one; an event stamped before it waited
    // on the queue since an earlier update (SDL_PumpEvents on another thread).
    const Uint32 ticks = SDL_GetTicks();
    SDL_JoystickUpdate();
    std::array<SDL_Event, 32> events;
    int count;
    // Joystick events only: other events on SDL's queue are not ours to take.
    while ((count = SDL_PeepEvents(events.data(), int(events.size()), SDL_GETEVENT,
                                   SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED)) > 0) {
        for (int i = 0; i < count; ++i) {
            const SDL_Event& event = events[size_t(i)];
            if (event.type == SDL_JOYDEVICEADDED) {
                plugged(event.jdevice.which);
            } else if (event.type == SDL_JOYDEVICEREMOVED) {
                unplugged(event.jdevice.which);
            } else if (event.type == SDL_JOYBUTTONDOWN) {
                const int team = teamOf(event.jbutton.which, event.jbutton.button);
                const auto waited = Sint32(ticks - event.jbutton.timestamp);
                if (team != 0)
                    presses.push_back({team, waited > 0 ? nowNs - waited * 1000000LL : nowNs});
            } else if (event.type == SDL_JOYBUTTONUP) {
                if (const int team = teamOf(event.jbutton.which, event.jbutton.button))
                    releases.push_back(team);
            }
        }
    }
    // SDL reads the devices in its own order, the last plugged in first: within a look that
    // order says nothing of which button went down first.
    std::shuffle(presses.begin(), presses.end(), m_ties);
    std::stable_sort(presses.begin(), presses.end(),
                     [](const Press& a, const Press& b) { return a.at < b.at; });
    for (const Press& press : presses)
        emit buzzed(press.team, press.at);
    for (const int team : releases)
        emit released(team);
}

void BuzzerControllers::plugged(int deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (!joystick)
        return;
    const int instance = SDL_JoystickInstanceID(joystick);
    const bool known =
        std::any_of(m_controllers.begin(), m_controllers.end(),
                    [instance](const Controller& known) { return known.instance == instance; });
    if (known) {
        // Taken up already: SDL said so twice.
        SDL_JoystickClose(joystick);
        return;
    }
    Controller controller;
    controller.instance = instance;
    controller.joystick = joystick;
    const char* name = SDL_JoystickName(joystick);
    controller.name = name ? QString::fromUtf8(name) : QStringLiteral("?");
    controller.handsets = isHandsets(joystick);
    if (controller.handsets) {
        QStringList handsets;
        for (int k = 1; k <= Teams; ++k)
            handsets << QStringLiteral("handset %1 is team %2").arg(k).arg(team(k));
        say(QStringLiteral("Zendrilo: buzzer \"%1\" has four handsets: %2")
                .arg(controller.name, handsets.join(QStringLiteral(", "))));
        m_controllers.push_back(controller);
        list();
        return;
    }
    // The first team free: a controller unplugged leaves its team to the next one plugged in.
    for (int slot = 1; slot <= Teams; ++slot) {
        const bool taken = std::any_of(m_controllers.begin(), m_controllers.end(),
                                       [slot](const Controller& c) { return c.team == slot; });
        if (!taken) {
            controller.team = slot;
            break;
        }
    }
    if (controller.team == 0) {
        say(QStringLiteral("Zendrilo: buzzer \"%1\" not used: the four teams have theirs")
                .arg(controller.name));
        SDL_JoystickClose(joystick);
        return;
    }
    say(QStringLiteral("Zendrilo: buzzer \"%1\" is team %2")
            .arg(controller.name, team(controller.team)));
    m_controllers.push_back(controller);
    list();
}

void BuzzerControllers::unplugged(int instance) {
    const auto found =
        std::find_if(m_controllers.begin(), m_controllers.end(),
                     [instance](const Controller& c) { return c.instance == instance; });
    if (found == m_controllers.end())
        return;
    if (found->handsets)
        say(QStringLiteral("Zendrilo: buzzer \"%1\" of four handsets unplugged").arg(found->name));
    else
        say(QStringLiteral("Zendrilo: buzzer \"%1\" of team %2 unplugged")
                .arg(found->name, team(found->team)));
    SDL_JoystickClose(found->joystick);
    m_controllers.erase(found);
    list();
}

void BuzzerControllers::list() {
    QList<QStringList> perTeam(Teams);
    for (const Controller& controller : m_controllers) {
        if (controller.handsets) {
            for (int k = 1; k <= Teams; ++k)
                perTeam[k - 1]
                    << QStringLiteral("controle %1, punho %2").arg(controller.name).arg(k);
        } else {
            perTeam[controller.team - 1] << QStringLiteral("controle %1").arg(controller.name);
        }
    }
    emit devicesChanged(perTeam);
}

int BuzzerControllers::teamOf(int instance, int button) const {
    const auto found =
        std::find_if(m_controllers.begin(), m_controllers.end(),
                     [instance](const Controller& c) { return c.instance == instance; });
    if (found == m_controllers.end())
        return 0;
    const int slot = found->handsets ? button / HandsetButtons + 1 : found->team;
    return slot >= 1 && slot <= Teams ? slot : 0;
}

void BuzzerControllers::say(const QString& line) {
    emit said(line);
}

QString BuzzerControllers::team(int team) const {
    const QString name = team <= m_teamNames.size() ? m_teamNames[team - 1] : QString();
    return name.isEmpty() ? QString::number(team) : QStringLiteral("%1 (%2)").arg(team).arg(name);
}
