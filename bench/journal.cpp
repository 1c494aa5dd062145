// The contest's journal: what an append costs the window's thread, how soon each record is on
// disk, and how large the file grows over a long evening.
//
//   bench_journal [--appends N] [--soak N] [--folder DIR]
//
// The first two are measured in DIR (a temporary folder beside the build by default: a real
// disk); the soak may go to a tmpfs (--soak-folder /dev/shm) to spare the disk a gigabyte.
#include "journal/journal.h"
#include "contest/contest.h"
#include "journal/journal_format.h"
#include "journal/journal_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <vector>

#include <unistd.h>

namespace {

QByteArray state(int n, int size) {
    QByteArray bytes = QByteArray("Tarvo ") + QByteArray::number(n) + ", Quenda 0, Melko 30;";
    bytes.resize(size, char('a' + n % 26));
    return bytes;
}

struct Figures {
    double median, p99, worst;
};

Figures figures(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[std::size_t(q * double(values.size() - 1))]; };
    return {at(0.5), at(0.99), values.back()};
}

void print(const char* what, const Figures& f, const char* unit) {
    std::printf("  %-58s median %8.3f  p99 %8.3f  worst %8.3f %s\n", what, f.median, f.p99, f.worst,
                unit);
}

// Appends at a host's pace (one every `gapMs`) and as fast as they come: the caller's cost.
void appendCost(const QString& folder, int appends) {
    for (const int gapMs : {2, 0}) {
        const QString path = folder + QStringLiteral("/cost.journal");
        std::vector<double> us;
        us.reserve(std::size_t(appends));
        {
            Journal journal(path, "fingerprint");
            journal.waitUntilWritten(10000);
            QElapsedTimer clock;
            for (int n = 0; n < appends; ++n) {
                const QByteArray s = state(n, 4096);
                clock.start();
                journal.append(JournalKind::Step, s);
                us.push_back(double(clock.nsecsElapsed()) / 1000.0);
                if (gapMs > 0)
                    QThread::msleep(gapMs);
            }
            journal.waitUntilWritten(60000);
        }
        print(gapMs > 0 ? "append() of a 4 KiB state, one every 2 ms (window's thread)"
                        : "append() of a 4 KiB state, back to back (window's thread)",
              figures(us), "us");
        QFile::remove(path);

        // The reference at the same pace: the least a queue for another thread costs, a
        // locked push with no thread to wake; what is over it is the wake-up and the machine.
        std::mutex mutex;
        std::deque<QByteArray> queue;
        us.clear();
        QElapsedTimer clock;
        for (int n = 0; n < appends; ++n) {
            const QByteArray s = state(n, 4096);
            clock.start();
            {
                std::lock_guard lock(mutex);
                queue.push_back(s);
                if (queue.size() > 64)
                    queue.pop_front();
            }
            us.push_back(double(clock.nsecsElapsed()) / 1000.0);
            if (gapMs > 0)
                QThread::msleep(gapMs);
        }
        print("  reference: a locked push onto a queue, same pace", figures(us), "us");
    }
}

// From the append to the record synced, one step every 50 ms as a lively host at most clicks;
// interleaved with the reference, the disk alone: the same bytes written and fdatasync'ed by
// hand to a file beside it.
void timeToDisk(const QString& folder, int appends) {
    const QString path = folder + QStringLiteral("/latency.journal");
    QFile plain(folder + QStringLiteral("/plain"));
    if (!plain.open(QIODevice::WriteOnly)) {
        std::printf("  cannot write %s\n", qPrintable(plain.fileName()));
        return;
    }
    std::vector<double> ms;
    std::vector<double> reference;
    {
        Journal journal(path, "fingerprint");
        journal.waitUntilWritten(10000);
        QElapsedTimer clock;
        for (int n = 0; n < appends; ++n) {
            const QByteArray s = state(n, 4096);
            clock.start();
            journal.append(JournalKind::Step, s);
            // As the window leaves it: the worker gathers first.
            if (!journal.waitUntilWritten(10000, false)) {
                std::printf("  the journal failed: %s\n", qPrintable(journal.failure()));
                return;
            }
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
            QThread::msleep(25);
            clock.start();
            plain.write(s);
            plain.flush();
            ::fdatasync(plain.handle());
            reference.push_back(double(clock.nsecsElapsed()) / 1e6);
            QThread::msleep(25);
        }
    }
    print("append to synced on disk (fdatasync), goal under 100 ms", figures(ms), "ms");
    print("  reference: write() and fdatasync() of the same bytes by hand", figures(reference),
          "ms");
    QFile::remove(path);
    plain.remove();
}

