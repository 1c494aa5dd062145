#pragma once

#include "journal/journal_format.h"
#include "journal/journal_history.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>

// The contest's journal on disk, written by a thread of its own so that the caller never waits
// for the disk: append() only queues, and a state given as a maker is made into bytes there.
// The worker writes what is queued in order, syncs it with fdatasync after each batch, and when
// the file has grown past its size writes a compacted one (the kept history alone) beside it
// and renames it over. It throws nothing.
//
// A write that fails (a full disk, an I/O error) leaves the file as it was before it, and the
// host is told once (cannotKeepCopy); the worker goes on keeping the history in memory, tries
// again on the next records and every second, and once the disk takes it writes the whole
// history afresh (copyKeptAgain). A journal file or folder removed during the show is made
// again at the next record. While the file on disk lacks what the host has, PATH.behind lies
// beside it (journalBehind). The disk's calls are made by a small process of the journal's own
// (see journal.cpp), so that a disk that hangs holds neither the window nor the program's end.
class Journal : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Compacted when it grows past this (and past twice what the last compaction wrote).
        qint64 compactAt = 4 << 20;
        int keptSteps = JournalHistory::DefaultKeptSteps;
        // Records waiting for a disk that does not answer, before the journal gives up.
        int maxQueued = 10000;
        // How long closing waits for the last records; a disk that hangs longer is left to
        // its thread, so that the program can end (with what the window's teardown adds,
        // within 3 s of the close).
        int closeWaitMs = 2500;
        // Records that have waited this long for the disk are told (writesDelayed).
        int delayedAfterMs = 2000;
        // How often a journal that could not be written tries again while no record comes.
        int retryMs = 1000;
        // How long the worker lets what it was woken for wait before it writes, so that the
        // disk's work comes after the window's repaint and a burst of records is synced once.
        int gatherMs = 20;
        // The evening's record (evening_record.h): the file its entries go to, made at the first
        // one (mode 0600) with `recordHeader` first, or gone on at its end when it is there; the
        // older records to remove then. None is kept without a path.
        QString recordPath;
        QByteArray recordHeader;
        QStringList recordsToRemove;
    };

    // Starts the journal at `path` (its folder made with mode 0700 where missing): a new file
    // with the banks' fingerprint and `history` (what was taken up, or nothing for a new
    // contest), in place of any journal there. With `keepOld` that journal stays beside it as
    // PATH.old. Something other than a file in the journal's place is left as it is, and the
    // journal cannot keep a copy.
    Journal(const QString& path, const QByteArray& fingerprint, const JournalHistory& history,
            bool keepOld, const Options& options, QObject* parent = nullptr);
    Journal(const QString& path, const QByteArray& fingerprint, QObject* parent = nullptr);
    // Writes what is still queued (waiting at most Options::closeWaitMs), then stops; false
    // when the disk did not take it all in that time (its thread is left to it). Once.
    bool stop();
    // Stops, if not yet.
    ~Journal() override;

    // Queues one record; never waits for the disk and never throws.
    void append(JournalKind kind, const QByteArray& state);
    // The same with a state that the journal's thread makes into bytes when it comes to it,
    // in order with the others. It holds what it needs by value and touches nothing else.
    using StateMaker = std::function<QByteArray()>;
    void append(JournalKind kind, StateMaker makeState);
    // Queues an entry's frame for the evening's record, written by the same thread, in order with
    // the journal's records, and made into bytes there.
    void appendEntry(StateMaker makeFrame);
    // The mark of a normal end: the next start has nothing to take up.
    void endNormally() { end({}); }
    // The mark of a window closed before the contest's end: the next start offers it again.
    void closeBeforeTheEnd() { end(QByteArray(journal_format::ClosedBeforeTheEnd)); }

    // Waits up to `msecs` for every record appended so far to be on disk; false when that
    // did not happen in time or the journal cannot keep a copy now. With `hurry` the worker writes
    // at once instead of gathering first.
    bool waitUntilWritten(int msecs, bool hurry = true);

    QString path() const;
    // Safe from any thread. failed(): the journal on disk lacks what was appended, from the
    // failure until it is written again (for good once the journal gave up); failure(): the
    // line of the last failure.
    bool failed() const;
    QString failure() const;

signals:
    // The copy on disk stopped: sent once each time it stops, with one line for stderr.
    void cannotKeepCopy(const QString& line);
    // Records have waited Options::delayedAfterMs for a disk that does not answer (a hung or
    // very slow disk); sent once until the copy is kept again.
    void writesDelayed();
    // After cannotKeepCopy or writesDelayed: the journal on disk holds all it was given again.
    // The window takes back what it showed for them.
    void copyKeptAgain();
    // All three are queued to the thread the journal lives on.

private:
    bool m_stopped = false;
    bool m_stoppedWhole = true;
    // The end's mark, holding `mark`.
    void end(const QByteArray& mark);

    struct Writer;
    // Shared with the worker, which may outlive the journal on a disk that hangs.
    std::shared_ptr<Writer> m_writer;
    std::thread m_thread;
};

// The mark that the journal at `path` lacks what the host had when its program last wrote it
// (the disk was full or failing): an empty file PATH.behind, made when the copy stops and
// removed once it is whole again. A start that finds it can say the state it offers is older
// than the one the host last saw. (A disk that stops answering takes no mark either: a program
// that ended while it hung leaves none.)
QString journalBehindMark(const QString& path);
bool journalBehind(const QString& path);

// Makes `folder` and its parents where missing (mode 0700), as the journal's writer makes its
// own: the calls go through a helper process of the journal's, so that a disk that does not
// answer holds the calling thread only where it can be ended, and the program's end not at all.
// It returns once the disk has answered (a frozen one, once it thaws): 0, or the failure's errno.
int makeJournalFolder(const QString& folder);
