#include "contest/journal.h"

#include "contest/journal_format.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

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

Journal::Journal(const QString& path, const QByteArray& fingerprint, QObject* parent)
    : Journal(path, fingerprint, JournalHistory(), false, Options(), parent) {
}

Journal::Journal(const QString& path, const QByteArray& fingerprint, const JournalHistory& history,
                 bool keepOld, const Options& options, QObject* parent)
    : QObject(parent), m_path(path), m_options(options), m_history(options.keptSteps) {
    m_worker =
        std::thread([this, fingerprint, history, keepOld] { run(fingerprint, history, keepOld); });
}

Journal::~Journal() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void Journal::append(JournalKind kind, const QByteArray& state) {
    {
        std::lock_guard lock(m_mutex);
        if (m_failed)
            return;
        m_queue.push_back({kind, state});
        ++m_appended;
    }
    m_wake.notify_one();
}

bool Journal::waitUntilWritten(int msecs) {
    std::unique_lock lock(m_mutex);
    const quint64 target = m_appended;
    m_written.wait_for(lock, std::chrono::milliseconds(msecs),
                       [&] { return m_done >= target || m_failed; });
    return m_done >= target && !m_failed;
}

bool Journal::failed() const {
    std::lock_guard lock(m_mutex);
    return m_failed;
}

QString Journal::failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

void Journal::fail(const QString& what, int error) {
    const QString line =
        QStringLiteral("Zendrilo: no copy of the contest can be kept (%1: %2); it goes on "
                       "without one.")
            .arg(what, QString::fromLocal8Bit(std::strerror(error)));
    {
        std::lock_guard lock(m_mutex);
        if (m_failed)
            return;
        m_failed = true;
        m_failure = line;
        m_queue.clear();
    }
    m_written.notify_all();
    // Dropped, not sent, when the journal is gone before its thread's event loop runs it.
    QMetaObject::invokeMethod(
        this, [this, line] { emit cannotKeepCopy(line); }, Qt::QueuedConnection);
}

void Journal::run(QByteArray fingerprint, JournalHistory history, bool keepOld) {
    // Woken by every append, the worker should not take the core from the window's thread at
    // that moment: a batch thread gives way on wake-ups (Linux; elsewhere this does nothing).
#ifdef SCHED_BATCH
    const sched_param policy{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &policy);
#endif
    // The history taken up, kept as far as this journal keeps steps.
    for (const QByteArray& state : history.states())
        m_history.apply(JournalKind::Step, state);
    for (int k = 0; k < history.redoSteps(); ++k)
        m_history.apply(JournalKind::Undo, {});
    m_fingerprint = std::move(fingerprint);

    bool working = start(m_fingerprint, keepOld);
    std::deque<Pending> batch;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                break;
            batch.swap(m_queue);
        }
        if (working)
            working = writeBatch(batch);
        {
            std::lock_guard lock(m_mutex);
            m_done += batch.size();
        }
        batch.clear();
        m_written.notify_all();
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Journal::start(const QByteArray& fingerprint, bool keepOld) {
    const QByteArray path = native(m_path);
    const QString folder = QFileInfo(m_path).absolutePath();
    if (const int error = makeFolder(native(folder)); error != 0) {
        fail(folder, error);
        return false;
    }
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0) {
        // A folder, a pipe or a device where the journal should be is not ours to replace.
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
            fail(m_path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
            return false;
        }
        if (keepOld && ::rename(path.constData(), (path + ".old").constData()) != 0) {
            fail(m_path + QStringLiteral(".old"), errno);
            return false;
        }
    }
    return writeFresh(fingerprint);
}

// The header and the kept history into PATH.new, synced, then renamed over the journal: at
// every moment the journal on disk is whole, the old one or the new.
bool Journal::writeFresh(const QByteArray& fingerprint) {
    const QString newPath = m_path + QStringLiteral(".new");
    const QByteArray newName = native(newPath);
    const int fd = ::open(newName.constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(newPath, errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(newPath, EINVAL);
        return false;
    }
    QByteArray bytes = journal_format::header(fingerprint);
    bytes.append(journal_format::records(m_history));
    if (m_ended)
        bytes.append(journal_format::record(JournalKind::NormalEnd, {}));
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (error == 0 && ::rename(newName.constData(), native(m_path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        ::unlink(newName.constData());
        fail(m_path, error);
        return false;
    }
    syncFolder(native(QFileInfo(m_path).absolutePath()));
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_size = bytes.size();
    m_compactedSize = m_size;
    return true;
}

bool Journal::writeBatch(const std::deque<Pending>& batch) {
    QByteArray bytes;
    for (const Pending& pending : batch) {
        if (pending.state.size() > journal_format::MaxPayload) {
            fail(m_path, EFBIG);
            return false;
        }
        bytes.append(journal_format::record(pending.kind, pending.state));
    }
    int error = writeAll(m_fd, bytes);
    if (error == 0 && ::fdatasync(m_fd) != 0)
        error = errno;
    if (error != 0) {
        // A record half written would hide every one after it; the journal ends where it was
        // whole.
        if (::ftruncate(m_fd, m_size) == 0)
            ::fdatasync(m_fd);
        fail(m_path, error);
        return false;
    }
    m_size += bytes.size();
    for (const Pending& pending : batch) {
        m_history.apply(pending.kind, pending.state);
        m_ended = pending.kind == JournalKind::NormalEnd;
    }
    if (m_size > std::max(m_options.compactAt, 2 * m_compactedSize))
        return writeFresh(m_fingerprint);
    return true;
}
