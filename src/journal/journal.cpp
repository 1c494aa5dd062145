#include "journal/journal.h"

#include "journal/journal_format.h"
#include "journal/journal_log.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

// The disk's calls go through a helper process where the machine allows one (Linux on x86-64 and
// ARM64, whose system calls it makes by hand); elsewhere the journal's thread makes them itself.
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#define ZENDRILO_DISK_HELPER 1
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

long result(long value) {
    return value < 0 ? -errno : value;
}

// Valgrind runs threads and forks alone, and stops a program that makes any other process
// sharing its memory: under it (its preloaded library says so), the disk's calls are the
// journal thread's own. Read where the journal is made, not on its thread, which would race
// with a caller changing the environment.
bool underValgrind() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "/vgpreload");
}

#ifdef ZENDRILO_DISK_HELPER

// A system call made without the C library, which would touch the calling thread's own data
// (errno among it): the helper shares the journal's memory but not its thread.
[[gnu::always_inline]] inline long rawCall(long nr, long a = 0, long b = 0, long c = 0, long d = 0,
                                           long e = 0) {
#if defined(__x86_64__)
    long value;
    register long r10 __asm__("r10") = d;
    register long r8 __asm__("r8") = e;
    __asm__ volatile("syscall"
                     : "=a"(value)
                     : "a"(nr), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8)
                     : "rcx", "r11", "memory");
    return value;
#else
    register long x8 __asm__("x8") = nr;
    register long x0 __asm__("x0") = a;
    register long x1 __asm__("x1") = b;
    register long x2 __asm__("x2") = c;
    register long x3 __asm__("x3") = d;
    register long x4 __asm__("x4") = e;
    __asm__ volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4) : "memory");
    return x0;
#endif
}

// What the journal's thread and the helper share: one call at a time.
struct DiskCall {
    enum : quint32 { Idle, Asked, Answered };
    quint32 state = Idle;
    long nr = 0;
    long args[5] = {};
    long value = 0;
    long parent = 0;
};

constexpr std::size_t HelperMemory = 64 * 1024;

#if defined(__has_attribute) && __has_attribute(no_stack_protector)
#define ZENDRILO_NO_STACK_PROTECTOR __attribute__((no_stack_protector))
#else
#define ZENDRILO_NO_STACK_PROTECTOR
#endif

// The helper: system calls alone, on a stack of its own, with every signal blocked. It holds
// none of the program's files (closed first), ends with the journal's thread (PDEATHSIG), and
// a helper whose program is already gone ends at once.
__attribute__((noinline, no_sanitize("address", "undefined"))) ZENDRILO_NO_STACK_PROTECTOR int
diskHelper(void* shared) {
    auto* call = static_cast<DiskCall*>(shared);
    static const char name[] = "zendrilo-disk";
    rawCall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL);
    rawCall(SYS_prctl, PR_SET_NAME, reinterpret_cast<long>(name));
    if (rawCall(SYS_getppid) != call->parent)
        rawCall(SYS_exit, 0);
#ifdef SYS_close_range
    if (rawCall(SYS_close_range, 0, long(~0u), 0) != 0)
#endif
        for (long fd = 0; fd < 4096; ++fd)
            rawCall(SYS_close, fd);
    for (;;) {
        const quint32 state = __atomic_load_n(&call->state, __ATOMIC_ACQUIRE);
        if (state != DiskCall::Asked) {
            rawCall(SYS_futex, reinterpret_cast<long>(&call->state), FUTEX_WAIT, state, 0);
            continue;
        }
        call->value = rawCall(call->nr, call->args[0], call->args[1], call->args[2], call->args[3],
                              call->args[4]);
        __atomic_store_n(&call->state, DiskCall::Answered, __ATOMIC_RELEASE);
        rawCall(SYS_futex, reinterpret_cast<long>(&call->state), FUTEX_WAKE, 1);
    }
}

#define ZENDRILO_ASK(...)                                                                          \
    if (m_call)                                                                                    \
        return ask(__VA_ARGS__);                                                                   \
    if (m_lost)                                                                                    \
        return -EIO;
