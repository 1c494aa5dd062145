// A cue file as the decoder opens it: a file swapped for a named pipe while the show goes on is
// never waited on, and what is not a sound file is said in the words it always had.
#include "audio/cue_sound.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A short wave file: 0.1 s of silence, 16-bit mono at 8 kHz.
QByteArray silentWave() {
    const quint32 samples = 800;
    QByteArray bytes("RIFF");
    auto u32 = [&bytes](quint32 v) {
        for (int k = 0; k < 4; ++k)
            bytes.append(char(v >> (8 * k)));
    };
    auto u16 = [&bytes](quint16 v) {
        bytes.append(char(v));
        bytes.append(char(v >> 8));
    };
    u32(36 + samples * 2);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    bytes.append("data");
    u32(samples * 2);
    bytes.append(QByteArray(int(samples * 2), '\0'));
    return bytes;
}

} // namespace

class TestCueReader : public QObject {
    Q_OBJECT
private slots:
    // The cue's file swapped for a pipe nobody writes to, again and again while it is decoded:
    // every decoding ends at once, with a sound or "not a file", and none waits on the pipe.
    void fileSwappedForAPipe() {
        QTemporaryDir dir;
        const QString cue = dir.filePath(QStringLiteral("acerto.wav"));
        const QString wave = dir.filePath(QStringLiteral("wave"));
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        QFile file(wave);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(silentWave());
        file.close();
        QVERIFY(QFile::copy(wave, cue));
        std::atomic<bool> stop{false};
        std::atomic<int> swaps{0};
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The pipe and the wave keep names of their own, so that a decoding caught on the pipe
        // can be let go, and each is linked over the cue in turn.
        std::thread swapper([&] {
            const QByteArray cueName = QFile::encodeName(cue);
            const QByteArray next = QFile::encodeName(dir.filePath(QStringLiteral("next")));
            while (!stop) {
                for (const QString& source : {pipe, wave}) {
                    ::link(QFile::encodeName(source).constData(), next.constData());
                    std::rename(next.constData(), cueName.constData());
                }
                ++swaps;
            }
        });
        std::atomic<int> decoded{0};
        std::atomic<bool> done{false};
        QString strange; // a reason other than the file's kind, first met
        std::thread decoder([&] {
            for (int n = 0; n < 2000; ++n) {
                const CueDecoding decoding = decodeCue(cue);
                if (!decoding.sound && decoding.error != QLatin1String("not a file") &&
                    strange.isEmpty())
                    strange = decoding.error;
                ++decoded;
            }
            done = true;
        });
        // A decoding stuck on the pipe never ends: the test waits a bounded time for all.
        for (int waited = 0; !done && waited < 600; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
        swapper.join();
        if (!done) {
            const int before = decoded;
            // Let the stuck open go: a writer comes, and goes.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            decoder.join();
            QFAIL(qPrintable(
                QStringLiteral("a decoding waited on the pipe after %1 of 2000").arg(before)));
        }
        decoder.join();
        QCOMPARE(decoded.load(), 2000);
        QVERIFY(swaps > 10);
        QCOMPARE(strange, QString());
    }

    // What is not a sound file, and how the host is told.
    void notASound_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << "missing"
                                 << "not found";
        QTest::newRow("a pipe") << "pipe"
                                << "not a file";
        QTest::newRow("a folder") << "folder"
                                  << "not a file";
        QTest::newRow("a link that loops") << "loop"
                                           << "not found";
    }
    void notASound() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString cue = dir.filePath(QStringLiteral("erro.wav"));
        const QByteArray name = QFile::encodeName(cue);
        if (kind == u"pipe")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == u"folder")
            QCOMPARE(::mkdir(name.constData(), 0700), 0);
        else if (kind == u"loop")
            QCOMPARE(::symlink(name.constData(), name.constData()), 0);
        const CueDecoding decoding = decodeCue(cue);
        QVERIFY(!decoding.sound);
        QTEST(decoding.error, "error");
    }
};

QTEST_GUILESS_MAIN(TestCueReader)
#include "test_cue_reader.moc"
