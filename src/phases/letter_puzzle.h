#pragma once

#include <QString>
#include <QWidget>
#include <array>

class Cell;
class EditBox;
class Label;
class Picture;
class PushButton;
class Shape;
class Timer;
struct Contest;

// Phase IV: three hidden words in a grid of 3 rows of 13 cells under a clue. A guessed letter
// is looked for cell by cell, one cell per tick of the letter timer.
class LetterPuzzle : public QWidget {
    Q_OBJECT
public:
    static constexpr int Rows = 3;
    static constexpr int Columns = 13;
    static constexpr int CellCount = Rows * Columns;

    LetterPuzzle(QWidget* parent, Contest& contest);

    // Entering the phase from the menu.
    void Label9Click();
    void Label12Click();

    // Lays out puzzle PuzzleNo of bank 4: its clue and its three words.
    void SetUpPuzzle();
    // The four hot spots: puzzle 1 to 4.
    void choosePuzzle(int puzzle);
    // "?": starts the letter scan at cell 1.
    void Button2Click();
    // One step of the letter scan.
    void letrastimerTimer();
    // The clue: uncovers the solution.
    void perg3pcapClick();

    // Cell k, numbered 1 to 39 row by row.
    Cell* cell(int k) const { return m_cells.at(k - 1); }
    Cell* cell(int row, int column) const { return cell(Columns * (row - 1) + column); }

    Label* perg3pcap;
    Shape* Shape1;
    EditBox* essatem;
    PushButton* Button2;
    Picture* Image6;
    Picture* Image7;
    Picture* Image8;
    Picture* Image10;
    Label* Label12;
    Timer* letrastimer;

private:
    void layOutWord(int row, const QString& word);
    // AddPoints for the selected team, when one is selected.
    void creditTeam(int amount);

    Contest& m_contest;
    std::array<Cell*, CellCount> m_cells{};
};
