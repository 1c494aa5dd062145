#pragma once

#include <QWidget>

struct Contest;

class FinalPhase : public QWidget {
    Q_OBJECT
public:
    FinalPhase(QWidget* parent, Contest& contest);

    // Entering the phase from the menu.
    void Label13Click();
    void Label21Click();

private:
    Contest& m_contest;
};
