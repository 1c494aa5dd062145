#pragma once

#include "widgets/page_book.h"

#include <array>

class Label;
class Picture;
class QuestionRound;

// Page "pergunta": one question of phase I or II with its four answers, judged on a click.
class QuestionPage : public Page {
    Q_OBJECT
public:
    QuestionPage(QWidget* parent, QuestionRound& round);

signals:
    // The host judged answer 0 (A) to 3 (D).
    void answerChosen(int answer);
    // The question clicked: the right answer shown.
    void revealChosen();
    void backToBoard();

protected:
    void build() override;
    void refresh() override { showQuestion(); }

private:
    struct Answer {
        Label* text;
        Picture* background;
    };

    void showQuestion();
    void showText();
    void showLook(int answer);

    QuestionRound& m_round;
    Label* m_heading;
    Label* m_question;
    std::array<Answer, 4> m_answers{};
};
