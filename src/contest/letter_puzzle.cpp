#include "contest/letter_puzzle.h"

#include "base/failure.h"
#include "contest/bank_layout.h"
#include "contest/banks.h"
#include "contest/cues.h"
#include "contest/scores.h"

LetterPuzzle::LetterPuzzle(const Banks& banks, Scores& scores, Cues& cues)
    : m_banks(banks), m_scores(scores), m_cues(cues) {
}

void LetterPuzzle::setUp(int n) {
    using namespace BankLayout;
    m_puzzleNo = n;
    m_cells.fill(Cell{});
    m_clue = m_banks.line(PuzzleBank, clueLine(n));
    for (int row = 1; row <= Rows; ++row)
        layOutWord(row, m_banks.line(PuzzleBank, wordLine(n, row)));
    emit changed();
}

void LetterPuzzle::layOutWord(int row, const QString& word) {
    // A line without the end mark ends at the end of the line. Letters after the 13th have no
    // cell; the walk goes on to the end mark.
    for (int pos = 1; pos <= word.size() && word.at(pos - 1) != BankLayout::EndMark; ++pos) {
        if (pos <= Columns) {
            Cell& target = m_cells[Columns * (row - 1) + pos - 1];
            target.letter = word.at(pos - 1);
            target.inWord = true;
        }
    }
}

void LetterPuzzle::startScan() {
    m_scanCell = 1;
    m_letterFound = false;
}

LetterPuzzle::Step LetterPuzzle::step(const QString& guess) {
    Step result;
    if (m_scanCell >= 1 && m_scanCell <= CellCount) {
        Cell& examined = m_cells[m_scanCell - 1];
        if (examined.letter == guess) {
            examined.uncovered = true;
            result.hit = true;
            emit changed();
        }
    }
    // A failed score update must not keep the scan on this cell: it would hit again at every
    // step with an error box each time. The scan moves on, and the failure is told once.
    if (result.hit) {
        m_cues.play(QStringLiteral("letra.wav"));
        m_letterFound = true;
        try {
            m_scores.add(m_scores.selected(), LetterPoints);
        } catch (const Failure& error) {
            result.failure = error.message();
        }
    }
    const int examinedCell = m_scanCell;
    ++m_scanCell;
    if (examinedCell == CellCount) {
        if (!m_letterFound)
            m_cues.play(QStringLiteral("erro.wav"));
        result.finished = true;
    }
    return result;
}

void LetterPuzzle::solve() {
    for (Cell& c : m_cells)
        if (c.inWord)
            c.uncovered = true;
    emit changed();
    m_scores.add(m_scores.selected(), SolutionPoints);
    m_cues.request(Cues::CueRight);
}
