#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class Label;
class Picture;
class QuestionPage;
struct Contest;

// Pages "fase1" and "fase2": the boards of tiles from which phases I and II are played.
class QuestionBoard : public QWidget {
    Q_OBJECT
public:
    enum class Board { PhaseOne, PhaseTwo };

    QuestionBoard(QWidget* parent, Contest& contest, QuestionPage& question, Board board);

    // Entering the phase from the menu: Label6Click for phase I, Label7Click for phase II.
    void enterPhase();
    // A click on a tile, by its index in the board's tile table.
    void TileClick(int tile);
    void Label21Click();

    // The tile of column c and row r, both from 1.
    Picture* tile(int column, int row) const;

    Label* title; // Label21 on the phase I board, Label15 on the phase II board

    struct Table;

private:
    struct Tile {
        Picture* picture;
        qint32 points;
        qint32 questionNo;
        QString category;
    };

    // The column, from 1, of the tile at index.
    int column(int index) const;

    Contest& m_contest;
    QuestionPage& m_question;
    const Table& m_table;
    std::vector<Tile> m_tiles;
};
