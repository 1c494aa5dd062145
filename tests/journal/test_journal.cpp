// The contest's journal on its own, without a window: what is taken up after a crash, from
// whole, torn, damaged and strange files, and a state folder that cannot be written.
#include "journal/journal.h"
#include "journal/journal_format.h"
#include "journal/journal_location.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Fingerprint = QByteArrayLiteral("banks: 4f1c 09aa 7e21 c3d0");

// A state as the contest would give it: its scores, then a few KiB of the rest.
QByteArray state(int n, int size = 3000) {
    QByteArray bytes = QStringLiteral("Tarvo %1, Quenda 0, Melko 30, Oxbrin 0;").arg(n).toUtf8();
    while (bytes.size() < size)
        bytes.append(char('a' + (bytes.size() * 7 + n) % 26));
    return bytes;
}

// The n of each state of a history, "1 2 3", with the one on show in brackets: "1 [2] 3".
QString shown(const JournalHistory& history) {
    QStringList parts;
    for (int k = 0; k < int(history.states().size()); ++k) {
        const QByteArray& s = history.states()[std::size_t(k)];
        const QString n = QString::fromUtf8(s.mid(6, s.indexOf(',') - 6));
        parts << (k == history.current() ? u'[' + n + u']' : n);
    }
    return parts.join(u' ');
}

// How the states reach the journal: as bytes, or as makers that its own thread runs.
enum class Handed { AsBytes, AsMakers };

// Makers that ran on the caller's thread instead of the journal's.
std::atomic<int> madeByTheCaller{0};

// Plays a script into a journal: "s3" a step to state 3, "u" and "r" an undo and a redo that
// leave the kept state as it is, "u3"/"r3" ones that give state 3, "p3" a page change to
// state 3, "e" the normal end.
void play(Journal& journal, const QString& script, Handed handed = Handed::AsBytes) {
    const auto append = [&](JournalKind kind, const QByteArray& s) {
        if (handed == Handed::AsBytes) {
            journal.append(kind, s);
            return;
        }
        journal.append(kind, [s, caller = std::this_thread::get_id()] {
            if (std::this_thread::get_id() == caller)
                ++madeByTheCaller;
            return s;
        });
    };
    for (const QString& token : script.split(u' ', Qt::SkipEmptyParts)) {
        const QByteArray s = token.size() > 1 ? state(token.mid(1).toInt()) : QByteArray();
        switch (token[0].unicode()) {
        case 's':
            append(JournalKind::Step, s);
            break;
        case 'u':
            append(JournalKind::Undo, s);
            break;
        case 'r':
            append(JournalKind::Redo, s);
            break;
        case 'p':
            append(JournalKind::Page, s);
            break;
        case 'e':
            journal.endNormally();
            break;
        }
    }
}

void writeJournal(const QString& path, const QString& script,
                  const QByteArray& fingerprint = Fingerprint, Handed handed = Handed::AsBytes) {
    Journal journal(path, fingerprint);
    play(journal, script, handed);
    QVERIFY(journal.waitUntilWritten(10000));
    QVERIFY2(!journal.failed(), qPrintable(journal.failure()));
}

// Writes the row's script and reads it back: the whole states, the one on show, the end.
void checkWriteAndReadBack(Handed handed) {
    QFETCH(QString, script);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.journal"));
    writeJournal(path, script, Fingerprint, handed);
    const JournalReading reading = readJournal(path);
    QVERIFY(reading.found);
    QCOMPARE(reading.problem, QString());
    QCOMPARE(reading.fingerprint, Fingerprint);
    QTEST(shown(reading.history), "history");
    QTEST(reading.endedNormally, "ended");
    QCOMPARE(reading.records, int(script.split(u' ', Qt::SkipEmptyParts).size()));
    // Whole states, byte for byte.
    if (!reading.history.isEmpty()) {
        const QString last = shown(reading.history).section(u'[', 1).section(u']', 0, 0);
        QCOMPARE(reading.history.currentState(), state(last.toInt()));
    }
}

// Where each record starts in a journal's bytes, and the header's end.
QList<qsizetype> recordStarts(const QByteArray& bytes) {
    const auto u32 = [&](qsizetype at) {
        quint32 v;
        std::memcpy(&v, bytes.constData() + at, 4);
        return qsizetype(v);
    };
    QList<qsizetype> starts;
    qsizetype at = journal_format::MagicSize + 8 + u32(journal_format::MagicSize + 4) + 4;
    while (at + journal_format::RecordHeaderSize <= bytes.size()) {
        starts << at;
        at += journal_format::RecordHeaderSize + u32(at);
    }
    return starts;
}

bool isOneLine(const QString& text) {
    return text.startsWith(QStringLiteral("Zendrilo: ")) && !text.contains(u'\n');
}

