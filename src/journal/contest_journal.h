#pragma once

#include "contest/contest.h"
#include "journal/journal.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Banks;

// A contest kept on disk: started after the first frame, it offers to resume a contest that did
// not end normally, then journals every step, undo, redo and change of page, and the mark of a
// normal end when the window closes or the program quits. A journal that cannot be written
// leaves the contest as it is, and the host is told once (cannotKeepCopy).
class ContestJournal : public QObject {
    Q_OBJECT
public:
    // Asks the host whether to resume the contest whose last state is `last`; banksChanged: the
    // banks are not those it was played with.
    using AskToResume = std::function<bool(const Contest::State& last, bool banksChanged)>;

    // folder: the contest's (ending with the path separator), whose journal lies in the user's
    // state folder; path: the journal's file in its place. Destroyed before the contest.
    ContestJournal(Contest& contest, const QString& folder, AskToResume ask,
                   const QString& path = {});
    ~ContestJournal() override;

    // Reads the journal, asks the host whether to resume its contest when it ended without the
    // mark of a normal end, and starts writing. Call it once, after the first frame.
    void start();
    // The mark of a normal end, once: on the window's close (endWhenClosed) and when the program
    // quits (the desktop logging out may end it without closing the window).
    void endNormally();
    // Writes the end when `window` receives its close event.
    void endWhenClosed(QObject* window);

    Journal* journal() const { return m_journal.get(); }

signals:
    // The journal cannot be written; the line says why, once.
    void cannotKeepCopy(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void append(JournalKind kind);

    Contest& m_contest;
    AskToResume m_ask;
    QString m_path;
    std::unique_ptr<Journal> m_journal;
    bool m_ended = false;
    // The page of the last state written.
    ContestPage m_writtenPage = ContestPage::Winner;
};

// The banks' fingerprint the journal keeps: a journal's states name lines of the banks it was
// played with.
QByteArray banksFingerprint(const Banks& banks);
