#include "journal/journal.h"

#include "journal/journal_format.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// mkdir -p, each folder made with mode 0700 (the state folder is the user's alone).
int makeFolder(const QByteArray& folder) {
    if (::mkdir(folder.constData(), 0700) == 0)
        return 0;
    int error = errno;
    if (error == ENOENT) {
        const qsizetype slash = folder.lastIndexOf('/');
        if (slash <= 0)
            return error;
        if (const int parent = makeFolder(folder.left(slash)); parent != 0)
            return parent;
        if (::mkdir(folder.constData(), 0700) == 0)
            return 0;
        error = errno;
    }
    struct stat info {};
    if (error == EEXIST && ::stat(folder.constData(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    return error;
}

int writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        p += n;
        left -= n;
    }
    return 0;
}

// What a rename needs to stay after a power cut: the folder's entry synced too. Some file
// systems cannot sync a folder; the file itself is synced either way.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

struct Journal::Writer {
    struct Pending {
        JournalKind kind;
        QByteArray state;
        StateMaker make; // when set, makes `state` on the worker
        Pending* next;   // the one appended before it
    };

    Writer(const QString& path, const Options& options, Journal* owner)
        : path(path), options(options), owner(owner), history(options.keptSteps) {}

    void run(const QByteArray& fingerprint, const JournalHistory& taken, bool keepOld);
    bool start(bool keepOld);
    bool writeFresh();
    bool writeBatch(const std::vector<Pending>& batch);
    void fail(const QString& what, const QString& reason);
    void push(Pending* pending);

    const QString path;
    const Options options;

    // What append() touches takes no lock, so that the window's thread never waits for the
    // worker (which a loaded machine may stop while it holds one): the records are pushed
    // onto a list, newest first, and a counter rings the worker awake.
    std::atomic<Pending*> inbox{nullptr};
    std::atomic<unsigned> bell{0};
    std::atomic<int> queued{0};
    std::atomic<quint64> appended{0};
    std::atomic<bool> stopping{false};
    std::atomic<bool> broken{false};

    std::mutex mutex;
    std::condition_variable gather;
    // Someone waits for the records to be on disk: the worker does not gather.
    int hurried = 0;
    std::condition_variable written;
    std::condition_variable finished;
    quint64 done = 0;
    bool over = false;
    bool failed = false;
    QString failure;
    // Told of a failure while it is there; the journal clears it when it goes.
    Journal* owner;

    // The worker's own.
    int fd = -1;
    qint64 size = 0;
    qint64 compactedSize = 0;
    QByteArray fingerprint;
    JournalHistory history;
    bool ended = false;
    // What the end's mark holds (a window closed before the contest's end).
    QByteArray endMark;
};

Journal::Journal(const QString& path, const QByteArray& fingerprint, QObject* parent)
    : Journal(path, fingerprint, JournalHistory(), false, Options(), parent) {
}

Journal::Journal(const QString& path, const QByteArray& fingerprint, const JournalHistory& history,
                 bool keepOld, const Options& options, QObject* parent)
    : QObject(parent), m_writer(std::make_shared<Writer>(path, options, this)) {
    m_thread = std::thread([writer = m_writer, fingerprint, history, keepOld] {
        writer->run(fingerprint, history, keepOld);
    });
}

Journal::~Journal() {
    Writer& w = *m_writer;
    w.stopping = true;
    w.bell.fetch_add(1);
    w.bell.notify_one();
    std::unique_lock lock(w.mutex);
    w.gather.notify_all();
    w.owner = nullptr;
    if (w.finished.wait_for(lock, std::chrono::milliseconds(w.options.closeWaitMs),
                            [&] { return w.over; })) {
        lock.unlock();
        m_thread.join();
    } else {
        // The disk has not answered: the thread keeps what it shares with us alive, and the
        // program may end without it.
        m_thread.detach();
    }
}

void Journal::append(JournalKind kind, const QByteArray& state) {
    if (!m_writer->broken.load(std::memory_order_acquire))
        m_writer->push(new Writer::Pending{kind, state, {}, nullptr});
}

void Journal::append(JournalKind kind, StateMaker makeState) {
    if (!m_writer->broken.load(std::memory_order_acquire))
        m_writer->push(new Writer::Pending{kind, {}, std::move(makeState), nullptr});
}

void Journal::Writer::push(Pending* pending) {
    pending->next = inbox.load(std::memory_order_relaxed);
    while (!inbox.compare_exchange_weak(pending->next, pending, std::memory_order_release,
                                        std::memory_order_relaxed)) {
    }
    appended.fetch_add(1, std::memory_order_release);
    if (queued.fetch_add(1, std::memory_order_relaxed) >= std::max(options.maxQueued, 1)) {
        fail(path,
             QStringLiteral("the disk has not taken the last %1 records").arg(options.maxQueued));
        return;
    }
    bell.fetch_add(1, std::memory_order_release);
    bell.notify_one();
}

bool Journal::waitUntilWritten(int msecs, bool hurry) {
    Writer& w = *m_writer;
    std::unique_lock lock(w.mutex);
    const quint64 target = w.appended.load(std::memory_order_acquire);
    w.hurried += hurry;
    w.gather.notify_all();
    w.written.wait_for(lock, std::chrono::milliseconds(msecs),
                       [&] { return w.done >= target || w.failed; });
    w.hurried -= hurry;
    return w.done >= target && !w.failed;
}

QString Journal::path() const {
    return m_writer->path;
}

bool Journal::failed() const {
    std::lock_guard lock(m_writer->mutex);
    return m_writer->failed;
}

QString Journal::failure() const {
    std::lock_guard lock(m_writer->mutex);
    return m_writer->failure;
}

void Journal::Writer::fail(const QString& what, const QString& reason) {
    const QString line =
        QStringLiteral("Zendrilo: no copy of the contest can be kept (%1: %2); it goes on "
                       "without one.")
            .arg(what, reason);
    {
        std::lock_guard lock(mutex);
        if (failed)
            return;
        failed = true;
        failure = line;
        // What is still queued is dropped as the worker takes it.
        broken = true;
        // Posted while the journal is surely there; dropped if it goes before its thread's
        // event loop runs it.
        if (owner)
            QMetaObject::invokeMethod(
                owner, [journal = owner, line] { emit journal->cannotKeepCopy(line); },
                Qt::QueuedConnection);
    }
    written.notify_all();
}

void Journal::Writer::run(const QByteArray& givenFingerprint, const JournalHistory& taken,
                          bool keepOld) {
    // Rung by every append, the worker should not take the core from the window's thread at
    // that moment: a batch thread gives way on wake-ups (Linux; elsewhere this does nothing).
#ifdef SCHED_BATCH
    const sched_param policy{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &policy);
#endif
    // The history taken up, kept as far as this journal keeps steps.
    for (const QByteArray& state : taken.states())
        history.apply(JournalKind::Step, state);
    for (int k = 0; k < taken.redoSteps(); ++k)
        history.apply(JournalKind::Undo, {});
    fingerprint = givenFingerprint;

    bool working = start(keepOld);
    std::vector<Pending> batch;
    for (;;) {
        const unsigned rung = bell.load(std::memory_order_acquire);
        if (!inbox.load(std::memory_order_acquire)) {
            if (stopping)
                break;
            bell.wait(rung, std::memory_order_acquire);
            continue;
        }
        if (options.gatherMs > 0) {
            std::unique_lock lock(mutex);
            gather.wait_for(lock, std::chrono::milliseconds(options.gatherMs),
                            [&] { return stopping || hurried > 0; });
        }
        Pending* newest = inbox.exchange(nullptr, std::memory_order_acquire);
        // Oldest first.
        for (Pending* p = newest; p;) {
            Pending* next = p->next;
            batch.push_back(std::move(*p));
            delete p;
            p = next;
        }
        std::reverse(batch.begin(), batch.end());
        queued.fetch_sub(int(batch.size()), std::memory_order_relaxed);
        if (working && !broken) {
            for (Pending& pending : batch)
                if (pending.make)
                    pending.state = std::exchange(pending.make, nullptr)();
            working = writeBatch(batch);
        }
        {
            std::lock_guard lock(mutex);
            done += batch.size();
        }
        batch.clear();
        written.notify_all();
    }
    if (fd >= 0)
        ::close(fd);
    std::lock_guard lock(mutex);
    over = true;
    finished.notify_all();
}

namespace {

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool Journal::Writer::start(bool keepOld) {
    const QByteArray name = native(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (const int error = makeFolder(native(folder)); error != 0) {
        fail(folder, reason(error));
        return false;
    }
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0) {
        // A folder, a pipe or a device where the journal should be is not ours to replace.
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
            fail(path, S_ISDIR(info.st_mode) ? QStringLiteral("a folder is in its place")
                                             : QStringLiteral("something not a file is in its "
                                                              "place"));
            return false;
        }
        if (keepOld && ::rename(name.constData(), (name + ".old").constData()) != 0) {
            fail(path + QStringLiteral(".old"), reason(errno));
            return false;
        }
    }
    return writeFresh();
}

// The header and the kept history into PATH.new, synced, then renamed over the journal: at
// every moment the journal on disk is whole, the old one or the new.
bool Journal::Writer::writeFresh() {
    const QString newPath = path + QStringLiteral(".new");
    const QByteArray newName = native(newPath);
    const int newFd =
        ::open(newName.constData(),
               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (newFd < 0) {
        fail(newPath, reason(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(newFd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(newFd);
        fail(newPath, QStringLiteral("something not a file is in its place"));
        return false;
    }
    QByteArray bytes = journal_format::header(fingerprint);
    bytes.append(journal_format::records(history));
    if (ended)
        bytes.append(journal_format::record(JournalKind::NormalEnd, endMark));
    int error = writeAll(newFd, bytes);
    if (error == 0 && ::fdatasync(newFd) != 0)
        error = errno;
    if (error == 0 && ::rename(newName.constData(), native(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::close(newFd);
        ::unlink(newName.constData());
        fail(path, reason(error));
        return false;
    }
    syncFolder(native(QFileInfo(path).absolutePath()));
    if (fd >= 0)
        ::close(fd);
    fd = newFd;
    size = bytes.size();
    compactedSize = size;
    return true;
}

bool Journal::Writer::writeBatch(const std::vector<Pending>& batch) {
    QByteArray bytes;
    for (const Pending& pending : batch) {
        if (pending.state.size() > journal_format::MaxPayload) {
            fail(path, QStringLiteral("a state of %1 bytes").arg(pending.state.size()));
            return false;
        }
        bytes.append(journal_format::record(pending.kind, pending.state));
    }
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (error != 0) {
        // A record half written would hide every one after it; the journal ends where it was
        // whole.
        if (::ftruncate(fd, size) == 0)
            ::fdatasync(fd);
        fail(path, reason(error));
        return false;
    }
    size += bytes.size();
    for (const Pending& pending : batch) {
        history.apply(pending.kind, pending.state);
        ended = pending.kind == JournalKind::NormalEnd;
        endMark = ended ? pending.state : QByteArray();
    }
    if (size > std::max(options.compactAt, 2 * compactedSize))
        return writeFresh();
    return true;
}
