// The game controllers' module, loaded as the program loads it once its window is up: found
// beside the program, missing, or damaged.
#include "app/late_buzzers.h"
#include "buzzers/virtual_joysticks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <csignal>

class TestLateBuzzers : public QObject {
    Q_OBJECT
private slots:
    // First, before anything has told SDL to leave the signals alone: SIGINT and SIGTERM keep
    // their default, which ends the program, once the controllers are taken up. (SDL would put
    // its own handler only in place of the default, so the test's own handlers step aside.)
    void signalsLeftAlone() {
        std::array<struct sigaction, 2> tests{};
        const std::array<int, 2> stopping{SIGINT, SIGTERM};
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (size_t i = 0; i < stopping.size(); ++i)
            sigaction(stopping[i], &byDefault, &tests[i]);
        QObject receiver;
        BuzzerHooks hooks{&receiver, [](int) {}, [](const QString&) {}, {}};
        LateBuzzers buzzers;
        QCOMPARE(buzzers.start(hooks, QStringLiteral(ZENDRILO_MODULE_DIR)), QString());
        QTRY_VERIFY(SDL_WasInit(SDL_INIT_JOYSTICK) != 0);
        QTest::qWait(100); // past the end of the subsystem's start
        std::array<void (*)(int), 2> after{};
        for (size_t i = 0; i < stopping.size(); ++i) {
            struct sigaction now {};
            sigaction(stopping[i], &tests[i], &now);
            after[i] = now.sa_handler;
        }
        QVERIFY2(after[0] == SIG_DFL, "SIGINT taken over");
        QVERIFY2(after[1] == SIG_DFL, "SIGTERM taken over");
    }

    void cleanupTestCase() { releaseJoysticks(); }

    // Through the module, a controller plugged in is team 1 and its press reaches the window's
    // thread; buzzing asked for before the module was loaded holds.
    void loaded() {
        QVERIFY(holdJoysticks());
        QObject receiver;
        QStringList said;
        QList<int> teams;
        BuzzerHooks hooks{&receiver, [&](int team) { teams << team; },
                          [&](const QString& line) { said << line; },
                          QStringList{"Tarvo", "Quenda", "Melko", "Oxbrin"}};
        LateBuzzers buzzers;
        buzzers.setBuzzing(true);
        QCOMPARE(buzzers.start(hooks, QStringLiteral(ZENDRILO_MODULE_DIR)), QString());
        SDL_Joystick* joystick = plugVirtual(QStringLiteral("Pad"), 2, 4);
        QVERIFY(joystick);
        QTRY_COMPARE(said, QStringList{"Zendrilo: buzzer \"Pad\" is team 1 (Tarvo)"});
        SDL_JoystickSetVirtualButton(joystick, 3, SDL_PRESSED);
        QTRY_COMPARE(teams, QList<int>{1});
        QVERIFY(unplugVirtual(joystick));
    }

    void notLoaded_data() {
        QTest::addColumn<QByteArray>("module"); // the file's bytes; none for no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("damaged") << QByteArray("not a module");
    }
    void notLoaded() {
        QFETCH(QByteArray, module);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("zendrilo-buzzers.so"));
        if (!module.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(module);
        }
        QObject receiver;
        BuzzerHooks hooks{&receiver, [](int) {}, [](const QString&) {}, {}};
        LateBuzzers buzzers;
        const QString failure = buzzers.start(hooks, folder.path());
        // The host is told which file could not be loaded.
        QVERIFY2(failure.contains(path), qPrintable(failure));
        buzzers.setBuzzing(true); // nothing to pass it to, and no failure
    }
};

QTEST_GUILESS_MAIN(TestLateBuzzers)
#include "test_late_buzzers.moc"