#else
#define ZENDRILO_ASK(...)
#endif

// The disk's calls that can wait as long as the disk does. A thread that waits in the kernel on
// a disk that hangs (a frozen file system, a stick or a network share that stopped answering)
// cannot be ended, and a process whose thread is there cannot end either: the program would
// stay, without its window, until the disk answered. So the journal's thread hands these calls
// to a small process of its own that shares the journal's memory (clone with CLONE_VM, as
// posix_spawn makes its child, so nothing is copied) and waits for its answer where it can be
// ended; a program that ends leaves only the helper waiting on the disk, and the helper ends as
// soon as the disk lets it go. Every call returns its value or -errno.
class Disk {
public:
    // `waiting` runs on the caller's thread every tenth of a second that a call waits. Without
    // `helped`, the calls are the caller's own.
    Disk(bool helped, std::function<void()> waiting);
    ~Disk();
    Disk(const Disk&) = delete;
    Disk& operator=(const Disk&) = delete;

    int open(const QByteArray& name, int flags, mode_t mode) {
        ZENDRILO_ASK(SYS_openat, AT_FDCWD, reinterpret_cast<long>(name.constData()), flags, mode)
        return int(result(::open(name.constData(), flags, mode)));
    }
    int close(int fd) {
        ZENDRILO_ASK(SYS_close, fd)
        return int(result(::close(fd)));
    }
    long pwrite(int fd, const char* data, std::size_t size, qint64 at) {
        ZENDRILO_ASK(SYS_pwrite64, fd, reinterpret_cast<long>(data), long(size), long(at))
        return result(::pwrite(fd, data, size, off_t(at)));
    }
    int fdatasync(int fd) {
        ZENDRILO_ASK(SYS_fdatasync, fd)
        return int(result(::fdatasync(fd)));
    }
    int fsync(int fd) {
        ZENDRILO_ASK(SYS_fsync, fd)
        return int(result(::fsync(fd)));
    }
    int ftruncate(int fd, qint64 size) {
        ZENDRILO_ASK(SYS_ftruncate, fd, long(size))
        return int(result(::ftruncate(fd, off_t(size))));
    }
    int fstat(int fd, struct stat& info) {
        ZENDRILO_ASK(SYS_fstat, fd, reinterpret_cast<long>(&info))
        return int(result(::fstat(fd, &info)));
    }
    int lstat(const QByteArray& name, struct stat& info) {
        ZENDRILO_ASK(SYS_newfstatat, AT_FDCWD, reinterpret_cast<long>(name.constData()),
                     reinterpret_cast<long>(&info), AT_SYMLINK_NOFOLLOW)
        return int(result(::lstat(name.constData(), &info)));
    }
    int mkdir(const QByteArray& name, mode_t mode) {
        ZENDRILO_ASK(SYS_mkdirat, AT_FDCWD, reinterpret_cast<long>(name.constData()), mode)
        return int(result(::mkdir(name.constData(), mode)));
    }
    int rename(const QByteArray& from, const QByteArray& to) {
        ZENDRILO_ASK(SYS_renameat2, AT_FDCWD, reinterpret_cast<long>(from.constData()), AT_FDCWD,
                     reinterpret_cast<long>(to.constData()), 0)
        return int(result(::rename(from.constData(), to.constData())));
    }
    int unlink(const QByteArray& name) {
        ZENDRILO_ASK(SYS_unlinkat, AT_FDCWD, reinterpret_cast<long>(name.constData()), 0)
        return int(result(::unlink(name.constData())));
    }

    // The helper was ended by someone else: the files it held are gone with it, and the calls
    // are made on this thread from now on, once this has been asked (until then they fail, so
    // that no file number of the helper's is taken for one of the program's). True once.
    bool takeLost() { return std::exchange(m_lost, false); }

private:
    long ask(long nr, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0);

    std::function<void()> m_waiting;
#ifdef ZENDRILO_DISK_HELPER
    DiskCall* m_call = nullptr;
    pid_t m_pid = -1;
#endif
    bool m_lost = false;
};

