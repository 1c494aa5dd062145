#pragma once

#include "widgets/page_stack.h"

#include <vector>

class QuestionRound;

namespace zw {
class Label;
class Picture;
} // namespace zw

// Pages "fase1" and "fase2": the boards of tiles from which phases I and II are played.
class QuestionBoard : public zw::Page {
    Q_OBJECT
public:
    // bank 1 for the phase I board, 2 for the phase II board.
    QuestionBoard(QWidget* parent, int bank, const QuestionRound& round);

    int bank() const { return m_bank; }

signals:
    void questionChosen(int bank, int n);
    void backToMenu();

protected:
    void build() override;
    void refresh() override { showTiles(); }

private:
    struct Tile {
        zw::Picture* picture;
        int questionNo;
        int column;
        int row;
        bool shownPlayed = false;
    };

    // Played tiles grey.
    void showTiles();
    void showTile(Tile& tile);

    int m_bank;
    const QuestionRound& m_round;
    std::vector<Tile> m_tiles;
};
