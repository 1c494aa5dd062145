#pragma once

#include <QString>
#include <QWidget>
#include <array>

class Label;
class Picture;
struct Contest;

// Page "pergunta": one question of phase I or II with its four answers, judged on a click.
class QuestionPage : public QWidget {
    Q_OBJECT
public:
    QuestionPage(QWidget* parent, Contest& contest);

    // Fills the page with question n of the bank and shows it.
    void ShowQuestion(int bank, int n);
    // The host clicked an answer's text: Acap to Dcap, table index 0 to 3.
    void AnswerClick(int answer);
    // Shows the right answer without scoring.
    void perguntacapClick();
    // Back to the board of the phase in progress.
    void Label18Click();

    Label* headcap;
    Picture* Image9;
    Label* perguntacap;
    Picture* botaoa;
    Picture* botaob;
    Picture* botaoc;
    Picture* botaod;
    Label* Acap;
    Label* Bcap;
    Label* Ccap;
    Label* Dcap;
    Label* Label18;

private:
    struct Answer {
        Label* text;
        Picture* background;
        QString key; // the key line that makes this answer right
        QChar letter;
    };
    enum class Judged { Neutral, Wrong, Right };

    void showPoints();
    // The right answer yellow, the other three grey.
    void showRight(const Answer& right);
    // The answer's background: the neutral, grey or yellow picture of the stock.
    void showJudged(const Answer& answer, Judged judged);

    Contest& m_contest;
    std::array<Answer, 4> m_answers{};
};
