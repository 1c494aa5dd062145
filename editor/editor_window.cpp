/*
 * Ties the forms, the contest document and the undo stack together. A form only signals a changed
 * line; edit() wraps it in a command, pushing the command changes the document, and the command
 * calls back showEdit(), which brings up the tab and the record. Undo and redo take the same way
 * back. The contest's settings are the exception: their form's changes are not on the stack, so
 * the modified mark also depends on needsSave(). Opening, playing and closing first pass through
 * settleUnsaved().
 */
#include "editor/editor_window.h"

#include "banks/bank_layout.h"
#include "banks/contest_setup.h"
#include "base/failure.h"
#include "editor/edit_commands.h"
#include "editor/puzzle_form.h"
#include "editor/question_form.h"
#include "editor/quote_form.h"
#include "editor/save_conflict.h"
#include "editor/setup_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QUndoStack>

using namespace BankLayout;

namespace {

const QString Title = QStringLiteral("Zendrilo — editor de concurso");

// Phase III's tab, named by the contest's two authors.
QString quotesTitle() {
    const auto& authors = ContestSetup::current().authors;
    return QStringLiteral("Fase III - %1 ou %2?").arg(authors[0], authors[1]);
}

// The scroll area takes ownership of the form, which is why the forms are created without a
// parent. The number only goes into the object name; the settings tab uses 5 though it is no bank.
QScrollArea* scrolled(QWidget* form, int bank) {
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("rolagem%1").arg(bank));
    area->setWidgetResizable(true);
    area->setWidget(form);
    return area;
}

} // namespace

