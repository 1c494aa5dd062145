// The program's sound output on the real sound server (scripts/test.sh starts one with a
// null sink): a new sound cuts off the one still playing, a default sound for a file that
// cannot be played, and a click never waits for a file that claims to be huge. What is heard is
// checked by recording the sink in tests/e2e/.
#include "app/sound_output.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <ctime>

namespace {

// The calling thread's time on a processor, in milliseconds.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A wave file whose header claims dataBytes of samples in the format given, holding a
// quarter second of tone and then nothing (a sparse file as large as it claims).
void writeLyingWave(const QString& path, int tag, int bits, int rate, int channels,
                    qint64 dataBytes) {
    QByteArray fmt;
    const auto u16 = [](QByteArray& b, quint16 v) {
        b.append(reinterpret_cast<const char*>(&v), 2);
    };
    const auto u32 = [](QByteArray& b, quint32 v) {
        b.append(reinterpret_cast<const char*>(&v), 4);
    };
    const int align = bits / 8 * channels;
    u16(fmt, quint16(tag));
    u16(fmt, quint16(channels));
    u32(fmt, quint32(rate));
    u32(fmt, quint32(rate * align));
    u16(fmt, quint16(align));
    u16(fmt, quint16(bits));
    QByteArray head = "RIFF";
    u32(head, quint32(4 + 8 + fmt.size() + 8 + dataBytes));
    head += "WAVEfmt ";
    u32(head, quint32(fmt.size()));
    head += fmt + "data";
    u32(head, quint32(dataBytes));
    QByteArray tone;
    for (int i = 0; i < rate / 4; ++i) {
        const double s = 0.5 * std::sin(2 * M_PI * 1000 * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (tag == 3 && bits == 64) {
                const double v = s;
                tone.append(reinterpret_cast<const char*>(&v), 8);
            } else if (tag == 3) {
                const float v = float(s);
                tone.append(reinterpret_cast<const char*>(&v), 4);
            } else if (bits == 8) {
                tone.append(char(quint8(128 + s * 127)));
            } else {
                const qint32 v = qint32(s * ((1u << (bits - 1)) - 1));
                tone.append(reinterpret_cast<const char*>(&v), bits / 8);
            }
        }
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(head + tone);
    QVERIFY(file.resize(head.size() + dataBytes));
}

} // namespace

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
        output.preload({right, letter});
        QVERIFY(output.waitUntilDecoded(5000));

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

    // A file that cannot be played is heard as the default sound through the same device.
    void missingFileSoundsTheDefault() {
        SdlSoundOutput output;
        output.start();
        QVERIFY(output.waitUntilOpen(5000));
        QVERIFY(output.waitUntilDecoded(5000));
        output.play(QStringLiteral("/nonexistent/acerto.wav"));
        QVERIFY(output.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 3000);
    }

    void lyingHeaderLeavesTheClickFree_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("8 bit, 8 kHz, mono") << 1 << 8 << 8000 << 1;
        QTest::newRow("16 bit, 44.1 kHz, stereo") << 1 << 16 << 44100 << 2;
        QTest::newRow("24 bit, 96 kHz, 4 channels") << 1 << 24 << 96000 << 4;
        QTest::newRow("32 bit, 192 kHz, 6 channels") << 1 << 32 << 192000 << 6;
        QTest::newRow("float 32, 384 kHz, 8 channels") << 3 << 32 << 384000 << 8;
        QTest::newRow("float 64, 384 kHz, 8 channels") << 3 << 64 << 384000 << 8;
    }
    // A cue file replaced by one whose header claims 1 GiB: the play() of the click returns
    // within 16 ms and plays the version before while the new one decodes; once it is
    // decoded, the next play() plays it.
    void lyingHeaderLeavesTheClickFree() {
        QFETCH(int, tag);
        QFETCH(int, bits);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QTemporaryDir dir;
        const QString cue = dir.filePath(QStringLiteral("acerto.wav"));
        QVERIFY(QFile::copy(QStringLiteral(ZENDRILO_SOURCE_DIR "/content/letra.wav"), cue));
        SdlSoundOutput output;
        output.start();
        QVERIFY(output.waitUntilOpen(5000));
        output.preload({cue});
        QVERIFY(output.waitUntilDecoded(5000));

        QVERIFY(QFile::remove(cue));
        writeLyingWave(cue, tag, bits, rate, channels, qint64(1) << 30);
        // The window's thread busy at most 16 ms; and not waiting either (a loaded machine may
        // keep it from a processor for a while, but the decoding of 1 GiB took seconds).
        QElapsedTimer click;
        click.start();
        const double cpuBefore = threadCpuMs();
        output.play(cue);
        const double cpu = threadCpuMs() - cpuBefore;
        const qint64 ms = click.elapsed();
        qInfo("play(): %.2f ms on a processor, %lld ms in all", cpu, ms);
        QVERIFY2(cpu <= 16, qPrintable(QStringLiteral("play() was busy %1 ms").arg(cpu)));
        QVERIFY2(ms <= 100, qPrintable(QStringLiteral("play() took %1 ms").arg(ms)));
        QVERIFY(output.isPlaying());
        QVERIFY(output.waitUntilDecoded(20000));
        output.play(cue);
        // The lie plays its tone and then silence, up to the caps: still playing after the
        // quarter second that the old cue (letra.wav, 0.3 s) would have lasted.
        QTest::qWait(600);
        QVERIFY(output.isPlaying());
    }
};

QTEST_MAIN(TestSoundOutput)
#include "test_sound_output.moc"
