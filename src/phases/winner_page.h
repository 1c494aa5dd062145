#pragma once

#include <QWidget>

class Label;
struct Contest;

// Page "winner": the announcement of the winning team.
class WinnerPage : public QWidget {
    Q_OBJECT
public:
    WinnerPage(QWidget* parent, Contest& contest);

    void Image5DblClick();
    void Label35Click();

    Label* Label35;

private:
    Contest& m_contest;
};
