#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>

class Banks;
class Cues;
class QDataStream;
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
        bool operator==(const Cell&) const = default;
    };

    // The puzzle on show, each cell, and the scan's place: put back whole by undo.
    struct State {
        int puzzleNo = 0;
        QString clue;
        std::array<Cell, CellCount> cells{};
        int scanCell = 0;
        bool letterFound = false;
        bool scanning = false; // a scan has cells left to examine
        bool operator==(const State&) const = default;
    };

    // What one step of the scan found.
    struct Step {
        bool hit = false;
        bool finished = false; // the last cell was examined
        // A score that could not take the letter's points; the scan went on regardless.
        std::optional<QString> failure;
    };

    LetterPuzzle(const Banks& banks, Scores& scores, Cues& cues);

    const State& state() const { return m_s; }
    // Puts the state back; a scan it was in the middle of stays stopped.
    void restore(const State& state);

    // Puzzle n (1 to 4) laid out from bank 4: its clue and its three words.
    void setUp(int n);
    int puzzleNo() const { return m_s.puzzleNo; }
    QString clue() const { return m_s.clue; }
    // Cell k, numbered 1 to 39 row by row.
    const Cell& cell(int k) const { return m_s.cells.at(k - 1); }

    // Starts the scan at cell 1.
    void startScan();
    // Examines the next cell for the guess: a hit uncovers it, plays the letter cue and pays the
    // selected team; a scan that ends without a hit plays the wrong cue.
    Step step(const QString& guess);
    int scanCell() const { return m_s.scanCell; }
    bool letterFound() const { return m_s.letterFound; }
    bool scanning() const { return m_s.scanning; }

    // The clue clicked: every letter uncovered, the solution's points paid.
    void solve();

signals:
    void clueChanged();
    // Cell k (1 to 39) changed its letter or its look.
    void cellChanged(int k);
    // A step of the scan was taken, hit or not.
    void scanStepped();
    // A scan in the middle of its cells was stopped by a state put back.
    void scanStopped();

private:
    void layOutWord(int row, const QString& word);
    // Says what differs from the state before.
    void tell(const State& before);

    const Banks& m_banks;
    Scores& m_scores;
    Cues& m_cues;
    State m_s;
};

// The puzzle and its cells as the contest's journal keeps them.
QDataStream& operator<<(QDataStream& out, const LetterPuzzle::Cell& cell);
QDataStream& operator>>(QDataStream& in, LetterPuzzle::Cell& cell);
QDataStream& operator<<(QDataStream& out, const LetterPuzzle::State& state);
QDataStream& operator>>(QDataStream& in, LetterPuzzle::State& state);
