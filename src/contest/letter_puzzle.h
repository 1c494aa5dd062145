#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>

class Banks;
class Cues;
class Scores;

// Phase IV: three hidden words in a grid of 3 rows of 13 cells under a clue. A guessed letter
// is looked for cell by cell, one cell per step of the scan.
class LetterPuzzle : public QObject {
    Q_OBJECT
public:
    static constexpr int Rows = 3;
    static constexpr int Columns = 13;
    static constexpr int CellCount = Rows * Columns;
    static constexpr int LetterPoints = 5;
    static constexpr int SolutionPoints = 100;

    struct Cell {
        QString letter;         // "" for a cell no word reaches
        bool inWord = false;    // shown white, its letter still covered
        bool uncovered = false; // its letter shown
    };

    // What one step of the scan found.
    struct Step {
        bool hit = false;
        bool finished = false; // the last cell was examined
        // A score that could not take the letter's points; the scan went on regardless.
        std::optional<QString> failure;
    };

    LetterPuzzle(const Banks& banks, Scores& scores, Cues& cues);

    // Puzzle n (1 to 4) laid out from bank 4: its clue and its three words.
    void setUp(int n);
    int puzzleNo() const { return m_puzzleNo; }
    QString clue() const { return m_clue; }
    // Cell k, numbered 1 to 39 row by row.
    const Cell& cell(int k) const { return m_cells.at(k - 1); }

    // Starts the scan at cell 1.
    void startScan();
    // Examines the next cell for the guess: a hit uncovers it, plays the letter cue and pays the
    // selected team; a scan that ends without a hit plays the wrong cue.
    Step step(const QString& guess);
    int scanCell() const { return m_scanCell; }
    bool letterFound() const { return m_letterFound; }

    // The clue clicked: every letter uncovered, the solution's points paid.
    void solve();

signals:
    void changed();

private:
    void layOutWord(int row, const QString& word);

    const Banks& m_banks;
    Scores& m_scores;
    Cues& m_cues;
    int m_puzzleNo = 0;
    QString m_clue;
    std::array<Cell, CellCount> m_cells{};
    int m_scanCell = 0;
    bool m_letterFound = false;
};
