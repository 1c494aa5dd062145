#pragma once

#include "widgets/page_stack.h"

#include <array>

class LetterPuzzle;

namespace zw {
class Cell;
class LineEdit;
class Label;
class Timer;
} // namespace zw

// Page "3palavras": the letter puzzle's clue, its grid, the guess and the four puzzle choices.
// The letter timer carries the scan, one cell per tick.
class PuzzlePage : public zw::Page {
    Q_OBJECT
public:
    static constexpr int StepInterval = 1;   // ms: the next cell at once
    static constexpr int HitInterval = 1000; // ms: a pause after each letter found

    PuzzlePage(QWidget* parent, LetterPuzzle& puzzle);

    // One tick of the letter timer.
    void scanStep();
    // Runs the scan still going to its last cell at once, and stops the timer.
    void finishScan();

signals:
    // Puzzle n (1 to 4) chosen on its hot spot.
    void puzzleChosen(int n);
    // "?" clicked with the guess as typed.
    void scanChosen(const QString& guess);
    // The clue clicked.
    void solveChosen();
    void backToMenu();

protected:
    void build() override;
    void refresh() override { showGrid(); }

private:
    void showGrid();
    void showCell(int k);

    LetterPuzzle& m_puzzle;
    zw::Label* m_clue;
    zw::LineEdit* m_guess;
    zw::Timer* m_timer;
    std::array<zw::Cell*, 39> m_cells{};
};
