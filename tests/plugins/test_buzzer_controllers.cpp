// Game controllers as the teams' buzzers, plugged in and pressed as SDL's virtual joysticks (no
// hardware): which team each press is, the lines that tell the host which controller is which,
// and what the host then sees on the score panel when the buzzes go through the buzz lock.
#include "plugins/buzzers/buzzer_controllers.h"
#include "support/buzz_show.h"
#include "support/virtual_joysticks.h"

#include <QMap>
#include <QTest>
#include <array>
#include <memory>

namespace {

// The controllers in front of the buzz lock.
struct Show : BuzzShow {
    QObject receiver;
    QList<int> teams; // every press that reached the program, by team
    QStringList said;
    QList<int> released;       // every button let go, by team
    QList<QStringList> listed; // each team's devices, as last listed
    std::unique_ptr<BuzzerControllers> controllers;
    QMap<QString, SDL_Joystick*> devices; // the test's handles

    Show() {
        controllers =
            std::make_unique<BuzzerControllers>(QStringList{"Tarvo", "Quenda", "Melko", "Oxbrin"});
        QObject::connect(controllers.get(), &BuzzerInput::buzzed, &receiver,
                         [this](int team, qint64 pressedAtNs) {
                             teams << team;
                             lock.buzz(team, pressedAtNs);
                         });
        QObject::connect(controllers.get(), &BuzzerInput::said, &receiver,
                         [this](const QString& line) { said << line; });
        QObject::connect(controllers.get(), &BuzzerInput::released, &receiver,
                         [this](int team) { released << team; });
        QObject::connect(controllers.get(), &BuzzerInput::devicesChanged, &receiver,
                         [this](const QList<QStringList>& all) { listed = all; });
        controllers->setBuzzing(true);
        controllers->start();
    }
    ~Show() {
        controllers.reset();
        for (SDL_Joystick* joystick : std::as_const(devices))
            unplugVirtual(joystick);
        // What the controllers did not live to read.
        SDL_JoystickUpdate();
        SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
    }

    bool plug(const QString& name, int axes, int buttons) {
        SDL_Joystick* joystick = plugVirtual(name, axes, buttons);
        devices.insert(name, joystick);
        return joystick;
    }
    bool unplug(const QString& name) { return unplugVirtual(devices.take(name)); }
    // Pressed until the program has it, then let go: a virtual joystick is read, not signalled.
    bool press(const QString& name, int button) {
        SDL_Joystick* joystick = devices.value(name);
        const qsizetype before = teams.size();
        SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
        const bool arrived = QTest::qWaitFor([&] { return teams.size() > before; }, 5000);
        SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED);
        // Released before the next press, or that press would not be a change.
        SDL_JoystickUpdate();
        return arrived;
    }
    bool hears(qsizetype lines) {
        return QTest::qWaitFor([&] { return said.size() >= lines; }, 5000);
    }

