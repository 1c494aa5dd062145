#pragma once

#include <QWidget>
#include <array>

class Label;
class Picture;
class QuestionRound;

// Page "pergunta": one question of phase I or II with its four answers, judged on a click.
class QuestionPage : public QWidget {
    Q_OBJECT
public:
    QuestionPage(QWidget* parent, QuestionRound& round);

signals:
    void backToBoard();

private:
    struct Answer {
        Label* text;
        Picture* background;
    };

    void showQuestion();

    QuestionRound& m_round;
    Label* m_heading;
    Label* m_question;
    std::array<Answer, 4> m_answers{};
};
