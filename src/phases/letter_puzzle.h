#pragma once

#include <QWidget>

struct Contest;

class LetterPuzzle : public QWidget {
    Q_OBJECT
public:
    LetterPuzzle(QWidget* parent, Contest& contest);

    // Entering the phase from the menu.
    void Label9Click();
    void Label12Click();

private:
    Contest& m_contest;
};
