// The device plugins, loaded as the program loads them once its window is up: the game
// controllers found beside the program, missing, damaged, of another kind, or in a place others
// can change.
#include "app/plugin_loader.h"
#include "contest/devices.h"
#include "support/virtual_joysticks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <csignal>
#include <memory>

class TestPluginLoader : public QObject {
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
        PluginLoader loader({QStringLiteral(ZENDRILO_MODULE_DIR)});
        auto* plugin = loader.load<BuzzerPlugin>(QStringLiteral("zendrilo-buzzers.so"));
        QVERIFY2(plugin, qPrintable(loader.error()));
        const std::unique_ptr<BuzzerInput> buzzers = plugin->startBuzzers({});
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

    // Through the plugin, a controller plugged in is team 1 and its press reaches the window's
    // thread.
    void loaded() {
        QVERIFY(holdJoysticks());
        QObject receiver;
        QStringList said;
        QList<int> teams;
        PluginLoader loader({QStringLiteral(ZENDRILO_MODULE_DIR)});
        auto* plugin = loader.load<BuzzerPlugin>(QStringLiteral("zendrilo-buzzers.so"));
        QVERIFY2(plugin, qPrintable(loader.error()));
        const std::unique_ptr<BuzzerInput> buzzers =
            plugin->startBuzzers({"Tarvo", "Quenda", "Melko", "Oxbrin"});
        QObject::connect(buzzers.get(), &BuzzerInput::buzzed, &receiver,
                         [&](int team) { teams << team; });
        QObject::connect(buzzers.get(), &BuzzerInput::said, &receiver,
                         [&](const QString& line) { said << line; });
        buzzers->setBuzzing(true);
        SDL_Joystick* joystick = plugVirtual(QStringLiteral("Pad"), 2, 4);
        QVERIFY(joystick);
        QTRY_COMPARE(said, QStringList{"Zendrilo: buzzer \"Pad\" is team 1 (Tarvo)"});
        SDL_JoystickSetVirtualButton(joystick, 3, SDL_PRESSED);
        QTRY_COMPARE(teams, QList<int>{1});
        QVERIFY(unplugVirtual(joystick));
    }

    void notLoaded_data() {
        QTest::addColumn<QByteArray>("plugin"); // the file's bytes; none for no file
        QTest::addColumn<QString>("why");       // what the host is told besides its path
        QTest::newRow("missing") << QByteArray() << QString();
        QTest::newRow("damaged") << QByteArray("not a module") << QString();
        QFile sound(QStringLiteral(ZENDRILO_MODULE_DIR "/zendrilo-sound.so"));
        QVERIFY(sound.open(QIODevice::ReadOnly));
        QTest::newRow("another kind") << sound.readAll() << "is not a plugin of this kind";
    }
    void notLoaded() {
        QFETCH(QByteArray, plugin);
        QFETCH(QString, why);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("zendrilo-buzzers.so"));
        if (!plugin.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(plugin);
        }
        PluginLoader loader({folder.path()});
        QVERIFY(!loader.load<BuzzerPlugin>(QStringLiteral("zendrilo-buzzers.so")));
        // The host is told which file could not be loaded.
        QVERIFY2(loader.error().contains(path), qPrintable(loader.error()));
        QVERIFY2(loader.error().contains(why), qPrintable(loader.error()));
    }

    // Beside the program a plugin is as trusted as the program; in a later place, one that
    // others can change is not loaded, and the host is told why.
    void untrustedPlaceRefused() {
        QTemporaryDir beside;
        QTemporaryDir shared;
        QVERIFY(QFile::copy(QStringLiteral(ZENDRILO_MODULE_DIR "/zendrilo-buzzers.so"),
                            shared.filePath(QStringLiteral("zendrilo-buzzers.so"))));
        QFile folder(shared.path());
        QVERIFY(folder.setPermissions(folder.permissions() | QFile::WriteGroup));
        PluginLoader loader({beside.path(), shared.path()});
        QVERIFY(!loader.load<BuzzerPlugin>(QStringLiteral("zendrilo-buzzers.so")));
        QVERIFY2(loader.error().contains(shared.path() + " can be changed by other users"),
                 qPrintable(loader.error()));
        // The same file as the first place loads.
        PluginLoader first({shared.path()});
        QVERIFY2(first.load<BuzzerPlugin>(QStringLiteral("zendrilo-buzzers.so")),
                 qPrintable(first.error()));
    }
};

QTEST_GUILESS_MAIN(TestPluginLoader)
#include "test_plugin_loader.moc"
