#pragma once

#include "journal/journal_format.h"
#include "journal/journal_history.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

// The contest's journal on disk, written by a thread of its own so that the caller never waits
// for the disk: append() only queues, and a state given as a maker is made into bytes there.
// The worker writes what is queued in order, syncs it with fdatasync after each batch, and when
// the file has grown past its size writes a compacted one (the kept history alone) beside it
// and renames it over. A journal that cannot be written throws nothing: it says so once
// (cannotKeepCopy) and drops what it is given from then on.
class Journal : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Compacted when it grows past this (and past twice what the last compaction wrote).
        qint64 compactAt = 4 << 20;
        int keptSteps = JournalHistory::DefaultKeptSteps;
        // Records waiting for a disk that does not take them, before the journal gives up.
        int maxQueued = 10000;
        // How long closing waits for the last records; a disk that hangs longer is left to
        // its thread, so that the program can end.
        int closeWaitMs = 3000;
        // How long the worker lets what it was woken for wait before it writes, so that the
        // disk's work comes after the window's repaint and a burst of records is synced once.
        int gatherMs = 20;
    };

    // Starts the journal at `path` (its folder made with mode 0700 where missing): a new file
    // with the banks' fingerprint and `history` (what was taken up, or nothing for a new
    // contest), in place of any journal there. With `keepOld` that journal stays beside it as
    // PATH.old. Something other than a file in the journal's place is left as it is, and the
    // journal cannot keep a copy.
    Journal(const QString& path, const QByteArray& fingerprint, const JournalHistory& history,
            bool keepOld, const Options& options, QObject* parent = nullptr);
    Journal(const QString& path, const QByteArray& fingerprint, QObject* parent = nullptr);
    // Writes what is still queued (waiting at most Options::closeWaitMs), then stops.
    ~Journal() override;

    // Queues one record; never waits for the disk and never throws.
    void append(JournalKind kind, const QByteArray& state);
    // The same with a state that the journal's thread makes into bytes when it comes to it,
    // in order with the others. It holds what it needs by value and touches nothing else.
    using StateMaker = std::function<QByteArray()>;
    void append(JournalKind kind, StateMaker makeState);
    // The mark of a normal end: the next start has nothing to take up.
    void endNormally() { append(JournalKind::NormalEnd, QByteArray()); }
    // The mark of a window closed before the contest's end: the next start offers it again.
    void closeBeforeTheEnd() {
        append(JournalKind::NormalEnd, QByteArray(journal_format::ClosedBeforeTheEnd));
    }

    // Waits up to `msecs` for every record appended so far to be on disk; false when that
    // did not happen in time or the journal cannot keep a copy. With `hurry` the worker writes
    // at once instead of gathering first.
    bool waitUntilWritten(int msecs, bool hurry = true);

    QString path() const;
    // Safe from any thread.
    bool failed() const;
    QString failure() const;

signals:
    // Sent once, on the journal's own thread, with one line for stderr.
    void cannotKeepCopy(const QString& line);

private:
    struct Writer;
    // Shared with the worker, which may outlive the journal on a disk that hangs.
    std::shared_ptr<Writer> m_writer;
    std::thread m_thread;
};