Disk::Disk([[maybe_unused]] bool helped, std::function<void()> waiting)
    : m_waiting(std::move(waiting)) {
#ifdef ZENDRILO_DISK_HELPER
    if (!helped)
        return;
    void* memory = ::mmap(nullptr, HelperMemory, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return;
    auto* call = new (memory) DiskCall;
    call->parent = ::getpid();
    // The helper starts with every signal blocked: a handler of the program's must never run
    // on its stack.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    // No exit signal: the program's own handling of its children never sees it.
    const pid_t pid =
        ::clone(&diskHelper, static_cast<char*>(memory) + HelperMemory, CLONE_VM, call);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (pid <= 0) {
        // (Where a sandbox refuses such a clone, for one.)
        ::munmap(memory, HelperMemory);
        return;
    }
    m_call = call;
    m_pid = pid;
#endif
}

Disk::~Disk() {
#ifdef ZENDRILO_DISK_HELPER
    if (!m_call)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, __WALL) < 0 && errno == EINTR) {
    }
    ::munmap(m_call, HelperMemory);
#endif
}

#ifdef ZENDRILO_DISK_HELPER
long Disk::ask(long nr, long a, long b, long c, long d, long e) {
    DiskCall& call = *m_call;
    call.nr = nr;
    call.args[0] = a;
    call.args[1] = b;
    call.args[2] = c;
    call.args[3] = d;
    call.args[4] = e;
    __atomic_store_n(&call.state, DiskCall::Asked, __ATOMIC_RELEASE);
    ::syscall(SYS_futex, &call.state, FUTEX_WAKE, 1, nullptr, nullptr, 0);
    while (__atomic_load_n(&call.state, __ATOMIC_ACQUIRE) != DiskCall::Answered) {
        const timespec slice{0, 100 * 1000 * 1000};
        ::syscall(SYS_futex, &call.state, FUTEX_WAIT, DiskCall::Asked, &slice, nullptr, 0);
        if (__atomic_load_n(&call.state, __ATOMIC_ACQUIRE) == DiskCall::Answered)
            break;
        if (m_waiting)
            m_waiting();
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG | __WALL) == m_pid) {
            ::munmap(m_call, HelperMemory);
            m_call = nullptr;
            m_lost = true;
            return -EIO;
        }
    }
    const long value = call.value;
    __atomic_store_n(&call.state, DiskCall::Idle, __ATOMIC_RELAXED);
    return value;
}
#else
long Disk::ask(long, long, long, long, long, long) {
    return -ENOSYS;
}
#endif

} // namespace

struct Journal::Writer {
    struct Pending {
        JournalKind kind;
        QByteArray state;
        StateMaker make; // when set, makes `state` on the worker
        Pending* next;   // the one appended before it
    };

    Writer(const QString& path, const Options& options, Journal* owner)
        : path(path), options(options), owner(owner), history(options.keptSteps),
          helped(!underValgrind()) {}

    void run(const QByteArray& fingerprint, const JournalHistory& taken, bool keepOld);
    void work(const QByteArray& fingerprint, const JournalHistory& taken, bool keepOld);
    void writeBatch(std::vector<Pending>& batch);
    bool catchUp();
    bool writeFresh();
    void writeEntries(const QByteArray& frames);
    bool appendRecords(const QByteArray& bytes);
    bool fileStillThere();
    void endAtLast();
    int makeFolder(const QByteArray& folder);
    int writeAll(int file, const QByteArray& bytes, qint64 at);
    void syncFolder();
    void setMark(bool behind);
    void lose(const QString& what, const QString& reason);
    void giveUp(const QString& what, const QString& reason);
    void keptAgain();
    void checkDelay();
    void push(Pending* pending);
    // Sends a signal of the journal's, queued to its thread, while it is there. Under `mutex`.
    template <typename Emit> void tell(Emit emitIt);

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
    // Given up for good (a disk that has not answered for maxQueued records): only the end's
    // mark is still taken.
    std::atomic<bool> broken{false};
    std::atomic<bool> endAppended{false};

