#pragma once

#include "editor/preview_models.h"

#include <QWidget>
#include <array>

class ContestDocument;
class LetterPuzzle;
class LineField;
class QLabel;
class QPushButton;

// The four puzzles of phase IV: the clue and the three words of the one chosen, and the grid as
// the room will see it once solved.
class PuzzleForm : public QWidget {
    Q_OBJECT
public:
    PuzzleForm(QWidget* parent, ContestDocument& contest);

    int puzzleNo() const { return m_n; }
    void showPuzzle(int n);
    void refresh();

signals:
    void lineEdited(int bank, int line, const QString& text);

private:
    ContestDocument& m_contest;
    int m_n = 1;
    QLabel* m_banner;
    std::array<QPushButton*, 4> m_choices{};
    LineField* m_clue;
    std::array<LineField*, 3> m_words{};
    PreviewModels m_models;
    LetterPuzzle* m_puzzle;
};
