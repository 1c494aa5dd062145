// The program's sound output on the real sound server (scripts/test.sh starts one with a
// null sink): a new sound cuts off the one still playing. What is heard is checked by recording
// the sink in tests/e2e/test_sound.sh.
#include "app/sound_output.h"

#include <QTest>

class TestSoundOutput : public QObject {
    Q_OBJECT
private slots:
    void newSoundCutsTheOldOff() {
        const QString folder = QStringLiteral(ZENDRILO_SOURCE_DIR "/content/");
        const QString right = folder + QStringLiteral("acerto.wav");
        const QString letter = folder + QStringLiteral("letra.wav");
        SdlSoundOutput output;
        output.start();
        if (!output.waitUntilOpen(5000))
            QFAIL("the sound server cannot play the cues");

        output.play(right);
        QVERIFY(output.isPlaying());
        QTest::qWait(100); // the right cue lasts 0.7 s
        output.play(letter);
        QVERIFY(output.isPlaying());
        // The letter cue (0.3 s) ends on its own, and the right cue does not come back.
        QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 3000);
        QTest::qWait(300);
        QVERIFY(!output.isPlaying());
    }
};

QTEST_MAIN(TestSoundOutput)
#include "test_sound_output.moc"