    std::mutex mutex;
    std::condition_variable gather;
    // Someone waits for the records to be on disk: the worker does not gather.
    int hurried = 0;
    std::condition_variable written;
    std::condition_variable finished;
    quint64 done = 0;
    bool over = false;
    // The copy on disk lacks what was given, and the host was told (cannotKeepCopy).
    bool failed = false;
    bool told = false;
    QString failure;
    // Told of a failure while it is there; the journal clears it when it goes.
    Journal* owner;

    // The worker's own.
    Disk* disk = nullptr;
    int fd = -1;
    qint64 size = 0;
    qint64 compactedSize = 0;
    QByteArray fingerprint;
    // Every record given so far, whether the disk took it or not.
    JournalHistory history;
    bool ended = false;
    // What the end's mark holds (a window closed before the contest's end).
    QByteArray endMark;
    // The file lacks some of the history: the next write is a fresh one.
    bool behind = false;
    bool keepOldFirst = false;
    // Whether PATH.behind lies there; unknown at first (one of an earlier run may).
    std::optional<bool> marked;
    Clock::time_point lastTry;
    // When the disk began on what it is writing now.
    Clock::time_point diskSince;
    bool delayedTold = false;
    // The disk's calls go to the helper process.
    const bool helped;
    // The evening's record: its file, its size, and the frames the disk has not taken yet.
    int recordFd = -1;
    qint64 recordSize = 0;
    QByteArray recordBacklog;
    bool recordTold = false;
};

namespace {

// The kind of a pending entry of the evening's record; never written to the journal.
constexpr JournalKind EntryKind = JournalKind(0x80);

} // namespace

QString journalBehindMark(const QString& path) {
    return path + QStringLiteral(".behind");
}

bool journalBehind(const QString& path) {
    struct stat info {};
    return ::lstat(native(journalBehindMark(path)).constData(), &info) == 0;
}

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
    stop();
}

bool Journal::stop() {
    if (m_stopped)
        return m_stoppedWhole;
    m_stopped = true;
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
        return true;
    }
    // The disk has not answered: the thread keeps what it shares with us alive, and the
    // program may end without it (the disk's calls wait in the helper, not in this process).
    const quint64 waiting = w.appended.load() - w.done;
    lock.unlock();
    m_thread.detach();
    qCWarning(journalLog,
              "Zendrilo: the disk has not taken the contest's last %llu records in %.1f s "
              "(%s)%s; they may be missing from the journal.",
              static_cast<unsigned long long>(waiting), w.options.closeWaitMs / 1000.0,
              qPrintable(w.path), w.endAppended ? ", the mark of the normal end among them" : "");
    m_stoppedWhole = false;
    return false;
}

void Journal::append(JournalKind kind, const QByteArray& state) {
    if (!m_writer->broken.load(std::memory_order_acquire))
        m_writer->push(new Writer::Pending{kind, state, {}, nullptr});
}

void Journal::append(JournalKind kind, StateMaker makeState) {
    if (!m_writer->broken.load(std::memory_order_acquire))
        m_writer->push(new Writer::Pending{kind, {}, std::move(makeState), nullptr});
}

void Journal::appendEntry(StateMaker makeFrame) {
    if (!m_writer->options.recordPath.isEmpty() &&
        !m_writer->broken.load(std::memory_order_acquire))
        m_writer->push(new Writer::Pending{EntryKind, {}, std::move(makeFrame), nullptr});
}

void Journal::end(const QByteArray& mark) {
    // Taken even from a journal that gave up: a file that lacks the last records but ends
    // with this mark offers nothing stale at the next start.
    m_writer->endAppended = true;
    m_writer->push(new Writer::Pending{JournalKind::NormalEnd, mark, {}, nullptr});
}

