#pragma once

#include <QWidget>
#include <array>

class Label;
class Picture;
struct Contest;

// Page "fase3": quotes to be attributed to Tolvask or Brenmyr.
class QuotePhase : public QWidget {
    Q_OBJECT
public:
    static constexpr int QuoteBank = 3;
    static constexpr int PointsPerTeam = 30;

    QuotePhase(QWidget* parent, Contest& contest);

    // Entering the phase from the menu.
    void Label8Click();
    // The next quote.
    void tobcapClick();
    // Reveals the author of the quote on show.
    void Label16Click();
    // A hot spot above a team's slot: 30 points for that team.
    void hotSpotClick(int slot);
    void Label14Click();

    Label* tolvask;
    Label* Label16;
    Label* brenmyr;
    Label* Label17;
    Label* tobcap;
    Picture* Image12;
    Picture* Image13;
    Picture* Image14;
    Picture* Image15;
    Label* Label14;

private:
    void blackenAuthors();

    Contest& m_contest;
};