// An environment variable set for one test, and put back after it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// A folder where nothing more can be written: a small tmpfs filled to the last byte where the
// test may mount one (as root, where modes stop nothing), else a folder made read-only.
class FullFolder {
public:
    explicit FullFolder(const QString& path, qint64 bytes = 64 * 1024, bool fill = true)
        : m_path(path) {
        QDir().mkpath(path);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0,
                                        options.constData()) == 0) {
            m_mounted = true;
            if (fill) {
                QFile filler(path + QStringLiteral("/filler"));
                if (filler.open(QIODevice::WriteOnly)) {
                    const QByteArray block(4096, 'x');
                    while (filler.write(block) == block.size() && filler.flush()) {
                    }
                }
            }
        } else if (fill) {
            ::chmod(QFile::encodeName(path).constData(), 0500);
        }
    }
    ~FullFolder() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        else
            ::chmod(QFile::encodeName(m_path).constData(), 0700);
    }
    bool mounted() const { return m_mounted; }
    // Root writes into a read-only folder all the same.
    bool refusesWrites() const { return m_mounted || ::geteuid() != 0; }

private:
    QString m_path;
    bool m_mounted = false;
};

// A disk that stops answering, as a hung network share or a failing stick does: an ext4 file
// system on a loop device, frozen (writes to it wait until it is thawed). Root only.
class FrozenDisk {
public:
    explicit FrozenDisk(const QString& folder) : m_mount(folder + QStringLiteral("/disk")) {
        if (::geteuid() != 0)
            return;
        const QString image = folder + QStringLiteral("/disk.img");
        QDir().mkpath(m_mount);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(16 << 20))
            return;
        file.close();
        if (QProcess::execute(QStringLiteral("mkfs.ext4"), {"-q", "-F", image}) != 0 ||
            QProcess::execute(QStringLiteral("mount"), {"-o", "loop", image, m_mount}) != 0)
            return;
        m_mounted = true;
    }
    ~FrozenDisk() {
        thaw();
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {"-l", m_mount});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_mount; }
    bool freeze() {
        m_fd = ::open(QFile::encodeName(m_mount).constData(), O_RDONLY | O_DIRECTORY);
        m_frozen = m_fd >= 0 && ::ioctl(m_fd, FIFREEZE, 0) == 0;
        // Should the test hang for good, the disk thaws anyway, so that nothing else on the
        // machine waits on it.
        std::thread([mount = QFile::encodeName(m_mount)] {
            std::this_thread::sleep_for(std::chrono::seconds(30));
            const int fd = ::open(mount.constData(), O_RDONLY | O_DIRECTORY);
            if (fd >= 0) {
                ::ioctl(fd, FITHAW, 0);
                ::close(fd);
            }
        }).detach();
        return m_frozen;
    }
    void thaw() {
        if (m_frozen)
            ::ioctl(m_fd, FITHAW, 0);
        m_frozen = false;
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    QString m_mount;
    bool m_mounted = false;
    bool m_frozen = false;
    int m_fd = -1;
};

} // namespace

