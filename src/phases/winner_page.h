/*
 * Declares the page that holds one picture per team slot and compares the scores to choose which
 * to show.
 */
#pragma once

#include <QWidget>
#include <array>

class Label;
class Picture;
struct Contest;

// Page "winner": the announcement of the winning team.
class WinnerPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int Slots = 4;

    WinnerPage(QWidget* parent, Contest& contest);

    void Image5DblClick();
    void Label35Click();

    // Slots count from 1; at() throws for one outside 1 to 4.
    Picture* winnerPicture(int slot) const { return m_pictures.at(slot - 1); }

    Label* Label35;
    Picture* wtarvo;
    Picture* wquenda;
    Picture* wmelko;
    Picture* woxbrin;

private:
    std::array<Picture*, Slots> m_pictures{};
    Contest& m_contest;
};