// A long evening: steps, undos, redos and page changes at random; the file's size at most.
void soak(const QString& folder, int actions) {
    const QString path = folder + QStringLiteral("/soak.journal");
    std::mt19937 random(20261217);
    qint64 largest = 0;
    QElapsedTimer clock;
    clock.start();
    {
        Journal journal(path, "fingerprint");
        for (int n = 0; n < actions; ++n) {
            const unsigned pick = random() % 10;
            const JournalKind kind = pick < 6   ? JournalKind::Step
                                     : pick < 7 ? JournalKind::Undo
                                     : pick < 8 ? JournalKind::Redo
                                                : JournalKind::Page;
            journal.append(kind, state(n, 2048));
            if (n % 1000 == 999) {
                // The host's pace is far slower: let the worker keep up, as it would.
                journal.waitUntilWritten(60000);
                largest = std::max(largest, QFileInfo(path).size());
            }
        }
        journal.endNormally();
        journal.waitUntilWritten(60000);
        if (journal.failed())
            std::printf("  the journal failed: %s\n", qPrintable(journal.failure()));
    }
    const JournalReading reading = readJournal(path);
    std::printf("  soak: %d actions (2 KiB states) in %.1f s: file at most %.2f MiB, at the end "
                "%.2f MiB; read back: %d records, %zu states kept, ended normally: %s%s\n",
                actions, double(clock.elapsed()) / 1000.0, double(largest) / 1048576.0,
                double(QFileInfo(path).size()) / 1048576.0, reading.records,
                reading.history.states().size(), reading.endedNormally ? "yes" : "no",
                reading.problem.isEmpty() ? "" : qPrintable(" (" + reading.problem + ")"));
    QFile::remove(path);
}

// Reading a journal of 1,000 steps of 4 KiB, as the start-up after a crash will.
void readCost(const QString& folder) {
    const QString path = folder + QStringLiteral("/read.journal");
    {
        Journal::Options options;
        options.compactAt = qint64(1) << 40;
        Journal journal(path, "fingerprint", JournalHistory(), false, options);
        for (int n = 0; n < 1000; ++n)
            journal.append(JournalKind::Step, state(n, 4096));
        journal.waitUntilWritten(60000);
    }
    std::vector<double> ms;
    for (int k = 0; k < 21; ++k) {
        QElapsedTimer clock;
        clock.start();
        const JournalReading reading = readJournal(path);
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (reading.records != 1000)
            std::printf("  read back %d records\n", reading.records);
    }
    print("readJournal() of 1,000 steps of 4 KiB (4 MiB, in the page cache)", figures(ms), "ms");
    QFile::remove(path);
}

// The journal a contest of `steps` steps in `contestFolder` leaves, ended normally, written to
// `seedFolder` under the name the program gives it: what start-up reads after its first frame.
int makeJournal(const QString& contestFolder, const QString& seedFolder, int steps) {
    const QString path = seedFolder + QLatin1Char('/') +
                         journalFileName(QFileInfo(contestFolder).canonicalFilePath());
    {
        Journal journal(path, QByteArrayLiteral("bench"));
        Contest::State state;
        for (int k = 0; k < steps; ++k) {
            state.scores.texts[k % 4] = QString::number(k * 10);
            journal.append(JournalKind::Step, Contest::stateBytes(state));
        }
        journal.endNormally();
        if (!journal.waitUntilWritten(30000))
            return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int appends = 2000;
    int actions = 1000000;
    QString folder;
    QString soakFolder;
    const QStringList args = app.arguments();
    // --make-journal CONTEST_FOLDER SEED_FOLDER STEPS
    if (args.size() == 5 && args[1] == QStringLiteral("--make-journal"))
        return makeJournal(args[2], args[3], args[4].toInt());
    for (int k = 1; k + 1 < args.size(); k += 2) {
        if (args[k] == QStringLiteral("--appends"))
            appends = args[k + 1].toInt();
        else if (args[k] == QStringLiteral("--soak"))
            actions = args[k + 1].toInt();
        else if (args[k] == QStringLiteral("--folder"))
            folder = args[k + 1];
        else if (args[k] == QStringLiteral("--soak-folder"))
            soakFolder = args[k + 1];
    }
    QTemporaryDir own(folder.isEmpty() ? QDir::currentPath() + QStringLiteral("/journal-XXXXXX")
                                       : folder + QStringLiteral("/journal-XXXXXX"));
    QTemporaryDir soakOwn((soakFolder.isEmpty() ? own.path() : soakFolder) +
                          QStringLiteral("/soak-XXXXXX"));
    std::printf("== journal (in %s; soak in %s)\n", qPrintable(own.path()),
                qPrintable(soakOwn.path()));
    appendCost(own.path(), appends);
    timeToDisk(own.path(), std::min(appends, 200));
    readCost(own.path());
    if (actions > 0)
        soak(soakOwn.path(), actions);
    return 0;
}
