/*
 * Plays a grid of hidden words: setUp fills the cells from a bank, startScan and repeated step
 * calls look for one guess cell by cell, and solve uncovers the rest at once. All progress sits in
 * one State, so restore swaps it whole and tell signals only what differs. The caller paces the
 * scan, calling step until it reports finished.
 */
#include "contest/letter_puzzle.h"

#include "banks/bank_layout.h"
#include "banks/banks.h"
#include "base/failure.h"
#include "contest/cues.h"
#include "contest/scores.h"

#include <QDataStream>

#include <utility>

LetterPuzzle::LetterPuzzle(const Banks& banks, Scores& scores, Cues& cues)
    : m_banks(banks), m_scores(scores), m_cues(cues) {
}

void LetterPuzzle::restore(const State& state) {
    const State before = std::exchange(m_s, state);
    // Nothing here resumes stepping by itself, so a state saved in mid-scan comes back idle;
    // scanCell and letterFound stay as saved.
    m_s.scanning = false;
    tell(before);
    if (before.scanning)
        emit scanStopped();
}

void LetterPuzzle::tell(const State& before) {
    if (before.clue != m_s.clue)
        emit clueChanged();
    for (int k = 1; k <= CellCount; ++k)
        if (before.cells[k - 1] != m_s.cells[k - 1])
            emit cellChanged(k);
}

void LetterPuzzle::setUp(int n) {
    using namespace BankLayout;
    // Compared only once the new layout is complete, so a cell that is cleared and gets the same
    // letter back emits nothing.
    const State before = m_s;
    m_s.puzzleNo = n;
    m_s.cells.fill(Cell{});
    m_s.clue = m_banks.line(PuzzleBank, clueLine(n));
    for (int row = 1; row <= Rows; ++row)
        layOutWord(row, m_banks.line(PuzzleBank, wordLine(n, row)));
    tell(before);
}

void LetterPuzzle::layOutWord(int row, const QString& word) {
    // A line without the end mark ends at the end of the line. Letters after the 13th have no
    // cell; the walk goes on to the end mark.
    for (int pos = 1; pos <= word.size() && word.at(pos - 1) != BankLayout::EndMark; ++pos) {
        if (pos <= Columns) {
            // Rows lie end to end: row 2, position 3 gives 13 * 1 + 3 - 1 = index 15, which is
            // cell 16.
            Cell& target = m_s.cells[Columns * (row - 1) + pos - 1];
            target.letter = word.at(pos - 1);
            target.inWord = true;
        }
    }
}

void LetterPuzzle::startScan() {
    m_s.scanCell = 1;
    m_s.letterFound = false;
    m_s.scanning = true;
}

LetterPuzzle::Step LetterPuzzle::step(const QString& guess) {
    Step result;
    if (m_s.scanCell >= 1 && m_s.scanCell <= CellCount) {
        Cell& examined = m_s.cells[m_s.scanCell - 1];
        if (examined.letter == guess) {
            // A letter already uncovered is still a hit and pays again; only the signal is left
            // out, as its look stays the same.
            const bool wasUncovered = std::exchange(examined.uncovered, true);
            result.hit = true;
            if (!wasUncovered)
                emit cellChanged(m_s.scanCell);
        }
    }
    // A failed score update must not keep the scan on this cell: it would hit again at every
    // step with an error box each time. The scan moves on, and the failure is told once.
    if (result.hit) {
        m_cues.play(Cue::Letter);
        m_s.letterFound = true;
        try {
            m_scores.add(m_scores.selected(), LetterPoints);
        } catch (const Failure& error) {
            result.failure = error.message();
        }
    }
    const int examinedCell = m_s.scanCell;
    ++m_s.scanCell;
    // Cell 39 finishes the scan in the same step that examines it, leaving scanCell at 40.
    if (examinedCell == CellCount) {
        if (!m_s.letterFound)
            m_cues.play(Cue::Wrong);
        result.finished = true;
        m_s.scanning = false;
    }
    emit scanStepped();
    return result;
}

void LetterPuzzle::solve() {
    for (int k = 1; k <= CellCount; ++k) {
        Cell& c = m_s.cells[k - 1];
        // Cells outside the words are skipped, and those already uncovered emit nothing.
        if (c.inWord && !std::exchange(c.uncovered, true))
            emit cellChanged(k);
    }
    // Comes after the uncovering: a Failure thrown here reaches the caller with the letters shown
    // and no cue requested.
    m_scores.add(m_scores.selected(), SolutionPoints);
    m_cues.request(Cue::Right);
}

QDataStream& operator<<(QDataStream& out, const LetterPuzzle::Cell& cell) {
    return out << cell.letter << cell.inWord << cell.uncovered;
}

QDataStream& operator>>(QDataStream& in, LetterPuzzle::Cell& cell) {
    return in >> cell.letter >> cell.inWord >> cell.uncovered;
}

QDataStream& operator<<(QDataStream& out, const LetterPuzzle::State& state) {
    out << qint32(state.puzzleNo) << state.clue;
    for (const LetterPuzzle::Cell& cell : state.cells)
        out << cell;
    return out << qint32(state.scanCell) << state.letterFound << state.scanning;
}

QDataStream& operator>>(QDataStream& in, LetterPuzzle::State& state) {
    qint32 number = 0;
    in >> number >> state.clue;
    state.puzzleNo = number;
    for (LetterPuzzle::Cell& cell : state.cells)
        in >> cell;
    in >> number >> state.letterFound >> state.scanning;
    state.scanCell = number;
    return in;
}
