#pragma once

#include "contest/contest.h"
#include "contest/journal.h"

#include <QObject>
#include <QString>
#include <memory>

class Banks;
class MainWindow;
class QWidget;

// The main window's contest kept on disk: started after the first frame, it offers to take up
// a contest that did not end normally, then journals every step, undo, redo and change of page,
// and the mark of a normal end when the window closes. A journal that cannot be written leaves
// the contest as it is, and the host is told once, in the window's title.
class ContestJournal : public QObject {
    Q_OBJECT
public:
    // path: the journal's file; empty for the contest folder's own in the user's state folder.
    // Destroyed before the window.
    explicit ContestJournal(MainWindow& window, const QString& path = {});
    ~ContestJournal() override;

    // Reads the journal, asks the host whether to take its contest up when it ended without
    // the mark of a normal end, and starts writing. Call it once, after the first frame.
    void start();

    Journal* journal() const { return m_journal.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void append(JournalKind kind);
    void endNormally();

    MainWindow& m_window;
    QString m_path;
    std::unique_ptr<Journal> m_journal;
    bool m_ended = false;
    // The page of the last state written.
    ContestPage m_writtenPage = ContestPage::Winner;
};

// The banks' fingerprint the journal keeps: a journal's states name lines of the banks it was
// played with.
QByteArray banksFingerprint(const Banks& banks);

// Adds a note to the window's title ("Zendrilo — sem som"; a second one after a comma).
void addTitleNote(QWidget& window, const QString& note);
