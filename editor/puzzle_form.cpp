/*
 * Edits one letter puzzle at a time and shows it solved under the fields. The form never writes
 * the document: an edit leaves as lineEdited with the bank line it belongs to, and refresh() reads
 * the document back into the fields, the warnings, the puzzle buttons and the preview. The number
 * in m_n ties these together, since both the lines shown and the lines reported are worked out
 * from it. The preview runs on banks, scores and cues of its own, apart from the contest's.
 */
#include "editor/puzzle_form.h"

#include "banks/bank_check.h"
#include "banks/bank_layout.h"
#include "banks/contest_document.h"
#include "contest/letter_puzzle.h"
#include "editor/line_field.h"
#include "editor/notices.h"
#include "views/puzzle_page.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace BankLayout;

PuzzleForm::PuzzleForm(QWidget* parent, ContestDocument& contest)
    : QWidget(parent), m_contest(contest) {
    setObjectName(QStringLiteral("fase4"));
    m_banner = newWarningLabel(this, QStringLiteral("fase4Problema"));

    auto* choices = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    group->setObjectName(QStringLiteral("enigmas"));
    for (int n = 1; n <= Puzzles; ++n) {
        auto* choice = new QPushButton(QStringLiteral("Enigma %1").arg(n), this);
        choice->setObjectName(QStringLiteral("enigma%1").arg(n));
        choice->setCheckable(true);
        group->addButton(choice, n);
        choices->addWidget(choice);
        m_choices[std::size_t(n - 1)] = choice;
        connect(choice, &QPushButton::clicked, this, [this, n] { showPuzzle(n); });
    }
    choices->addStretch();

    auto* form = new QFormLayout;
    m_clue = new LineField(this, QStringLiteral("dica"), QStringLiteral("Dica do enigma"));
    auto* clueLabel = new QLabel(QStringLiteral("Dica"), this);
    clueLabel->setObjectName(QStringLiteral("rotuloDica"));
    form->addRow(clueLabel, m_clue);
    // The line is worked out when the edit arrives, not when the box is made, so one box serves
    // whichever puzzle is on show.
    connect(m_clue, &LineField::edited, this,
            [this](const QString& text) { emit lineEdited(PuzzleBank, clueLine(m_n), text); });
    for (int w = 1; w <= Words; ++w) {
        auto* word = new LineField(this, QStringLiteral("palavra%1").arg(w),
                                   QStringLiteral("Palavra %1").arg(w), LineField::Kind::Word);
        auto* label = new QLabel(QStringLiteral("Palavra %1").arg(w), this);
        label->setObjectName(QStringLiteral("rotuloPalavra%1").arg(w));
        form->addRow(label, word);
        m_words[std::size_t(w - 1)] = word;
        connect(word, &LineField::edited, this, [this, w](const QString& text) {
            emit lineEdited(PuzzleBank, wordLine(m_n, w), text);
        });
    }

    // The puzzle page, every letter uncovered; clicks on it play nothing here.
    QWidget* preview = PreviewModels::newPageArea(this, QStringLiteral("previa4"));
    // The puzzle is solved anew on each refresh, so it gets the preview's models and not the
    // contest's. As a child of the form it is deleted with it.
    m_puzzle = new LetterPuzzle(m_models.banks, m_models.scores, m_models.cues);
    m_puzzle->setParent(this);
    auto* page = new PuzzlePage(preview, *m_puzzle);
    page->setGeometry(preview->rect());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_banner);
    layout->addLayout(choices);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(preview, 0, Qt::AlignHCenter);
    // This stays last: refresh() uses the banner, the buttons, the fields and the puzzle, which
    // must all exist by then.
    refresh();
}

void PuzzleForm::showPuzzle(int n) {
    m_n = n;
    refresh();
}

void PuzzleForm::refresh() {
    const BankDocument& bank = m_contest.bank(PuzzleBank);
    showWarning(m_banner, bankNotice(bank));
    // Only the fields are switched off for a bank that cannot be edited; the puzzle buttons still
    // work, so its puzzles can be looked through.
    for (auto* field : findChildren<LineField*>())
        field->setEnabled(bank.editable());
    for (int n = 1; n <= Puzzles; ++n) {
        // Every puzzle is checked, not just the one on show, so a mark on a button appears or goes
        // as soon as its lines change.
        const bool clean = puzzleProblems(n, bank.lines(clueLine(n), PuzzleLines)).isEmpty();
        m_choices[std::size_t(n - 1)]->setText(
            QStringLiteral("Enigma %1%2").arg(n).arg(clean ? QString() : QStringLiteral(" !")));
        m_choices[std::size_t(n - 1)]->setChecked(n == m_n);
    }

    // The record holds the clue at 0 and word w at index w, so the reads below need at least Words
    // + 1 entries.
    const QStringList record = bank.lines(clueLine(m_n), PuzzleLines);
    const QList<Problem> problems = puzzleProblems(m_n, record);
    m_clue->showLine(record[0]);
    m_clue->setProblems(fieldChecks(problems, bank, clueLine(m_n)));
    for (int w = 1; w <= Words; ++w) {
        m_words[std::size_t(w - 1)]->showLine(record[w]);
        m_words[std::size_t(w - 1)]->setProblems(fieldChecks(problems, bank, wordLine(m_n, w)));
    }

    // The order matters: the bank gets the current lines, the puzzle is set up again from them,
    // and only then is it solved.
    m_models.place(PuzzleBank, clueLine(m_n), record);
    m_puzzle->setUp(m_n);
    m_puzzle->solve();
}