class TestJournal : public QObject {
    Q_OBJECT
private slots:
    // As root, the file systems this test mounts (a full one, a frozen one) are its own: in a
    // mount namespace of its own they go with it, however it ends, and nothing else on the
    // machine sees them.
    void initTestCase() {
        if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0)
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    }

    void folderFollowsTheStateHome_data() {
        QTest::addColumn<QString>("stateHome");
        QTest::addColumn<QString>("folder");
        QTest::newRow("set") << "/srv/state"
                             << "/srv/state/zendrilo";
        QTest::newRow("set with a trailing slash") << "/srv/state/"
                                                   << "/srv/state/zendrilo";
        QTest::newRow("unset") << QString() << "/home/host/.local/state/zendrilo";
        QTest::newRow("empty") << ""
                               << "/home/host/.local/state/zendrilo";
        QTest::newRow("relative") << "state"
                                  << "/home/host/.local/state/zendrilo";
    }
    void folderFollowsTheStateHome() {
        QFETCH(QString, stateHome);
        QTEST(journalFolder(stateHome, QStringLiteral("/home/host")), "folder");
    }

    // The folders made where missing are the user's alone, and the contest folder gets nothing.
    void foldersMadePrivate() {
        QTemporaryDir dir;
        const QString contest = dir.filePath(QStringLiteral("contest"));
        QVERIFY(QDir().mkpath(contest));
        const ScopedEnv env("XDG_STATE_HOME", QFile::encodeName(dir.filePath("home/state")));
        const QString path = journalPath(contest);
        QCOMPARE(QFileInfo(path).absolutePath(),
                 dir.filePath(QStringLiteral("home/state/zendrilo")));
        writeJournal(path, QStringLiteral("s1"));
        for (const char* folder : {"home", "home/state", "home/state/zendrilo"}) {
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(dir.filePath(folder)).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, 0700u);
        }
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QDir(contest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void fileNames_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("readable");
        QTest::newRow("plain") << "/home/host/quiz/2026"
                               << "home-host-quiz-2026-";
        QTest::newRow("spaces and accents") << "/home/host/Concurso São João"
                                            << "home-host-Concurso-Sao-Joao-";
        QTest::newRow("root") << "/"
                              << "";
        QTest::newRow("dots") << "/home/host/..hidden/a.b"
                              << "hidden-a.b-";
        QTest::newRow("not Latin") << "/home/host/викторина"
                                   << "home-host-";
        QTest::newRow("very long") << "/home/" + QString(5000, u'x') + "/end"
                                   << "xxx-end-";
    }
    void fileNames() {
        QFETCH(QString, folder);
        QFETCH(QString, readable);
        const QString name = journalFileName(folder);
        QVERIFY2(name.size() <= 100, qPrintable(name));
        QVERIFY2(name.endsWith(QStringLiteral(".journal")), qPrintable(name));
        QVERIFY2(!name.startsWith(u'.') && !name.startsWith(u'-') && !name.contains(u'/'),
                 qPrintable(name));
        QVERIFY2(readable.isEmpty() ? name.size() == 16 + 8 : name.contains(readable),
                 qPrintable(name));
        // The name can be made on disk as it is.
        QTemporaryDir dir;
        writeAll(dir.filePath(name), "x");
        QVERIFY(QFileInfo(dir.filePath(name)).isFile());
    }

    // Folders whose slugs are alike keep journals of their own; one folder reached through a
    // link keeps one.
    void oneJournalPerFolder() {
        const QStringList folders{"/a b",       "/a-b",        "/a_b",       "/a/b",
                                  "/A b",       "/a b/",       "/á b",       "/a  b",
                                  "/quiz/2026", "/quiz/2026x", "/quiz/2O26", "/quiz/2026 "};
        QSet<QString> names;
        for (const QString& folder : folders)
            names.insert(journalFileName(folder));
        QCOMPARE(names.size(), folders.size());

        QTemporaryDir dir;
        const QString contest = dir.filePath(QStringLiteral("contest"));
        QVERIFY(QDir().mkpath(contest));
        QVERIFY(QFile::link(contest, dir.filePath(QStringLiteral("link"))));
        QCOMPARE(journalPath(dir.filePath(QStringLiteral("link"))), journalPath(contest));
        QCOMPARE(journalPath(dir.filePath(QStringLiteral("contest/../contest"))),
                 journalPath(contest));
        QVERIFY(journalPath(contest) != journalPath(dir.path()));
    }

    // The bytes on disk stay what an earlier Zendrilo wrote and a later one will read: the
    // layout and CRC-32C (its check value, and a long input that takes the 8-byte steps).
    void formatIsPinned() {
        QCOMPARE(journal_format::crc32c("123456789", 9), 0xE3069283u);
        QByteArray big(1000, Qt::Uninitialized);
        for (int i = 0; i < big.size(); ++i)
            big[i] = char((i * 7 + 3) & 255);
        QCOMPARE(journal_format::crc32c(big.constData(), big.size()), 0xDD2EDFF7u);
        QCOMPARE(
            (journal_format::header("banks") +
             journal_format::record(JournalKind::Step, "Tarvo 10, Quenda 0, Melko 30, Oxbrin 0") +
             journal_format::record(JournalKind::NormalEnd, {}))
                .toHex(),
            QByteArray("5a4e444a524e4c0a010000000500000062616e6b737e202d1326000000eb30bbe5"
                       "01546172766f2031302c205175656e646120302c204d656c6b6f2033302c204f78"
                       "6272696e203000000000f0b91d3105"));
    }

    void writeAndReadBack_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("history");
        QTest::addColumn<bool>("ended");
        QTest::newRow("nothing yet") << ""
                                     << "" << false;
        QTest::newRow("the first page") << "p0"
                                        << "[0]" << false;
        QTest::newRow("steps") << "p0 s1 s2 s3"
                               << "0 1 2 [3]" << false;
        QTest::newRow("undo") << "p0 s1 s2 s3 u u"
                              << "0 [1] 2 3" << false;
        QTest::newRow("undo past the first") << "p0 s1 u u u"
                                             << "[0] 1" << false;
        QTest::newRow("undo and redo") << "p0 s1 s2 u u r"
                                       << "0 [1] 2" << false;
        QTest::newRow("redo past the last") << "p0 s1 u r r r"
                                            << "0 [1]" << false;
        QTest::newRow("a step after an undo drops the redo") << "p0 s1 s2 s3 u u s4"
                                                             << "0 1 [4]" << false;
        QTest::newRow("a page change takes the place of the state on show") << "p0 s1 s2 p7"
                                                                            << "0 1 [7]" << false;
        QTest::newRow("a page change after an undo keeps the redo") << "p0 s1 s2 u p8"
                                                                    << "0 [8] 2" << false;
        QTest::newRow("an undo giving its state") << "p0 s1 s2 u5"
                                                  << "0 [5] 2" << false;
        QTest::newRow("a redo giving its state") << "p0 s1 s2 u u r6"
                                                 << "0 [6] 2" << false;
        QTest::newRow("normal end") << "p0 s1 s2 e"
                                    << "0 1 [2]" << true;
        QTest::newRow("a step after the end") << "p0 s1 e s2"
                                              << "0 1 [2]" << false;
    }
    void writeAndReadBack() { checkWriteAndReadBack(Handed::AsBytes); }
    // The same with states made by the journal's own thread, as the window hands them over.
    void madeByTheJournal_data() { writeAndReadBack_data(); }
    void madeByTheJournal() {
        madeByTheCaller = 0;
        checkWriteAndReadBack(Handed::AsMakers);
        QCOMPARE(madeByTheCaller.load(), 0);
    }

    // A power cut in the middle of the last record, at every byte: the record before it is
    // taken up, with one line for stderr; cut where a record ends, nothing is said.
    void tornAtEveryByte_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<bool>("wholeEnded");
        QTest::newRow("a step") << "s1 s2 s3"
                                << "1 [2]"
                                << "1 2 [3]" << false;
        QTest::newRow("the normal end") << "s1 s2 e"
                                        << "1 [2]"
                                        << "1 [2]" << true;
        QTest::newRow("an undo") << "s1 s2 u1"
                                 << "1 [2]"
                                 << "[1] 2" << false;
    }
    void tornAtEveryByte() {
        QFETCH(QString, script);
        QFETCH(QString, before);
        QFETCH(QString, whole);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.journal"));
        writeJournal(path, script);
        const QByteArray bytes = readAll(path);
        const qsizetype last = recordStarts(bytes).last();
        const QString torn = dir.filePath(QStringLiteral("torn.journal"));
        for (qsizetype cut = last; cut <= bytes.size(); ++cut) {
            writeAll(torn, bytes.left(cut));
            const JournalReading reading = readJournal(torn);
            const QByteArray where = "cut at " + QByteArray::number(cut) + " of " +
                                     QByteArray::number(bytes.size()) + ": " +
                                     reading.problem.toUtf8();
            const bool cutInside = cut > last && cut < bytes.size();
            QVERIFY2(shown(reading.history) == (cut == bytes.size() ? whole : before),
                     where.constData());
            QVERIFY2(reading.records == (cut == bytes.size() ? 3 : 2), where.constData());
            QVERIFY2(cutInside ? isOneLine(reading.problem) : reading.problem.isEmpty(),
                     where.constData());
            QFETCH(bool, wholeEnded);
            QVERIFY2(reading.endedNormally == (cut == bytes.size() && wholeEnded),
                     where.constData());
            QCOMPARE(reading.fingerprint, Fingerprint);
        }
    }

    // Bytes changed on disk. Read strictly, the records before the damage are taken up; read
    // as the program reads it, the records after the damage are found again (a part lost), and
    // the file is marked to be kept aside.
    void damagedRecords_data() {
        QTest::addColumn<int>("record"); // which record is hurt (-1 the header)
        QTest::addColumn<int>("offset"); // where in it
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("takenPast"); // read past the damage
        QTest::addColumn<QString>("saysPast");
        const QString damaged = QStringLiteral("damaged record after");
        const QString part = QStringLiteral("damaged part after");
        QTest::newRow("the last record's state") << 2 << 500 << "1 [2]" << damaged << "1 [2]"
                                                 << QStringLiteral("damaged record after 2");
        QTest::newRow("the last record's checksum")
            << 2 << 5 << "1 [2]" << damaged << "1 [2]" << damaged;
        QTest::newRow("the last record's kind")
            << 2 << 8 << "1 [2]" << damaged << "1 [2]" << damaged;
        QTest::newRow("the last record's length")
            << 2 << 3 << "1 [2]" << damaged << "1 [2]" << damaged;
        QTest::newRow("the middle record's state")
            << 1 << 2999 << "[1]" << damaged << "1 [3]"
            << QStringLiteral("damaged part after 1 whole records; 1 whole ones after it");
        QTest::newRow("the first record's length") << 0 << 1 << ""
                                                   << "cut short"
                                                   << "2 [3]" << part;
        QTest::newRow("the header's fingerprint") << -1 << 20 << ""
                                                  << "damaged header"
                                                  << ""
                                                  << "damaged header";
        QTest::newRow("the header's magic") << -1 << 0 << ""
                                            << "not a journal"
                                            << ""
                                            << "not a journal";
    }
    void damagedRecords() {
        QFETCH(int, record);
        QFETCH(int, offset);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.journal"));
        writeJournal(path, QStringLiteral("s1 s2 s3"));
        QByteArray bytes = readAll(path);
        const qsizetype at = (record < 0 ? 0 : recordStarts(bytes)[record]) + offset;
        bytes[at] = char(bytes[at] ^ 0x40);
        writeAll(path, bytes);
        const JournalReading strict = parseJournal(bytes, path);
        QTEST(shown(strict.history), "taken");
        QVERIFY2(isOneLine(strict.problem), qPrintable(strict.problem));
        QFETCH(QString, says);
        QVERIFY2(strict.problem.contains(says), qPrintable(strict.problem));
        QVERIFY(!strict.endedNormally);

        const JournalReading reading = readJournal(path);
        QTEST(shown(reading.history), "takenPast");
        QVERIFY2(isOneLine(reading.problem), qPrintable(reading.problem));
        QFETCH(QString, saysPast);
        QVERIFY2(reading.problem.contains(saysPast), qPrintable(reading.problem));
        QVERIFY(!reading.endedNormally);
        QVERIFY(reading.damaged);
        QCOMPARE(reading.partLost, saysPast.startsWith(QStringLiteral("damaged part")));
    }

    // What a crash can leave after the last record (a file system's zeros), and a record this
    // program does not know: read strictly, the records after it are not read either; as the
    // program reads, the whole record after them is (a part lost), and the end is not the last.
    void afterTheLastRecord_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("takenPast");
        const QByteArray later = journal_format::record(JournalKind::Step, state(5));
        QTest::newRow("zeros") << QByteArray(4096, '\0') + later << "damaged record after 3"
                               << "1 2 [5]";
        QTest::newRow("a few zeros") << QByteArray(5, '\0') << "cut short"
                                     << "1 [2]";
        QTest::newRow("a checked record of an unknown kind")
            << journal_format::record(JournalKind(9), "later") + later << "unknown kind (9)"
            << "1 2 [5]";
        QTest::newRow("a checked record of kind 0")
            << journal_format::record(JournalKind(0), {}) + later << "unknown kind (0)"
            << "1 2 [5]";
    }
    void afterTheLastRecord() {
        QFETCH(QByteArray, tail);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.journal"));
        writeJournal(path, QStringLiteral("s1 s2 e"));
        writeAll(path, readAll(path) + tail);
        const JournalReading strict = parseJournal(readAll(path), path);
        QCOMPARE(shown(strict.history), QStringLiteral("1 [2]"));
        QCOMPARE(strict.records, 3);
        QFETCH(QString, says);
        QVERIFY2(isOneLine(strict.problem) && strict.problem.contains(says),
                 qPrintable(strict.problem));
        // Something was being written after the end: it did not end normally.
        QVERIFY(!strict.endedNormally);

        const JournalReading reading = readJournal(path);
        QTEST(shown(reading.history), "takenPast");
        QVERIFY2(isOneLine(reading.problem), qPrintable(reading.problem));
        QVERIFY(!reading.endedNormally);
    }

    // Files that hold no journal, or none that can be read: nothing taken up, and the program
    // goes on (a pipe is never waited on).
    void strangeFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << "missing" << false << "";
        QTest::newRow("empty") << "empty" << true << "is empty";
        QTest::newRow("the header only") << "header" << true << "";
        QTest::newRow("half a header") << "half header" << true << "cut short in its header";
        QTest::newRow("a later format") << "later" << true << "later Zendrilo (format 2)";
        QTest::newRow("format 0") << "format 0" << true << "unknown format (0)";
        QTest::newRow("text") << "text" << true << "not a journal";
        QTest::newRow("a folder") << "folder" << true << "is a folder";
        QTest::newRow("a pipe") << "pipe" << true << "not a regular file";
        QTest::newRow("a link to /dev/zero") << "zero" << true << "not a regular file";
        QTest::newRow("a link to itself") << "loop" << true << "cannot be read";
    }
    void strangeFiles() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.journal"));
        const QByteArray name = QFile::encodeName(path);
        const QByteArray header = journal_format::header(Fingerprint);
        if (kind == "empty")
            writeAll(path, {});
        else if (kind == "header")
            writeAll(path, header);
        else if (kind == "half header")
            writeAll(path, header.left(header.size() / 2));
        else if (kind == "later")
            writeAll(path, journal_format::header(Fingerprint, 2) +
                               journal_format::record(JournalKind::Step, state(1)));
        else if (kind == "format 0")
            writeAll(path, journal_format::header(Fingerprint, 0));
        else if (kind == "text")
            writeAll(path, "Tarvo 10, Quenda 0, Melko 30, Oxbrin 0\n");
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "pipe")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == "loop")
            QCOMPARE(::symlink(name.constData(), name.constData()), 0);
        const JournalReading reading = readJournal(path);
        QTEST(reading.found, "found");
        QVERIFY(reading.history.isEmpty());
        QVERIFY(!reading.endedNormally);
        QFETCH(QString, says);
        if (says.isEmpty())
            QCOMPARE(reading.problem, QString());
        else
            QVERIFY2(isOneLine(reading.problem) && reading.problem.contains(says),
                     qPrintable(reading.problem));
    }

    // The state folder cannot take the journal: the contest is told once, and every append
    // after that returns as before.
    void cannotKeepACopy_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("the state folder is a file") << "state file";
        QTest::newRow("the journal's folder is a file") << "folder file";
        QTest::newRow("a folder in the journal's place") << "folder";
        QTest::newRow("a pipe in the journal's place") << "pipe";
        QTest::newRow("a pipe in the new journal's place") << "new pipe";
        QTest::newRow("a full disk (a read-only folder where it cannot be mounted)") << "full";
    }
    void cannotKeepACopy() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("state/zendrilo/c.journal"));
        std::unique_ptr<FullFolder> full;
        if (kind == "state file") {
            writeAll(dir.filePath(QStringLiteral("state")), "x");
        } else if (kind == "folder file") {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("state"))));
            writeAll(dir.filePath(QStringLiteral("state/zendrilo")), "x");
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "pipe" || kind == "new pipe") {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("state/zendrilo"))));
            const QString pipe = kind == "pipe" ? path : path + QStringLiteral(".new");
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        } else if (kind == "full") {
            full = std::make_unique<FullFolder>(dir.filePath(QStringLiteral("state")));
            if (!full->refusesWrites())
                QSKIP("as root, a full disk needs a tmpfs mounted, and none could be");
        }
        // (Never opened as a file where it is a pipe: that would wait for a writer.)
        const auto content = [&] {
            return QFileInfo(path).isFile() ? readAll(path) : QByteArray("(no file)");
        };
        const QByteArray before = content();

        Journal journal(path, Fingerprint);
        QSignalSpy told(&journal, &Journal::cannotKeepCopy);
        play(journal, QStringLiteral("p0 s1 s2"));
        QVERIFY(told.wait(10000));
        play(journal, QStringLiteral("s3 u r e"));
        QVERIFY(!journal.waitUntilWritten(100));
        QTest::qWait(100);
        QCOMPARE(told.count(), 1);
        const QString line = told.first().first().toString();
        QVERIFY2(isOneLine(line), qPrintable(line));
        QVERIFY(journal.failed());
        QCOMPARE(journal.failure(), line);
        // Whatever was in the journal's place is left as it was.
        QCOMPARE(content(), before);
        if (kind == "folder")
            QVERIFY(QFileInfo(path).isDir());
        if (kind == "pipe") {
            struct stat info {};
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
            QVERIFY(S_ISFIFO(info.st_mode));
        }
    }

    // The disk fills up in the middle of a contest (or is full from the start): the host is
    // told once, the journal on disk still ends in a whole record, the last one that fitted,
    // and a mark beside it says it lacks the rest. Once there is room again it holds every
    // step given meanwhile; a contest closed while the disk is still full ends all the same.
    void diskFillsUp_data() {
        QTest::addColumn<bool>("fullFromTheStart");
        QTest::addColumn<QString>("then");
        QTest::newRow("freed during the show, then a step") << false << "step";
        QTest::newRow("full from the start, freed, no step after") << true << "wait";
        QTest::newRow("still full at the close") << false << "close";
    }
    void diskFillsUp() {
        QFETCH(bool, fullFromTheStart);
        QFETCH(QString, then);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("state"));
        FullFolder small(folder, 256 * 1024, false);
        if (!small.mounted())
            QSKIP("a small file system needs mounting (root)");
        // Another program's file takes most of the disk, or all of it.
        const QString filler = folder + QStringLiteral("/other");
        {
            QFile file(filler);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while ((fullFromTheStart || file.size() < 192 * 1024) &&
                   file.write(block) == block.size() && file.flush()) {
            }
        }
        const QString path = folder + QStringLiteral("/c.journal");
        JournalHistory given;
        int appended = 0;
        const auto step = [&](Journal& journal) {
            journal.append(JournalKind::Step, state(++appended, 1000));
            given.apply(JournalKind::Step, state(appended, 1000));
        };
        {
            Journal journal(path, Fingerprint);
            QSignalSpy told(&journal, &Journal::cannotKeepCopy);
            QSignalSpy back(&journal, &Journal::copyKeptAgain);
            while (!journal.failed() && appended < 500) {
                step(journal);
                journal.waitUntilWritten(10000);
            }
            QVERIFY(journal.failed());
            QVERIFY(told.wait(10000));
            for (int k = 0; k < 3; ++k)
                step(journal);
            QVERIFY(!journal.waitUntilWritten(10000));
            QTest::qWait(50);
            QCOMPARE(told.count(), 1);
            QVERIFY(journalBehind(path));
            const JournalReading full = readJournal(path);
            QCOMPARE(full.found, !fullFromTheStart);
            QCOMPARE(full.problem, QString());
            QVERIFY(full.records < appended);
            if (!fullFromTheStart)
                QCOMPARE(full.history.currentState(), state(full.records, 1000));

            if (then == "close") {
                journal.endNormally();
            } else {
                QVERIFY(QFile::remove(filler));
                if (then == "step")
                    step(journal);
                // Without a step, the journal tries again by itself.
                QVERIFY(back.wait(10000));
                QCOMPARE(back.count(), 1);
                QVERIFY(!journal.failed());
                QVERIFY(journal.waitUntilWritten(10000));
                const JournalReading caughtUp = readJournal(path);
                QCOMPARE(caughtUp.problem, QString());
                QCOMPARE(shown(caughtUp.history), shown(given));
                QCOMPARE(caughtUp.history, given);
                QVERIFY(!caughtUp.endedNormally);
                QVERIFY(!journalBehind(path));
                journal.endNormally();
                QVERIFY(journal.waitUntilWritten(10000));
            }
            QCOMPARE(told.count(), 1);
        }
        // Nothing to offer at the next start: the end's mark made it.
        const JournalReading reading = readJournal(path);
        QCOMPARE(reading.problem, QString());
        QVERIFY(reading.endedNormally);
        QVERIFY(!journalBehind(path));
        if (then != "close")
            QCOMPARE(reading.history, given);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".new")));
    }

    // The journal, or its folder, removed by someone during the show: the next step makes it
    // again, folder and all, and a crash after that still finds the whole contest.
    void removedDuringTheShow_data() {
        QTest::addColumn<QString>("removed");
        QTest::newRow("the journal") << "zendrilo/c.journal";
        QTest::newRow("the journal's folder") << "zendrilo";
        QTest::newRow("the state folder") << "";
        QTest::newRow("the journal replaced by an older one") << "older";
    }
    void removedDuringTheShow() {
        QFETCH(QString, removed);
        QTemporaryDir dir;
        const QString stateFolder = dir.filePath(QStringLiteral("state"));
        const QString path = stateFolder + QStringLiteral("/zendrilo/c.journal");
        Journal journal(path, Fingerprint);
        QSignalSpy told(&journal, &Journal::cannotKeepCopy);
        play(journal, QStringLiteral("p0 s1 s2 s3 u"));
        QVERIFY(journal.waitUntilWritten(10000));
        if (removed == "older") {
            const QString older = dir.filePath(QStringLiteral("older.journal"));
            writeJournal(older, QStringLiteral("s7"));
            QCOMPARE(
                ::rename(QFile::encodeName(older).constData(), QFile::encodeName(path).constData()),
                0);
        } else {
            const QString gone = stateFolder + u'/' + removed;
            QVERIFY(removed.endsWith(QStringLiteral(".journal")) ? QFile::remove(gone)
                                                                 : QDir(gone).removeRecursively());
            QVERIFY(!QFileInfo::exists(path));
        }
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^Zendrilo: the contest's journal .*c\\.journal "
                                              "was removed or replaced; it is written again\\.$")));
        play(journal, QStringLiteral("s4 p5"));
        QVERIFY(journal.waitUntilWritten(10000));
        const JournalReading reading = readJournal(path);
        QCOMPARE(reading.problem, QString());
        QCOMPARE(reading.fingerprint, Fingerprint);
        QCOMPARE(shown(reading.history), QStringLiteral("0 1 2 [5]"));
        for (const QString& folder : {stateFolder, stateFolder + QStringLiteral("/zendrilo")}) {
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, 0700u);
        }
        QVERIFY(!journalBehind(path));
        QCOMPARE(told.count(), 0);
    }

    // A disk that stops answering in the middle of the contest: the host's actions go on (each
    // append returns), the host is told once when too many wait, and closing the window does
    // not wait for the disk for ever. Once the disk answers again, what was written is whole.
    void diskHangs() {
        QTemporaryDir dir;
        FrozenDisk disk(dir.path());
        if (!disk.mounted())
            QSKIP("a file system to freeze needs mounting (root, mkfs.ext4, a loop device)");
        const QString path = disk.path() + QStringLiteral("/c.journal");
        Journal::Options options;
        options.maxQueued = 50;
        options.closeWaitMs = 200;
        int appended = 3;
        {
            Journal journal(path, Fingerprint, JournalHistory(), false, options);
            QSignalSpy told(&journal, &Journal::cannotKeepCopy);
            play(journal, QStringLiteral("p0 s1 s2"));
            QVERIFY(journal.waitUntilWritten(10000));
            QVERIFY(disk.freeze());
            // The batch the worker took when the disk froze waits with it; the rest queue up.
            while (!journal.failed() && appended < 1000)
                journal.append(JournalKind::Step, state(appended++));
            QVERIFY(journal.failed());
            QVERIFY(told.wait(10000));
            QVERIFY2(told.first().first().toString().contains(
                         QStringLiteral("the disk has not taken the last 50 records")),
                     qPrintable(told.first().first().toString()));
            QVERIFY(journal.failed());
        }
        disk.thaw();
        // The batch on its way when the disk froze may have made it, the others not.
        QTRY_VERIFY(readJournal(path).records >= 3);
        const JournalReading reading = readJournal(path);
        QCOMPARE(reading.problem, QString());
        QVERIFY2(reading.records < appended - 50, QByteArray::number(reading.records).constData());
        QCOMPARE(reading.history.currentState(), state(reading.records - 1));
    }

    // The disk stops answering and the window closes: the host is told that the records wait
    // (the title's note), and closing gives up on the disk within its time instead of waiting
    // for it, saying on stderr what may be missing. Once the disk answers, what was left to the
    // journal's thread is all written, the end's mark last.
    void closingOnAFrozenDisk() {
        QTemporaryDir dir;
        FrozenDisk disk(dir.path());
        if (!disk.mounted())
            QSKIP("a file system to freeze needs mounting (root, mkfs.ext4, a loop device)");
        const QString path = disk.path() + QStringLiteral("/c.journal");
        auto journal = std::make_unique<Journal>(path, Fingerprint);
        QSignalSpy delayed(journal.get(), &Journal::writesDelayed);
        QSignalSpy told(journal.get(), &Journal::cannotKeepCopy);
        play(*journal, QStringLiteral("p0 s1 s2"));
        QVERIFY(journal->waitUntilWritten(10000));
        QVERIFY(disk.freeze());
        QElapsedTimer frozen;
        frozen.start();
        play(*journal, QStringLiteral("s3 s4 e"));
        QVERIFY(delayed.wait(5000));
        QVERIFY2(frozen.elapsed() >= 1900, QByteArray::number(frozen.elapsed()).constData());
        QTest::qWait(300);
        QCOMPARE(delayed.count(), 1);
        QCOMPARE(told.count(), 0);

        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral(
                "^Zendrilo: the disk has not taken the contest's last 3 records in 2\\.5 s "
                "\\(.*c\\.journal\\), the mark of the normal end among them; .*$")));
        QElapsedTimer closing;
        closing.start();
        journal.reset();
        QVERIFY2(closing.elapsed() < 3500, QByteArray::number(closing.elapsed()).constData());

        disk.thaw();
        QTRY_VERIFY_WITH_TIMEOUT(readJournal(path).endedNormally, 10000);
        const JournalReading reading = readJournal(path);
        QCOMPARE(reading.problem, QString());
        QCOMPARE(shown(reading.history), QStringLiteral("0 1 2 3 [4]"));
    }

    // Past its size the journal is written again with the kept history alone: it stays small
    // over a long evening, and what an undo or a redo can reach is all still there.
    void compactionKeepsTheHistory() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.journal"));
        Journal::Options options;
        options.compactAt = 64 * 1024;
        options.keptSteps = 200;
        qint64 largest = 0;
        {
            Journal journal(path, Fingerprint, JournalHistory(200), false, options);
            for (int n = 1; n <= 2000; ++n) {
                journal.append(JournalKind::Step, state(n, 1000));
                if (n % 50 == 0) {
                    QVERIFY(journal.waitUntilWritten(10000));
                    largest = std::max(largest, QFileInfo(path).size());
                }
            }
            play(journal, QStringLiteral("u u u"));
            // Page changes alone grow the journal past its size again, after the undos.
            for (int n = 0; n < 300; ++n)
                journal.append(JournalKind::Page, state(5000 + n, 1000));
            journal.endNormally();
            QVERIFY(journal.waitUntilWritten(10000));
            QVERIFY2(!journal.failed(), qPrintable(journal.failure()));
        }
        // 2,300 records of 1 KB would be 2.3 MB; the kept 201 states are 200 KB.
        QVERIFY2(largest < 600 * 1024, QByteArray::number(largest).constData());
        QVERIFY(QFileInfo(path).size() < 600 * 1024);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".new")));

        const JournalReading reading = readJournal(path);
        QCOMPARE(reading.problem, QString());
        QVERIFY(reading.endedNormally);
        const auto& states = reading.history.states();
        QCOMPARE(int(states.size()), 201);
        QCOMPARE(reading.history.current(), 197);
        for (int k = 0; k < 201; ++k)
            if (k != 197)
                QCOMPARE(states[std::size_t(k)], state(1800 + k, 1000));
        QCOMPARE(reading.history.currentState(), state(5299, 1000));
        QCOMPARE(reading.history.redoSteps(), 3);
    }

    // "Start again": the journal there stays beside the new one as NAME.old.
    void startAgain_data() {
        QTest::addColumn<bool>("keepOld");
        QTest::newRow("keeping the old") << true;
        QTest::newRow("after a normal end") << false;
    }
    void startAgain() {
        QFETCH(bool, keepOld);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.journal"));
        writeJournal(path, QStringLiteral("s1 s2"));
        const QByteArray old = readAll(path);
        {
            Journal journal(path, "other banks", JournalHistory(), keepOld, Journal::Options());
            play(journal, QStringLiteral("s7"));
            QVERIFY(journal.waitUntilWritten(10000));
        }
        const JournalReading reading = readJournal(path);
        QCOMPARE(reading.fingerprint, QByteArray("other banks"));
        QCOMPARE(shown(reading.history), QStringLiteral("[7]"));
        QCOMPARE(QFileInfo::exists(path + QStringLiteral(".old")), keepOld);
        if (keepOld) {
            QCOMPARE(readAll(path + QStringLiteral(".old")), old);
            QCOMPARE(shown(readJournal(path + QStringLiteral(".old")).history),
                     QStringLiteral("1 [2]"));
        }
    }

    // A contest taken up goes on in the same journal, even one whose last record was torn:
    // what is appended after it reads back after the history taken up.
    void takenUpAndContinued() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.journal"));
        writeJournal(path, QStringLiteral("p0 s1 s2 s3 u s4"));
        const QByteArray bytes = readAll(path);
        writeAll(path, bytes.left(bytes.size() - 100));
        const JournalReading torn = readJournal(path);
        QCOMPARE(shown(torn.history), QStringLiteral("0 1 [2] 3"));
        QVERIFY(!torn.problem.isEmpty());
        {
            Journal journal(path, torn.fingerprint, torn.history, false, Journal::Options());
            play(journal, QStringLiteral("r s5"));
            QVERIFY(journal.waitUntilWritten(10000));
        }
        const JournalReading reading = readJournal(path);
        QCOMPARE(reading.problem, QString());
        QCOMPARE(shown(reading.history), QStringLiteral("0 1 2 3 [5]"));
        QCOMPARE(reading.fingerprint, Fingerprint);
    }

    // The worker writes without being asked to, and a journal closed at once still writes
    // everything it was given.
    void writtenWithoutWaiting() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.journal"));
        Journal journal(path, Fingerprint);
        journal.append(JournalKind::Step, state(1));
        QTRY_COMPARE(readJournal(path).records, 1);

        const QString closed = dir.filePath(QStringLiteral("closed.journal"));
        {
            Journal quick(closed, Fingerprint);
            for (int n = 1; n <= 300; ++n)
                quick.append(JournalKind::Step, state(n));
            quick.endNormally();
        }
        const JournalReading reading = readJournal(closed);
        QCOMPARE(reading.records, 301);
        QVERIFY(reading.endedNormally);
        QCOMPARE(reading.history.currentState(), state(300));
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "test_journal.moc"
