#pragma once

#include "contest/contest.h"
#include "journal/journal.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class Banks;
class QLockFile;

// A contest kept on disk: started after the first frame, it offers to resume a contest that did
// not end (a crash, or its window closed before the winner was shown), then journals every step,
// undo, redo and change of page, and the mark of a normal end when the window closes or the program
// quits. A journal that cannot be written leaves the contest as it is, and the host is told once
// (cannotKeepCopy).
//
// One program per contest folder: the journal is locked (a QLockFile beside it; the lock of a
// program that died is taken over) before it is read, and a second program on the folder
// neither reads nor writes it (alreadyOpen). Nothing is destroyed: a journal that cannot be read
// whole is kept aside before a new one takes its place (keptAside), and a history that is not
// taken up whole stays beside the new journal as PATH.old.
class ContestJournal : public QObject {
    Q_OBJECT
public:
    // What the host is asked about the contest to resume.
    struct Offer {
        Contest::State last;
        // Its window was closed before the contest's end (no crash).
        bool closed = false;
        // The banks are not those it was played with.
        bool banksChanged = false;
        // A part of its journal could not be read: the last whole state is offered.
        bool partLost = false;
        // Its journal fell behind what the host had (a disk that failed): the state offered is
        // the last the disk took.
        bool behind = false;
        // Found by its banks in another folder's journal (the contest folder's path changed).
        bool foundElsewhere = false;
        // When its journal was last written.
        QDateTime kept;
    };
    // Asks the host whether to resume it.
    using AskToResume = std::function<bool(const Offer& offer)>;

    // A journal left by another folder's path within this long, not ended, with the same banks,
    // is offered when this folder has none (a folder mounted at another path).
    static constexpr int ElsewhereHours = 24;

    // folder: the contest's (ending with the path separator), whose journal lies in the user's
    // state folder; path: the journal's file in its place. Destroyed before the contest.
    ContestJournal(Contest& contest, const QString& folder, AskToResume ask,
                   const QString& path = {});
    ~ContestJournal() override;

    // Takes the folder's lock, reads the journal, asks the host whether to resume its contest
    // when it ended without the mark of a normal end, and starts writing. Call it once, after
    // the first frame. False when another program holds the folder (alreadyOpen was sent).
    //
    // The lock and the reading are a thread's, which start() waits for a moment (StartWaitMs).
    // A disk that does not answer by then (a frozen or hung one) leaves the contest playing from
    // its start in memory: start() returns true, the host is told as for records that wait
    // (writesDelayed), and the rest follows when the disk answers. Before the host did anything
    // that is what start() would have done. After it, nothing the host played is thrown away:
    // no contest is offered (one the journal held stays as PATH.old), the journal holds what was
    // played meanwhile, and another program on the folder leaves this one playing without a copy
    // (cannotKeepCopy) rather than ending it.
    bool start();
    static constexpr int StartWaitMs = 500;
    // The mark of the end, once: on the window's close (endWhenClosed) and when the program
    // quits (the desktop logging out may end it without closing the window). A contest whose
    // winner is on show has ended; any other is offered again at the next start.
    void endNormally();
    // Writes the end when `window` receives its close event.
    void endWhenClosed(QObject* window);

    Journal* journal() const { return m_journal.get(); }
    // The evening's record this contest is kept in (evening_record.h); empty before start().
    QString recordPath() const { return m_recordPath; }

signals:
    // The journal cannot be written; the line says why, once.
    void cannotKeepCopy(const QString& line);
    // Another program plays this contest folder: this one must not touch its journal.
    void alreadyOpen();
    // A journal that could not be read whole was kept aside, at `path`.
    void keptAside(const QString& path);
    // The disk has not taken the records for a while (a hung or very slow disk).
    void writesDelayed();
    // After cannotKeepCopy or writesDelayed: the copy on disk is whole again.
    void copyKeptAgain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void append(JournalKind kind);
    // An entry for the evening's record; the contest's beginning goes first, with the first.
    void appendEntry(EveningEntry::Kind kind);
    void appendEntry(EveningEntry entry);
    // What start() does once the lock is taken and the journal read; `late` when the disk took
    // longer than StartWaitMs.
    bool takeUp(bool late);

    Contest& m_contest;
    AskToResume m_ask;
    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<Journal> m_journal;
    bool m_ended = false;
    QString m_recordPath;
    // The record has its first entry (the contest begun or taken up).
    bool m_recordBegun = false;
    // The page of the last state written.
    ContestPage m_writtenPage = ContestPage::Winner;

    // The lock and the reading, shared with their thread, which may outlive this on a disk
    // that never answers; null once taken up.
    struct Reading;
    std::shared_ptr<Reading> m_reading;
    std::thread m_reader;
    // While the reading waits for the disk: the state the contest started in and what the host
    // did since, for the journal to hold once it is there.
    struct Waiting {
        JournalKind kind;
        Contest::State state;
    };
    Contest::State m_startState;
    std::vector<Waiting> m_waiting;
    std::vector<EveningEntry> m_waitingEntries;
    bool m_hostPlayed = false;
    bool m_delayTold = false;
    bool m_takingUp = false;
};

// The banks' fingerprint the journal keeps: a journal's states name lines of the banks it was
// played with. It covers the lines the contest reads, not a bank's free heading (line 0).
QByteArray banksFingerprint(const Banks& banks);
// Whether a journal's fingerprint is of these banks: this build's, or that of the builds that
// covered the headings too.
bool sameBanks(const QByteArray& fingerprint, const Banks& banks);

// Moves a journal that could not be read whole aside, to PATH.damaged-YYYYMMDD-HHMMSS; the new
// name, or empty when it could not be moved (then it is not to be replaced either).
QString keepJournalAside(const QString& path);
