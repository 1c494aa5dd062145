// The program's sound output on the real sound server (scripts/test.sh starts one with a
// null sink): a new sound cuts off the one still playing, a cue is heard to its end and the one
// it cuts off stops as it starts (the sink's monitor recorded), a default sound for a file that
// cannot be played, and a click never waits for a file that claims to be huge. What the real
// window plays is checked by recording the sink in tests/e2e/.
#include "plugins/sound/pulse_sound_output.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <climits>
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

constexpr int RecordRate = 44100;

// A wave file of tones one after another, each {Hz, seconds}: 16-bit mono at 44.1 kHz, at half
// scale, the phase carried on from one to the next.
void writeTones(const QString& path, const QList<std::pair<double, double>>& tones) {
    const auto u16 = [](QByteArray& b, quint16 v) {
        b.append(reinterpret_cast<const char*>(&v), 2);
    };
    const auto u32 = [](QByteArray& b, quint32 v) {
        b.append(reinterpret_cast<const char*>(&v), 4);
    };
    QByteArray samples;
    double phase = 0;
    for (const auto& [hz, seconds] : tones)
        for (int i = 0; i < int(std::lround(seconds * RecordRate)); ++i) {
            u16(samples, quint16(qint16(16384 * std::sin(phase))));
            phase += 2 * M_PI * hz / RecordRate;
        }
    QByteArray wave = "RIFF";
    u32(wave, quint32(36 + samples.size()));
    wave += "WAVEfmt ";
    u32(wave, 16);
    u16(wave, 1);
    u16(wave, 1);
    u32(wave, RecordRate);
    u32(wave, RecordRate * 2);
    u16(wave, 2);
    u16(wave, 16);
    wave += "data";
    u32(wave, quint32(samples.size()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wave + samples);
}

void writeTone(const QString& path, double hz, double seconds) {
    writeTones(path, {{hz, seconds}});
}

// The sink's monitor, recorded by parec as it plays (the sink the tests' server plays into).
class MonitorRecording {
public:
    MonitorRecording() {
        const QString sink = qEnvironmentVariable("PULSE_SINK");
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("-d"),
                       sink.isEmpty() ? QStringLiteral("@DEFAULT_MONITOR@")
                                      : sink + QStringLiteral(".monitor"),
                       QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                       QStringLiteral("--rate=%1").arg(RecordRate), QStringLiteral("--channels=1"),
                       QStringLiteral("--latency-msec=10")});
    }
    ~MonitorRecording() {
        m_parec.kill();
        m_parec.waitForFinished();
    }
    bool started() { return m_parec.waitForStarted(); }
    // The samples recorded so far.
    const QByteArray& bytes() {
        m_parec.waitForReadyRead(0);
        m_bytes += m_parec.readAllStandardOutput();
        return m_bytes;
    }

private:
    QProcess m_parec;
    QByteArray m_bytes;
};

// What a stretch of recording sounds like, 10 ms at a time: its pitch in Hz (from the zero
// crossings), or 0 where any millisecond of it is silent (a cue's first or last moments).
QList<int> pitches(const QByteArray& bytes, qsizetype from) {
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    constexpr int Window = RecordRate / 100, Millisecond = RecordRate / 1000;
    QList<int> out;
    for (qsizetype at = from; at + Window <= count; at += Window) {
        int quietest = INT_MAX, crossings = 0;
        for (qsizetype ms = at; ms + Millisecond <= at + Window; ms += Millisecond) {
            int loudest = 0;
            for (qsizetype i = ms; i < ms + Millisecond; ++i)
                loudest = std::max(loudest, std::abs(int(samples[i])));
            quietest = std::min(quietest, loudest);
        }
        for (qsizetype i = at + 1; i < at + Window; ++i)
            if ((samples[i - 1] < 0) != (samples[i] < 0))
                ++crossings;
        out << (quietest < 1000 ? 0 : crossings * 50);
    }
    return out;
}

bool isPitch(int heard, int hz) {
    return std::abs(heard - hz) <= hz / 10;
}

// The number of windows of the pitch given (within 10 %: the server may resample).
int windowsOf(const QList<int>& heard, int hz) {
    return int(std::count_if(heard.begin(), heard.end(), [&](int h) { return isPitch(h, hz); }));
}

// Where the pitch given is first heard for 30 ms on end (a window where one sound gives way to
// another may count for either), or -1.
int onsetOf(const QList<int>& heard, int hz) {
    for (qsizetype i = 0; i + 2 < heard.size(); ++i)
        if (isPitch(heard[i], hz) && isPitch(heard[i + 1], hz) && isPitch(heard[i + 2], hz))
            return int(i);
    return -1;
}