void Journal::Writer::push(Pending* pending) {
    pending->next = inbox.load(std::memory_order_relaxed);
    while (!inbox.compare_exchange_weak(pending->next, pending, std::memory_order_release,
                                        std::memory_order_relaxed)) {
    }
    appended.fetch_add(1, std::memory_order_release);
    if (queued.fetch_add(1, std::memory_order_relaxed) >= std::max(options.maxQueued, 1) &&
        !broken) {
        giveUp(path,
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

template <typename Emit> void Journal::Writer::tell(Emit emitIt) {
    // Posted while the journal is surely there; dropped if it goes before its thread's event
    // loop runs it.
    if (owner)
        QMetaObject::invokeMethod(
            owner, [journal = owner, emitIt] { emitIt(journal); }, Qt::QueuedConnection);
}

namespace {

QString lostLine(const QString& what, const QString& reason) {
    return QStringLiteral("Zendrilo: no copy of the contest can be kept (%1: %2); it goes on "
                          "without one.")
        .arg(what, reason);
}

} // namespace

// The copy stopped: the host is told once, until it is kept again. The worker tries again.
void Journal::Writer::lose(const QString& what, const QString& why) {
    behind = true;
    const QString line = lostLine(what, why);
    {
        std::lock_guard lock(mutex);
        failed = true;
        failure = line;
        if (!told)
            tell([line](Journal* journal) { emit journal->cannotKeepCopy(line); });
        told = true;
    }
    written.notify_all();
    setMark(true);
}

// For good, from any thread: what is queued from now on is dropped, but for the end's mark.
void Journal::Writer::giveUp(const QString& what, const QString& why) {
    const QString line = lostLine(what, why);
    {
        std::lock_guard lock(mutex);
        broken = true;
        failed = true;
        failure = line;
        if (!told)
            tell([line](Journal* journal) { emit journal->cannotKeepCopy(line); });
        told = true;
    }
    written.notify_all();
}

// The file holds the whole history again.
void Journal::Writer::keptAgain() {
    behind = false;
    setMark(false);
    {
        std::lock_guard lock(mutex);
        failed = false;
        if (told || delayedTold)
            tell([](Journal* journal) { emit journal->copyKeptAgain(); });
        told = false;
    }
    delayedTold = false;
    written.notify_all();
}

// While the disk works: records that have waited too long are told, once.
void Journal::Writer::checkDelay() {
    if (delayedTold || Clock::now() - diskSince < std::chrono::milliseconds(options.delayedAfterMs))
        return;
    delayedTold = true;
    std::lock_guard lock(mutex);
    tell([](Journal* journal) { emit journal->writesDelayed(); });
}

void Journal::Writer::run(const QByteArray& givenFingerprint, const JournalHistory& taken,
                          bool keepOld) {
    // Rung by every append, the worker should not take the core from the window's thread at
    // that moment: a batch thread (and its disk helper) gives way on wake-ups (Linux; elsewhere
    // this does nothing).
#ifdef SCHED_BATCH
    const sched_param policy{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &policy);
#endif
    {
        Disk helper(helped, [this] { checkDelay(); });
        disk = &helper;
        work(givenFingerprint, taken, keepOld);
        disk = nullptr;
        // The helper ends here, before the journal is told it may go.
    }
    std::lock_guard lock(mutex);
    over = true;
    finished.notify_all();
}

void Journal::Writer::work(const QByteArray& givenFingerprint, const JournalHistory& taken,
                           bool keepOld) {
    // The history taken up, kept as far as this journal keeps steps.
    for (const QByteArray& state : taken.states())
        history.apply(JournalKind::Step, state);
    for (int k = 0; k < taken.redoSteps(); ++k)
        history.apply(JournalKind::Undo, {});
    fingerprint = givenFingerprint;
    keepOldFirst = keepOld;
    diskSince = Clock::now();
    catchUp();

    std::vector<Pending> batch;
    for (;;) {
        const unsigned rung = bell.load(std::memory_order_acquire);
        if (!inbox.load(std::memory_order_acquire)) {
            if (stopping)
                break;
            if ((!behind && recordBacklog.isEmpty()) || broken) {
                bell.wait(rung, std::memory_order_acquire);
                continue;
            }
            // A journal that could not be written tries again now and then, so that the copy
            // comes back once the disk has room without waiting for the host's next step.
            const auto retry = lastTry + std::chrono::milliseconds(options.retryMs);
            if (Clock::now() >= retry) {
                diskSince = Clock::now();
                if (behind)
                    catchUp();
                else
                    lastTry = Clock::now();
                writeEntries({});
            } else {
                std::this_thread::sleep_for(
                    std::min<Clock::duration>(retry - Clock::now(), std::chrono::milliseconds(50)));
            }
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
        if (broken) {
            // Only the end's mark is still written (endAtLast).
            for (const Pending& pending : batch)
                if (pending.kind == JournalKind::NormalEnd) {
                    ended = true;
                    endMark = pending.state;
                }
            if (!behind) {
                behind = true;
                setMark(true);
            }
        } else {
            writeBatch(batch);
        }
        {
            std::lock_guard lock(mutex);
            done += batch.size();
        }
        batch.clear();
        written.notify_all();
    }
    endAtLast();
    if (fd >= 0)
        disk->close(fd);
    if (!broken)
        writeEntries({});
    if (recordFd >= 0)
        disk->close(recordFd);
}

void Journal::Writer::writeBatch(std::vector<Pending>& batch) {
    QByteArray bytes;
    QByteArray entries;
    // The record's entries after the journal's records: a crash between the two leaves the
    // state to take up, and at worst an entry short.
    struct WriteEntries {
        Writer& writer;
        QByteArray& entries;
        ~WriteEntries() { writer.writeEntries(entries); }
    } writeThem{*this, entries};
    for (Pending& pending : batch) {
        if (pending.make)
            pending.state = std::exchange(pending.make, nullptr)();
        if (pending.kind == EntryKind) {
            entries.append(pending.state);
            continue;
        }
        if (pending.state.size() > journal_format::MaxPayload) {
            giveUp(path, QStringLiteral("a state of %1 bytes").arg(pending.state.size()));
            return;
        }
        // Kept whether the disk takes it or not: a journal that could not be written catches
        // up from it.
        history.apply(pending.kind, pending.state);
        ended = pending.kind == JournalKind::NormalEnd;
        endMark = ended ? pending.state : QByteArray();
        bytes.append(journal_format::record(pending.kind, pending.state));
    }
    diskSince = Clock::now();
    if (disk->takeLost()) {
        fd = -1;
        behind = true;
    }
    if (!behind && !fileStillThere()) {
        // Removed by someone during the show (the file, or the state folder with it): made
        // again, so that a crash after this still finds the contest.
        qCWarning(
            journalLog,
            "Zendrilo: the contest's journal %s was removed or replaced; it is written again.",
            qPrintable(path));
        behind = true;
        catchUp();
        return;
    }
    if (behind) {
        catchUp();
        return;
    }
    if (appendRecords(bytes) && delayedTold)
        keptAgain();
}

// The journal made again from the history kept: its folder where missing, the old one set
// aside when asked (once), and a fresh file. False when the disk does not take it (the host
// told once).
bool Journal::Writer::catchUp() {
    lastTry = Clock::now();
    if (disk->takeLost())
        fd = -1;
    const QByteArray name = native(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (const int error = makeFolder(native(folder)); error != 0) {
        lose(folder, reason(error));
        return false;
    }
    struct stat info {};
    if (disk->lstat(name, info) == 0) {
        // A folder, a pipe or a device where the journal should be is not ours to replace.
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
            lose(path, S_ISDIR(info.st_mode) ? QStringLiteral("a folder is in its place")
                                             : QStringLiteral("something not a file is in its "
                                                              "place"));
            return false;
        }
        if (keepOldFirst) {
            if (const int error = disk->rename(name, name + ".old"); error != 0) {
                lose(path + QStringLiteral(".old"), reason(-error));
                return false;
            }
        }
    }
    keepOldFirst = false;
    if (!writeFresh())
        return false;
    keptAgain();
    return true;
}

// The header and the kept history into PATH.new, synced, then renamed over the journal: at
// every moment the journal on disk is whole, the old one or the new.
bool Journal::Writer::writeFresh() {
    const QString newPath = path + QStringLiteral(".new");
    const QByteArray newName = native(newPath);
    const int newFd = disk->open(
        newName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (newFd < 0) {
        lose(newPath, reason(-newFd));
        return false;
    }
    struct stat info {};
    if (disk->fstat(newFd, info) != 0 || !S_ISREG(info.st_mode)) {
        disk->close(newFd);
        lose(newPath, QStringLiteral("something not a file is in its place"));
        return false;
    }
    QByteArray bytes = journal_format::header(fingerprint);
    bytes.append(journal_format::records(history));
    if (ended)
        bytes.append(journal_format::record(JournalKind::NormalEnd, endMark));
    int error = writeAll(newFd, bytes, 0);
    if (error == 0)
        error = -disk->fdatasync(newFd);
    if (error == 0)
        error = -disk->rename(newName, native(path));
    if (error != 0) {
        disk->close(newFd);
        disk->unlink(newName);
        lose(path, reason(error));
        return false;
    }
    syncFolder();
    if (fd >= 0)
        disk->close(fd);
    fd = newFd;
    size = bytes.size();
    compactedSize = size;
    return true;
}

bool Journal::Writer::appendRecords(const QByteArray& bytes) {
    int error = writeAll(fd, bytes, size);
    if (error == 0)
        error = -disk->fdatasync(fd);
    if (error != 0) {
        // A record half written would hide every one after it; the journal ends where it was
        // whole, and is written afresh once the disk takes it again.
        if (disk->ftruncate(fd, size) == 0)
            disk->fdatasync(fd);
        lose(path, reason(error));
        return false;
    }
    size += bytes.size();
    if (size > std::max(options.compactAt, 2 * compactedSize))
        return writeFresh();
    return true;
}

// The journal's path still names the file it writes, in a folder that is there.
bool Journal::Writer::fileStillThere() {
    struct stat held {
    }, named{};
    if (fd < 0 || disk->fstat(fd, held) != 0 || held.st_nlink == 0)
        return false;
    return disk->lstat(native(path), named) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

// At the end, a journal that could not be written tries once more; where the disk still takes
// nothing but the file is there, the end's mark alone is appended (a few bytes, which a full
// disk often still has in the file's last block), so that the next start does not offer the
// contest as it was before the failure.
void Journal::Writer::endAtLast() {
    if (!behind || !ended)
        return;
    if (!broken && catchUp())
        return;
    diskSince = Clock::now();
    if (!fileStillThere())
        return;
    const QByteArray end = journal_format::record(JournalKind::NormalEnd, endMark);
    int error = writeAll(fd, end, size);
    if (error == 0)
        error = -disk->fdatasync(fd);
    if (error != 0) {
        if (disk->ftruncate(fd, size) == 0)
            disk->fdatasync(fd);
        return;
    }
    size += end.size();
    setMark(false);
}

namespace {

// mkdir -p, each folder made with mode 0700 (the state folder is the user's alone).
int makeFolderOn(Disk& disk, const QByteArray& folder) {
    int error = -disk.mkdir(folder, 0700);
    if (error == 0)
        return 0;
    if (error == ENOENT) {
        const qsizetype slash = folder.lastIndexOf('/');
        if (slash <= 0)
            return error;
        if (const int parent = makeFolderOn(disk, folder.left(slash)); parent != 0)
            return parent;
        error = -disk.mkdir(folder, 0700);
        if (error == 0)
            return 0;
    }
    struct stat info {};
    if (error == EEXIST) {
        const QByteArray followed = folder + '/';
        if (disk.lstat(followed, info) == 0)
            return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
        return ENOTDIR;
    }
    return error;
}

} // namespace

int Journal::Writer::makeFolder(const QByteArray& folder) {
    return makeFolderOn(*disk, folder);
}

int makeJournalFolder(const QString& folder) {
    Disk disk(!underValgrind(), {});
    return makeFolderOn(disk, native(folder));
}

// At `at`, the file's size before them: a write that failed and was cut back leaves the file's
// offset past its end, so none is relied on.
int Journal::Writer::writeAll(int file, const QByteArray& bytes, qint64 at) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const long n = disk->pwrite(file, p, std::size_t(left), at);
        if (n == -EINTR)
            continue;
        if (n < 0)
            return int(-n);
        if (n == 0)
            return EIO;
        p += n;
        at += n;
        left -= n;
    }
    return 0;
}

// What a rename needs to stay after a power cut: the folder's entry synced too. Some file
// systems cannot sync a folder; the file itself is synced either way.
void Journal::Writer::syncFolder() {
    const QByteArray folder = native(QFileInfo(path).absolutePath());
    const int folderFd = disk->open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folderFd >= 0) {
        disk->fsync(folderFd);
        disk->close(folderFd);
    }
}

// PATH.behind: made empty (no data, so that a full disk takes it) while the file lacks what the
// host has, removed once it holds it all again.
void Journal::Writer::setMark(bool on) {
    if (on == marked)
        return;
    const QByteArray mark = native(journalBehindMark(path));
    if (on) {
        const int markFd =
            disk->open(mark, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (markFd < 0)
            return; // tried again at the next failure
        disk->close(markFd);
    } else if (const int error = disk->unlink(mark); error != 0 && error != -ENOENT) {
        return;
    }
    marked = on;
    syncFolder();
}

// The record's frames appended (the file made at the first, the old records removed then); what
// the disk does not take waits for the next batch or the next try.
void Journal::Writer::writeEntries(const QByteArray& frames) {
    recordBacklog.append(frames);
    if (recordBacklog.isEmpty() || options.recordPath.isEmpty())
        return;
    const QByteArray name = native(options.recordPath);
    if (recordFd >= 0) {
        // Removed during the show: a new file takes what comes.
        struct stat held {};
        if (disk->fstat(recordFd, held) != 0 || held.st_nlink == 0) {
            disk->close(recordFd);
            recordFd = -1;
        }
    }
    if (recordFd < 0) {
        for (const QString& old : options.recordsToRemove)
            disk->unlink(native(old));
        const int made =
            disk->open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        struct stat info {};
        if (made >= 0 && (disk->fstat(made, info) != 0 || !S_ISREG(info.st_mode))) {
            disk->close(made);
            if (!std::exchange(recordTold, true))
                qCWarning(journalLog,
                          "Zendrilo: the evening's record %s is not a file; it is not "
                          "kept.",
                          qPrintable(options.recordPath));
            recordBacklog.clear();
            return;
        }
        if (made < 0) {
            if (!std::exchange(recordTold, true))
                qCWarning(journalLog,
                          "Zendrilo: the evening's record %s cannot be written (%s); "
                          "it is tried again.",
                          qPrintable(options.recordPath), qPrintable(reason(-made)));
            return;
        }
        recordFd = made;
        recordSize = info.st_size;
        if (recordSize == 0)
            recordBacklog.prepend(options.recordHeader);
    }
    int error = writeAll(recordFd, recordBacklog, recordSize);
    if (error == 0)
        error = -disk->fdatasync(recordFd);
    if (error != 0) {
        // Cut back to its whole entries; they are written again at the next try.
        if (disk->ftruncate(recordFd, recordSize) == 0)
            disk->fdatasync(recordFd);
        if (recordSize == 0 && recordBacklog.startsWith(options.recordHeader))
            recordBacklog.remove(0, options.recordHeader.size());
        if (!std::exchange(recordTold, true))
            qCWarning(journalLog,
                      "Zendrilo: the evening's record %s cannot be written (%s); it "
                      "is tried again.",
                      qPrintable(options.recordPath), qPrintable(reason(error)));
        return;
    }
    recordSize += recordBacklog.size();
    recordBacklog.clear();
    recordTold = false;
}
