#pragma once

#include <QWidget>

struct Contest;

class QuotePhase : public QWidget {
    Q_OBJECT
public:
    QuotePhase(QWidget* parent, Contest& contest);

    // Entering the phase from the menu.
    void Label8Click();
    void Label14Click();

private:
    Contest& m_contest;
};