EditorWindow::EditorWindow(const QString& folder) {
    setObjectName(QStringLiteral("editor"));
    // The document is opened before any form is built on it, and the settings are made current
    // before quotesTitle() reads the authors from them.
    m_contest.open(folder);
    // The contest's own authors are the ones the quote form offers and checks.
    ContestSetup::makeCurrent(m_contest.setup().setup());
    m_undo = new QUndoStack(this);
    m_undo->setObjectName(QStringLiteral("desfazer"));

    m_sections = new QTabWidget(this);
    m_sections->setObjectName(QStringLiteral("secoes"));
    m_phaseOne = new QuestionForm(nullptr, m_contest, PhaseOneBank);
    m_phaseTwo = new QuestionForm(nullptr, m_contest, PhaseTwoBank);
    m_quotes = new QuoteForm(nullptr, m_contest);
    m_puzzles = new PuzzleForm(nullptr, m_contest);
    // The first four tabs must stay in bank order: showEdit() takes bank - 1 as the tab index, and
    // the title of the quotes tab is changed at index 2.
    m_sections->addTab(scrolled(m_phaseOne, 1), QStringLiteral("Fase I - Diretas"));
    m_sections->addTab(scrolled(m_phaseTwo, 2), QStringLiteral("Fase II - Desafios"));
    m_sections->addTab(scrolled(m_quotes, 3), quotesTitle());
    m_sections->addTab(scrolled(m_puzzles, 4), QStringLiteral("Fase IV - FOrca"));
    m_setup = new SetupForm(nullptr, m_contest);
    m_sections->addTab(scrolled(m_setup, 5), QStringLiteral("Equipes, autores e final"));
    // The new settings become current first, because the tab title is built from them and the
    // quote form is refreshed against them. No command is pushed, so these changes cannot be
    // undone from the menu.
    connect(m_setup, &SetupForm::edited, this, [this] {
        ContestSetup::makeCurrent(m_contest.setup().setup());
        m_sections->setTabText(2, quotesTitle());
        m_quotes->refresh(true);
        setWindowModified(m_contest.needsSave());
    });
    setCentralWidget(m_sections);
    m_sections->tabBar()->setObjectName(QStringLiteral("abas"));

    for (QuestionForm* form : {m_phaseOne, m_phaseTwo})
        connect(form, &QuestionForm::lineEdited, this, &EditorWindow::edit);
    connect(m_quotes, &QuoteForm::lineEdited, this, &EditorWindow::edit);
    connect(m_puzzles, &PuzzleForm::lineEdited, this, &EditorWindow::edit);
    const ShowEdit show = [this](int bank, int line, bool listChanged) {
        showEdit(bank, line, listChanged);
    };
    // The 0 asks QuoteListCommand for a new quote at the end, while a removal passes the quote's
    // number. The lambdas hold copies of show, since the local one is gone when they run.
    connect(m_quotes, &QuoteForm::quoteAdded, this,
            [this, show] { m_undo->push(new QuoteListCommand(m_contest, show, 0)); });
    connect(m_quotes, &QuoteForm::quoteRemoved, this,
            [this, show](int n) { m_undo->push(new QuoteListCommand(m_contest, show, n)); });

    menuBar()->setObjectName(QStringLiteral("menus"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    file->setObjectName(QStringLiteral("menuArquivo"));
    QAction* open = file->addAction(QStringLiteral("&Abrir pasta…"), this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Abrir a pasta de um concurso"), m_contest.folder());
        if (!folder.isEmpty())
            openFolder(folder);
    });
    open->setObjectName(QStringLiteral("abrir"));
    open->setShortcut(QKeySequence::Open);
    QAction* saving = file->addAction(QStringLiteral("&Salvar"), this, [this] { save(); });
    saving->setObjectName(QStringLiteral("salvar"));
    saving->setShortcut(QKeySequence::Save);
    QAction* play =
        file->addAction(QStringLiteral("&Jogar este concurso"), this, [this] { playContest(); });
    play->setObjectName(QStringLiteral("jogar"));
    play->setShortcut(Qt::Key_F5);
    file->addSeparator();
    // Goes through close(), so closeEvent() asks about unsaved changes here too.
    QAction* quit = file->addAction(QStringLiteral("Sai&r"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("sair"));
    quit->setShortcut(QKeySequence::Quit);

    QMenu* editing = menuBar()->addMenu(QStringLiteral("&Editar"));
    editing->setObjectName(QStringLiteral("menuEditar"));
    // The stack keeps this action's text and enabled state up to date, adding the command's own
    // text after "Desfazer".
    QAction* undo = m_undo->createUndoAction(this, QStringLiteral("Desfazer"));
    undo->setObjectName(QStringLiteral("acaoDesfazer"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_undo->createRedoAction(this, QStringLiteral("Refazer"));
    redo->setObjectName(QStringLiteral("acaoRefazer"));
    redo->setShortcut(QKeySequence::Redo);
    editing->addAction(undo);
    editing->addAction(redo);

    statusBar()->setObjectName(QStringLiteral("estado"));
    connect(m_undo, &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });
    // Qt puts the modified mark where [*] stands and hides it while the window is unmodified;
    // setWindowModified() needs it in the title.
    setWindowTitle(Title + QStringLiteral(" — ") + QDir::toNativeSeparators(folder) +
                   QStringLiteral("[*]"));
    resize(860, 880);
    // Ready to type the first question.
    m_phaseOne->focusText();
}

EditorWindow::~EditorWindow() {
    // The undo stack outlives the document it edits; it has nothing more to say.
    m_undo->disconnect(this);
}

bool EditorWindow::openFolder(const QString& folder) {
    // Asked before open() replaces the document, so after a cancel the old folder is still there
    // with its edits.
    if (!settleUnsaved())
        return false;
    m_contest.open(folder);
    ContestSetup::makeCurrent(m_contest.setup().setup());
    m_sections->setTabText(2, quotesTitle());
    // The old commands hold line numbers and texts of the previous folder; undoing one now would
    // write them into the new contest.
    m_undo->clear();
    setWindowModified(false);
    setWindowTitle(Title + QStringLiteral(" — ") + QDir::toNativeSeparators(folder) +
                   QStringLiteral("[*]"));
    m_quotes->showQuote(1);
    refreshAll();
    return true;
}

void EditorWindow::edit(int bank, int line, const QString& text) {
    // An unchanged text makes no undo step, unless the line is at or past lineCount(): then the
    // command is pushed even if the text is equal.
    if (m_contest.bank(bank).line(line) == text && line < m_contest.bank(bank).lineCount())
        return;
    const ShowEdit show = [this](int b, int k, bool listChanged) { showEdit(b, k, listChanged); };
    // push() runs redo() at once, so the document is changed and showEdit() called before this
    // returns. Typing on in the same line is merged into the previous command.
    m_undo->push(new LineEditCommand(m_contest, show, bank, line, text));
}

void EditorWindow::showEdit(int bank, int line, bool listChanged) {
    // Undoing an edit made in another section brings that section to the front, so the author sees
    // what changed.
    m_sections->setCurrentIndex(bank - 1);
    switch (bank) {
    case PhaseOneBank:
    case PhaseTwoBank: {
        QuestionForm* form = bank == PhaseOneBank ? m_phaseOne : m_phaseTwo;
        form->showQuestion((line - 1) / QuestionLines + 1);
        break;
    }
    case QuoteBank:
        // The list is refreshed before the quote is chosen, as a quote just added or restored may
        // not be in it yet.
        m_quotes->refresh(listChanged);
        m_quotes->showQuote((line + 1) / QuoteLines);
        break;
    case PuzzleBank:
        m_puzzles->showPuzzle((line - 1) / PuzzleLines + 1);
        break;
    }
    // push() calls redo() before it moves the stack on, so isClean() can still be true here during
    // an edit; needsSave() covers that, and the settings too.
    setWindowModified(!m_undo->isClean() || m_contest.needsSave());
}

void EditorWindow::refreshAll() {
    m_phaseOne->refresh();
    m_phaseTwo->refresh();
    m_quotes->refresh(true);
    m_puzzles->refresh();
    m_setup->refresh();
}

bool EditorWindow::save() {
    // Lives outside the loop so that the final message also names files written in an earlier
    // round.
    QStringList written;
    // Asked again when another program's save came in between the look and the write (two
    // editors saving at once): the author decides about it as about any other change.
    for (;;) {
        // Another program's change to a bank about to be written is never written over unasked.
        if (const QList<int> changed = m_contest.changedElsewhere(); !changed.isEmpty()) {
            const ConflictAnswer answer = askAboutConflict(this, changed);
            // Only Overwrite goes on to the write. Reload takes the other program's version of the
            // changed banks, any other answer leaves the document as it is, and both end without
            // saving.
            if (answer != ConflictAnswer::Overwrite) {
                if (answer == ConflictAnswer::Reload) {
                    for (int bank : changed)
                        m_contest.reload(bank);
                    m_undo->clear(); // its edits were made on what was read before
                    refreshAll();
                    // Banks that were not reloaded may still hold unsaved edits although the stack
                    // is now empty, so the document is asked.
                    setWindowModified(m_contest.needsSave());
                }
                statusBar()->showMessage(conflictOutcome(answer, changed, written));
                return false;
            }
            for (int bank : changed)
                m_contest.overwriteChange(bank);
        }
        try {
            QList<int> changedMeanwhile;
            written += m_contest.save(&changedMeanwhile);
            // Starts over with the question, because consent was given only for the banks named
            // before.
            if (!changedMeanwhile.isEmpty())
                continue;
            // Marks the present position as the saved one without dropping the steps, so edits
            // from before the save can still be undone.
            m_undo->setClean();
            // With only settings changed, the stack was clean already and signals nothing, so the
            // mark is cleared here.
            setWindowModified(false);
            refreshAll();
            statusBar()->showMessage(
                written.isEmpty()
                    ? QStringLiteral("Nada a gravar: os arquivos já estão assim.")
                    : QStringLiteral("Gravado: ") + written.join(QStringLiteral(", ")));
            return true;
        } catch (const Failure& failure) {
            refreshAll(); // the banks that were written
            QMessageBox box(QMessageBox::Critical, Title, failure.message(), QMessageBox::Ok, this);
            box.setObjectName(QStringLiteral("erroAoGravar"));
            box.exec();
            return false;
        }
    }
}

bool EditorWindow::playContest() {
    if (!settleUnsaved())
        return false;
    // The program installed or built beside the editor, on its own: closing the editor leaves
    // the show running.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zendrilo");
    QProcess process;
    process.setProgram(program);
    // The "--" ends the options, so a folder whose name begins with a dash is still taken as a
    // folder.
    process.setArguments({QStringLiteral("--"), m_contest.folder()});
    if (process.startDetached())
        return true;
    QMessageBox box(QMessageBox::Critical, Title,
                    QStringLiteral("O Zendrilo não pôde ser iniciado (%1): %2")
                        .arg(QDir::toNativeSeparators(program), process.errorString()),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("erroAoJogar"));
    box.exec();
    return false;
}

// Discard only lets the caller go on; the edits stay in m_contest. openFolder() then replaces
// them, while after playContest() they are still there and unsaved, and the program started finds
// the files as last written.
bool EditorWindow::settleUnsaved() {
    if (!m_contest.needsSave())
        return true;
    QMessageBox box(QMessageBox::Warning, Title,
                    QStringLiteral("Há alterações que ainda não foram gravadas."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("alteracoesNaoGravadas"));
    box.setInformativeText(QStringLiteral("Gravar antes de continuar?"));
    box.button(QMessageBox::Save)->setText(QStringLiteral("Gravar"));
    box.button(QMessageBox::Save)->setObjectName(QStringLiteral("gravar"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Descartar"));
    box.button(QMessageBox::Discard)->setObjectName(QStringLiteral("descartar"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
    box.button(QMessageBox::Cancel)->setObjectName(QStringLiteral("cancelar"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // A save that failed or ended at a conflict gives false, so the caller stops and the edits
        // are not lost.
        return save();
    case QMessageBox::Discard:
        return true;
    // Cancel, and also closing the box with Esc.
    default:
        return false;
    }
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (settleUnsaved())
        event->accept();
    else
        event->ignore();
}
