#pragma once

#include <QWidget>

class Label;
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
    void Label21Click();

private:
    Contest& m_contest;
    QuestionPage& m_question;
    Board m_board;
};
