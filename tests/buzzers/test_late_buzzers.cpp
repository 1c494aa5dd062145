// The game controllers' module, loaded as the program loads it once its window is up: found
// beside the program, missing, or damaged.
#include "app/late_buzzers.h"
#include "buzzers/virtual_joysticks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestLateBuzzers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(holdJoysticks()); }
    void cleanupTestCase() { releaseJoysticks(); }

    // Through the module, a controller plugged in is team 1 and its press reaches the window's
    // thread; buzzing asked for before the module was loaded holds.
    void loaded() {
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
