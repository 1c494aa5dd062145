// The program's sound output on the real sound server (scripts/test.sh starts one with a
// null sink): a new sound cuts off the one still playing.
#include "app/qt_sound_output.h"

#include <QSoundEffect>
#include <QTest>

class TestSoundOutput : public QObject {
    Q_OBJECT
private slots:
    void newSoundCutsTheOldOff() {
        const QString folder = QStringLiteral(ZENDRILO_SOURCE_DIR "/content/");
        const QString right = folder + QStringLiteral("acerto.wav");
        const QString letter = folder + QStringLiteral("letra.wav");
        QtSoundOutput output;
        output.preload({right, letter});
        QSoundEffect probe;
        probe.setSource(QUrl::fromLocalFile(right));
        QTRY_VERIFY_WITH_TIMEOUT(probe.status() != QSoundEffect::Loading, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(probe.status() != QSoundEffect::Null, 5000);
        if (probe.status() != QSoundEffect::Ready)
            QFAIL("the sound server cannot play the cues");

        output.play(right);
        QTRY_VERIFY_WITH_TIMEOUT(output.isPlaying(right), 3000);
        QTest::qWait(100); // the right cue lasts 0.7 s
        output.play(letter);
        QVERIFY(!output.isPlaying(right));
        QTRY_VERIFY_WITH_TIMEOUT(output.isPlaying(letter), 3000);
        // The letter cue ends on its own; the right cue does not come back.
        QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(letter), 3000);
        QVERIFY(!output.isPlaying(right));
    }
};

QTEST_MAIN(TestSoundOutput)
#include "test_sound_output.moc"
