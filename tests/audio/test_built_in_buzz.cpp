// The program's own buzz, as a listener (and the recordings' pitch counter) takes it.
#include "audio/built_in_buzz.h"

#include <QTest>
#include <cmath>
#include <numbers>

namespace {

// The share of the samples' energy at that frequency (Goertzel over the whole sound).
double shareAt(const CueSound& sound, double frequency) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / sound.rate);
    double s1 = 0, s2 = 0, energy = 0;
    for (const float sample : sound.samples) {
        const double s0 = sample + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += double(sample) * sample;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2 * power / (energy * double(sound.samples.size()));
}

} // namespace

class TestBuiltInBuzz : public QObject {
    Q_OBJECT
private slots:
    void heard() {
        const CueSound buzz = builtInBuzz();
        QCOMPARE(buzz.channels, 1);
        QCOMPARE(buzz.rate, 44100);
        QVERIFY(std::abs(buzz.seconds() - 0.4) < 0.001);
        // Loud as a cue, never clipped.
        QVERIFY(buzz.peak() > 0.4f && buzz.peak() <= 0.5f);
        // Heard as its pitch: most of the energy there, little an octave off.
        QVERIFY2(shareAt(buzz, 220) > 0.6, qPrintable(QString::number(shareAt(buzz, 220))));
        QVERIFY(shareAt(buzz, 440) < 0.05);
        QVERIFY(shareAt(buzz, 110) < 0.05);
        // No click at either end.
        QVERIFY(std::abs(buzz.samples.front()) < 0.01f);
        QVERIFY(std::abs(buzz.samples.back()) < 0.01f);
    }
};

QTEST_APPLESS_MAIN(TestBuiltInBuzz)
#include "test_built_in_buzz.moc"
