#pragma once

#include <QWidget>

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
    void Label18Click();

    Label* Label18;

private:
    Contest& m_contest;
};