// A cue as the recording has it, to the sample: where its sound begins and ends (louder than
// the silence around it), and how long the marker tone at each end lasts (a pitch well above
// the cue's own, told by the gaps between its zero crossings).
struct HeardCue {
    double lengthMs = 0, startMarkerMs = 0, endMarkerMs = 0;
};
HeardCue heardCue(const QByteArray& bytes, qsizetype from, double markerHz, double bodyHz) {
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    constexpr int Loud = 1000;
    qsizetype begin = from;
    while (begin < count && std::abs(int(samples[begin])) < Loud)
        ++begin;
    qsizetype end = count - 1;
    while (end > begin && std::abs(int(samples[end])) < Loud)
        --end;
    HeardCue heard;
    if (begin >= end)
        return heard;
    QList<qsizetype> crossings{begin};
    for (qsizetype i = begin + 1; i <= end; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            crossings << i;
    crossings << end;
    // Half a period of each pitch, in samples: a gap nearer the cue's own ends the marker.
    const double gap = RecordRate / 2.0 * (1 / markerHz + 1 / bodyHz) / 2;
    qsizetype markerEnd = begin, markerBegin = end;
    for (qsizetype i = 1; i < crossings.size() && crossings[i] - crossings[i - 1] < gap; ++i)
        markerEnd = crossings[i];
    for (qsizetype i = crossings.size() - 2; i >= 0 && crossings[i + 1] - crossings[i] < gap; --i)
        markerBegin = crossings[i];
    const auto ms = [](qsizetype samples) { return double(samples) * 1000 / RecordRate; };
    heard.lengthMs = ms(end + 1 - begin);
    heard.startMarkerMs = ms(markerEnd - begin);
    heard.endMarkerMs = ms(end + 1 - markerBegin);
    return heard;
}

} // namespace

class TestSoundOutput : public QObject {
    Q_OBJECT
private slots:
    void newSoundCutsTheOldOff() {
        const QString folder = QStringLiteral(ZENDRILO_SOURCE_DIR "/content/");
        const QString right = folder + QStringLiteral("acerto.wav");
        const QString letter = folder + QStringLiteral("letra.wav");
        PulseSoundOutput output;
        output.start();
        if (!output.waitUntilOpen(5000))
            QFAIL("the sound server cannot play the cues");
        output.preload({right, letter});
        QVERIFY(output.waitUntilDecoded(5000));

        output.playFile(right);
        QVERIFY(output.isPlaying());
        QTest::qWait(100); // the right cue lasts 0.7 s
        output.playFile(letter);
        QVERIFY(output.isPlaying());
        // The letter cue (0.3 s) ends on its own, and the right cue does not come back.
        QTRY_VERIFY_WITH_TIMEOUT(!output.isPlaying(), 3000);
        QTest::qWait(300);
        QVERIFY(!output.isPlaying());
    }

