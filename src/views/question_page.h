#pragma once

#include "widgets/page_stack.h"

#include <array>

class QuestionRound;

namespace zw {
class Label;
class Picture;
} // namespace zw

// Page "pergunta": one question of phase I or II with its four answers, judged on a click.
class QuestionPage : public zw::Page {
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
        zw::Label* text;
        zw::Picture* background;
    };

    void showQuestion();
    void showText();
    void showLook(int answer);

    QuestionRound& m_round;
    zw::Label* m_heading;
    zw::Label* m_question;
    std::array<Answer, 4> m_answers{};
};