    // pads4   four controllers "Pad 1" to "Pad 4" plugged in, one after another
    // box     a four-handset device "Buzz" plugged in     +5  "Pad 5" plugged in
    // unbox   "Buzz" unplugged                            -2  "Pad 2" unplugged
    // P3:7    button 7 of "Pad 3" pressed                 B:12  button 12 of "Buzz" pressed
    // and the host's steps of BuzzShow::act.
    void act(const QString& step) {
        if (step.startsWith(QLatin1String("pads"))) {
            for (int n = 1; n <= step.mid(4).toInt(); ++n) {
                QVERIFY(plug(QStringLiteral("Pad %1").arg(n), 6, 11));
                QVERIFY(hears(said.size() + 1));
            }
        } else if (step == QLatin1String("box")) {
            QVERIFY(plug(QStringLiteral("Buzz"), 0, 20));
            QVERIFY(hears(said.size() + 1));
        } else if (step == QLatin1String("unbox")) {
            QVERIFY(unplug(QStringLiteral("Buzz")));
            QVERIFY(hears(said.size() + 1));
        } else if (step.startsWith(u'+')) {
            QVERIFY(plug(QStringLiteral("Pad ") + step.mid(1), 6, 11));
            QVERIFY(hears(said.size() + 1));
        } else if (step.startsWith(u'-')) {
            QVERIFY(unplug(QStringLiteral("Pad ") + step.mid(1)));
            QVERIFY(hears(said.size() + 1));
        } else if (step.startsWith(u'P') || step.startsWith(u'B')) {
            const QStringList parts = step.split(u':');
            const QString name = step.startsWith(u'P') ? QStringLiteral("Pad ") + parts[0].mid(1)
                                                       : QStringLiteral("Buzz");
            QVERIFY2(press(name, parts[1].toInt()), qPrintable(step + " did not arrive"));
        } else if (!BuzzShow::act(step)) {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
};

QString isTeam(int pad, const char* team) {
    return QStringLiteral("Zendrilo: buzzer \"Pad %1\" is team %2").arg(pad).arg(team);
}

QString unpluggedLine(int pad, const char* team) {
    return QStringLiteral("Zendrilo: buzzer \"Pad %1\" of team %2 unplugged").arg(pad).arg(team);
}

// Two controllers, and the buzz lock, looked at by the test itself as the controllers' thread
// looks: every BuzzingPollMs of a clock the test keeps, so that presses are a known number of ms
// apart. What SDL does between two looks (the order it reads the devices in) is SDL's own.
struct Looked : BuzzShow {
    BuzzerControllers controllers{{"Tarvo", "Quenda", "Melko", "Oxbrin"}};
    std::array<SDL_Joystick*, 2> pads{};
    const qint64 start = steadyNowNs();
    qint64 lookedAt = 0; // since start, ns

    Looked() {
        controllers.setTieSeed(20261217);
        QObject::connect(&controllers, &BuzzerInput::buzzed, &lock,
                         [this](int team, qint64 pressedAtNs) { lock.buzz(team, pressedAtNs); });
    }
    ~Looked() {
        for (SDL_Joystick* pad : pads)
            if (pad)
                unplugVirtual(pad);
        look();
    }
    bool plug() {
        pads[0] = plugVirtual(QStringLiteral("Pad 1"), 6, 11);
        pads[1] = plugVirtual(QStringLiteral("Pad 2"), 6, 11);
        look();
        return pads[0] && pads[1];
    }
    void look() {
        lookedAt += qint64(BuzzerControllers::BuzzingPollMs) * 1000000;
        controllers.poll(start + lookedAt);
    }
    // Pad `first` (0 or 1) pressed at `phase` ns after the last look, the other pad `apartNs`
    // later; each press is found by the first look at or after it. The team marked.
    int race(int first, qint64 phase, qint64 apartNs) {
        const qint64 at[2] = {lookedAt + phase, lookedAt + phase + apartNs};
        bool down[2] = {false, false};
        while (!down[0] || !down[1]) {
            const qint64 next = lookedAt + qint64(BuzzerControllers::BuzzingPollMs) * 1000000;
            for (int i = 0; i < 2; ++i)
                if (!down[i] && at[i] <= next) {
                    SDL_JoystickSetVirtualButton(pads[size_t(i == 0 ? first : 1 - first)], 0,
                                                 SDL_PRESSED);
                    down[i] = true;
                }
            look();
        }
        const int marked = scores.marked();
        for (SDL_Joystick* pad : pads)
            SDL_JoystickSetVirtualButton(pad, 0, SDL_RELEASED);
        look();
        return marked;
    }
};

const QStringList fourPads{isTeam(1, "1 (Tarvo)"), isTeam(2, "2 (Quenda)"), isTeam(3, "3 (Melko)"),
                           isTeam(4, "4 (Oxbrin)")};
const QString handsets = QStringLiteral(
    "Zendrilo: buzzer \"Buzz\" has four handsets: handset 1 is team 1 (Tarvo), handset 2 is "
    "team 2 (Quenda), handset 3 is team 3 (Melko), handset 4 is team 4 (Oxbrin)");

} // namespace

class TestBuzzerControllers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(holdJoysticks()); }
    void cleanupTestCase() { releaseJoysticks(); }

    void buzzing_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("teams"); // of the presses, in order
        QTest::addColumn<int>("marked");       // the red frame on the score panel
        QTest::addColumn<QStringList>("said");
        QTest::newRow("four controllers: the first buzz chooses, later ones ignored")
            << "pads4 q1:4 P3:0 P1:5 P2:1 P4:10" << QList<int>{3, 1, 2, 4} << 3 << fourPads;
        QTest::newRow("any button is the team's")
            << "pads2 q1:4 P2:10" << QList<int>{2} << 2 << fourPads.mid(0, 2);
        QTest::newRow("four handsets, five buttons each")
            << "box q1:4 B:12 B:0 B:19" << QList<int>{3, 1, 4} << 3 << QStringList{handsets};
        QTest::newRow("handset 4's first button")
            << "box q1:4 B:15" << QList<int>{4} << 4 << QStringList{handsets};
        QTest::newRow("handsets beside controllers")
            << "pads2 box q1:4 B:4 P2:0" << QList<int>{1, 2} << 1
            << (fourPads.mid(0, 2) << handsets);
        QTest::newRow("a wrong answer reopens for the others")
            << "pads4 q1:4 P2:0 jA P2:3 P4:0" << QList<int>{2, 2, 4} << 4 << fourPads;
        QTest::newRow("leaving the question clears it")
            << "pads2 q1:4 P1:0 leave P2:0" << QList<int>{1, 2} << 0 << fourPads.mid(0, 2);
        QTest::newRow("no question on show")
            << "pads1 P1:0" << QList<int>{1} << 0 << fourPads.mid(0, 1);
        QTest::newRow("unplugged and plugged in again: the same team")
            << "pads4 -2 +2 q1:4 P2:0" << QList<int>{2} << 2
            << fourPads + QStringList{unpluggedLine(2, "2 (Quenda)"), isTeam(2, "2 (Quenda)")};
        QTest::newRow("a fifth waits for a team to be free")
            << "pads4 +5 -1 +1 q1:4 P1:0" << QList<int>{1} << 1
            << fourPads + QStringList{QStringLiteral("Zendrilo: buzzer \"Pad 5\" not used: the "
                                                     "four teams have theirs"),
                                      unpluggedLine(1, "1 (Tarvo)"), isTeam(1, "1 (Tarvo)")};
        QTest::newRow("the handsets unplugged")
            << "box q1:4 B:7 unbox" << QList<int>{2} << 2
            << QStringList{handsets,
                           QStringLiteral("Zendrilo: buzzer \"Buzz\" of four handsets unplugged")};
    }
    void buzzing() {
        QFETCH(QString, steps);
        Show show;
        for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
            show.act(step);
            if (QTest::currentTestFailed())
                return;
        }
        QTEST(show.teams, "teams");
        QTEST(show.scores.marked(), "marked");
        QTEST(show.said, "said");
    }

    // The buzzer check's list of each team's devices as they are plugged in and out, and each
    // button let go after its press, buzzing or not.
    void checked_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<QStringList>>("listed");
        QTest::addColumn<QList<int>>("released");
        const QStringList none;
        QTest::newRow("two controllers")
            << "pads2" << QList<QStringList>{{"controle Pad 1"}, {"controle Pad 2"}, none, none}
            << QList<int>{};
        QTest::newRow("handsets beside a controller")
            << "pads1 box"
            << QList<QStringList>{{"controle Pad 1", "controle Buzz, punho 1"},
                                  {"controle Buzz, punho 2"},
                                  {"controle Buzz, punho 3"},
                                  {"controle Buzz, punho 4"}}
            << QList<int>{};
        QTest::newRow("one unplugged")
            << "pads2 -1" << QList<QStringList>{none, {"controle Pad 2"}, none, none}
            << QList<int>{};
        QTest::newRow("buttons let go, on no question")
            << "pads2 box P2:3 B:17 P1:0"
            << QList<QStringList>{{"controle Pad 1", "controle Buzz, punho 1"},
                                  {"controle Pad 2", "controle Buzz, punho 2"},
                                  {"controle Buzz, punho 3"},
                                  {"controle Buzz, punho 4"}}
            << QList<int>{2, 4, 1};
    }
    void checked() {
        QFETCH(QString, steps);
        QFETCH(QList<int>, released);
        Show show;
        show.controllers->setBuzzing(false);
        for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
            show.act(step);
            if (QTest::currentTestFailed())
                return;
        }
        QTEST(show.listed, "listed");
        QVERIFY(QTest::qWaitFor([&] { return show.released.size() >= released.size(); }, 5000));
        QCOMPARE(show.released, released);
    }

    // In the phase II steal the first buzz only shows its team; the host's click pays.
    void stealShowsFirst() {
        Show show;
        for (const char* step : {"pads4", "q2:4", "P1:0", "jA", "P3:0", "P4:0"})
            show.act(QLatin1String(step));
        QCOMPARE(show.teams, (QList<int>{1, 3, 4}));
        QCOMPARE(show.scores.marked(), 1);
        QCOMPARE(BuzzLock::firstText(show.lock.first()), QStringLiteral("Melko primeiro"));
        QCOMPARE(show.scores.text(3), QStringLiteral("0"));
        show.lock.teamClicked(3);
        show.questions.chooseTeam(3);
        QCOMPARE(show.scores.text(3), QStringLiteral("30"));
        QCOMPARE(show.lock.first(), 0);
    }

    // Two teams pressing almost together: the first press wins once they are the controllers'
    // resolution (one look) apart or more; closer, it is a tie, which goes either way, never
    // to the controller plugged in last (SDL reads it first) every time.
    void nearTies_data() {
        QTest::addColumn<int>("apartMs");
        QTest::addColumn<int>("first"); // the pad pressed first: 1 plugged in first, 2 last
        for (const int apart : {0, 1, 2, 5})
            for (const int first : {1, 2})
                QTest::addRow("%d ms apart, pad %d first", apart, first) << apart << first;
    }
    void nearTies() {
        QFETCH(int, apartMs);
        QFETCH(int, first);
        Looked show;
        QVERIFY(show.plug());
        constexpr int Trials = 16;
        QList<int> won{0, 0, 0}; // by team
        for (int trial = 0; trial < Trials; ++trial) {
            show.act(QStringLiteral("q1:4"));
            const qint64 phase =
                (trial + 1) * qint64(BuzzerControllers::BuzzingPollMs) * 1000000 / Trials;
            const int marked = show.race(first - 1, phase, apartMs * qint64(1000000));
            QVERIFY2(marked == 1 || marked == 2, qPrintable(QString::number(marked)));
            ++won[marked];
            show.act(QStringLiteral("leave"));
        }
        if (apartMs >= BuzzerControllers::BuzzingPollMs)
            QCOMPARE(won[first], Trials);
        else
            QVERIFY2(won[1] > 0 && won[2] > 0,
                     qPrintable(QStringLiteral("pad 1 won %1, pad 2 %2").arg(won[1]).arg(won[2])));
    }

    // A controller unplugged while its team's buzz waits to be read is simply gone: the other
    // teams' buzzes still count.
    void unpluggedWhilePlaying() {
        Show show;
        show.act(QStringLiteral("pads3"));
        show.act(QStringLiteral("q1:4"));
        show.act(QStringLiteral("-2"));
        show.act(QStringLiteral("P3:2"));
        QCOMPARE(show.teams, (QList<int>{3}));
        QCOMPARE(show.scores.marked(), 3);
        QCOMPARE(show.said.last(), unpluggedLine(2, "2 (Quenda)"));
    }
};

QTEST_GUILESS_MAIN(TestBuzzerControllers)
#include "test_buzzer_controllers.moc"