    void cueHeardAsPlayed_data() {
        QTest::addColumn<int>("cutAfterMs"); // 0: the first cue plays alone
        QTest::newRow("a cue alone, heard to its end") << 0;
        QTest::newRow("a cue cut off by the next") << 150;
    }
    // A 0.4 s cue of 1000 Hz with 10 ms of 3000 Hz at each end, and, when it is cut off, a 0.3 s
    // tone of 1500 Hz: the sink plays the cue whole, from its very first sample (a stream started
    // where the server has already mixed ahead loses its first moments) to its very end (a stream
    // stopped between cues must not take the end with it), and the one cut off stops as the new
    // one starts, rather than play on while the new one waits behind what was queued of it.
    void cueHeardAsPlayed() {
        QFETCH(int, cutAfterMs);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.wav"));
        const QString second = dir.filePath(QStringLiteral("second.wav"));
        writeTones(first, {{3000, 0.01}, {1000, 0.38}, {3000, 0.01}});
        writeTone(second, 1500, 0.3);
        PulseSoundOutput output;
        output.start();
        QVERIFY(output.waitUntilOpen(5000));
        output.preload({first, second});
        QVERIFY(output.waitUntilDecoded(5000));
        MonitorRecording recording;
        QVERIFY(recording.started());
        // A new recording may miss its first moments: the second tone is played until it is heard,
        // and the cues measured come after the recording has it all and the silence after it.
        const auto warm = [&] {
            const QList<int> heard = pitches(recording.bytes(), 0);
            int last = -1;
            for (qsizetype i = 0; i < heard.size(); ++i)
                if (heard[i] > 0)
                    last = int(i);
            return windowsOf(heard, 1500) > 0 && heard.size() - last > 10;
        };
        for (int i = 0; i < 20 && !warm(); ++i) {
            if (windowsOf(pitches(recording.bytes(), 0), 1500) == 0)
                output.playFile(second);
            QTest::qWait(500);
        }
        QVERIFY2(warm(), "the recording hears nothing");
        const qsizetype from = recording.bytes().size() / 2;

        QElapsedTimer sinceFirst;
        output.playFile(first);
        sinceFirst.start();
        qint64 cutAt = 0;
        if (cutAfterMs > 0) {
            QTest::qWait(cutAfterMs);
            cutAt = sinceFirst.elapsed();
            output.playFile(second);
        }
        QTest::qWait(1200);
        const QList<int> heard = pitches(recording.bytes(), from);
        const int firstAt = onsetOf(heard, 1000), secondAt = onsetOf(heard, 1500);
        const int firstWindows = windowsOf(heard, 1000), secondWindows = windowsOf(heard, 1500);
        QStringList shown;
        for (int hz : heard)
            shown << QString::number(hz);
        const QByteArray what = shown.join(QLatin1Char(' ')).toLatin1();
        QVERIFY2(firstAt >= 0, what.constData());
        // Within 2 ms at each end (a sample or two of a marker may be quieter than the silence's
        // threshold).
        const HeardCue cue = heardCue(recording.bytes(), from, 3000, 1000);
        const QByteArray measured = QStringLiteral("heard %1 ms; markers %2 ms and %3 ms")
                                        .arg(cue.lengthMs, 0, 'f', 1)
                                        .arg(cue.startMarkerMs, 0, 'f', 1)
                                        .arg(cue.endMarkerMs, 0, 'f', 1)
                                        .toLatin1();
        qInfo("%s", measured.constData());
        QVERIFY2(std::abs(cue.startMarkerMs - 10) <= 2, measured.constData());
        if (cutAfterMs == 0) {
            QVERIFY2(firstWindows >= 37, what.constData()); // of 40, 2 of them the markers
            QCOMPARE(onsetOf(heard, 1500), -1);
            QVERIFY2(std::abs(cue.endMarkerMs - 10) <= 2, measured.constData());
            QVERIFY2(std::abs(cue.lengthMs - 400) <= 2.5, measured.constData());
            return;
        }
        // Of 30: the window where the first gives way to the second counts for neither.
        QVERIFY2(secondWindows >= 28 && secondAt > firstAt, what.constData());
        // Nothing of the first after the second began, and the first lasted as long as the host
        // let it (and a little more for the sink to take the second): not the reserve it had
        // queued.
        QVERIFY2(windowsOf(heard.mid(secondAt), 1000) == 0, what.constData());
        QVERIFY2(secondAt - firstAt <= cutAt / 10 + 6, what.constData());
    }

    // A file that cannot be played is heard as the default sound through the same device.
    void missingFileSoundsTheDefault() {
        PulseSoundOutput output;
        output.start();
        QVERIFY(output.waitUntilOpen(5000));
        QVERIFY(output.waitUntilDecoded(5000));
        output.playFile(QStringLiteral("/nonexistent/acerto.wav"));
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
    // A cue file replaced by one whose header claims 1 GiB: the playFile() of the click returns
    // within 16 ms and plays the version before while the new one decodes; once it is
    // decoded, the next playFile() plays it.
    void lyingHeaderLeavesTheClickFree() {
        QFETCH(int, tag);
        QFETCH(int, bits);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QTemporaryDir dir;
        const QString cue = dir.filePath(QStringLiteral("acerto.wav"));
        QVERIFY(QFile::copy(QStringLiteral(ZENDRILO_SOURCE_DIR "/content/letra.wav"), cue));
        PulseSoundOutput output;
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
        output.playFile(cue);
        const double cpu = threadCpuMs() - cpuBefore;
        const qint64 ms = click.elapsed();
        qInfo("playFile(): %.2f ms on a processor, %lld ms in all", cpu, ms);
        QVERIFY2(cpu <= 16, qPrintable(QStringLiteral("playFile() was busy %1 ms").arg(cpu)));
        QVERIFY2(ms <= 100, qPrintable(QStringLiteral("playFile() took %1 ms").arg(ms)));
        QVERIFY(output.isPlaying());
        QVERIFY(output.waitUntilDecoded(20000));
        output.playFile(cue);
        // The lie plays its tone and then silence, up to the caps: still playing after the
        // quarter second that the old cue (letra.wav, 0.3 s) would have lasted.
        QTest::qWait(600);
        QVERIFY(output.isPlaying());
    }
};

QTEST_MAIN(TestSoundOutput)
#include "test_sound_output.moc"
