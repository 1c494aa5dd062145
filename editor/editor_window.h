#pragma once

#include "banks/contest_document.h"

#include <QMainWindow>

class PuzzleForm;
class QTabWidget;
class QUndoStack;
class QuestionForm;
class QuoteForm;
class SetupForm;

// The contest editor's window: the four banks of a folder in four sections, one per phase,
// every edit undoable, saved only when the author says so.
class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(const QString& folder);
    ~EditorWindow() override;

    ContestDocument& contest() { return m_contest; }
    SetupForm& setupForm() { return *m_setup; }

    // Opens another folder (after asking about unsaved changes); false when the author
    // cancelled.
    bool openFolder(const QString& folder);
    // Saves; a failure is reported in a message box. True when everything was written.
    bool save();
    // Starts the program (zendrilo, beside the editor) on this folder, after asking about
    // unsaved changes; false when the author cancelled or it could not be started (said in a
    // message box).
    bool playContest();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void edit(int bank, int line, const QString& text);
    // Shows the record holding line k of the bank, as it is now.
    void showEdit(int bank, int line, bool listChanged);
    void refreshAll();
    // Asks what to do with unsaved changes; true when the author may go on.
    bool settleUnsaved();

    ContestDocument m_contest;
    QUndoStack* m_undo;
    QTabWidget* m_sections;
    QuestionForm* m_phaseOne;
    QuestionForm* m_phaseTwo;
    QuoteForm* m_quotes;
    PuzzleForm* m_puzzles;
    SetupForm* m_setup;
};
