#pragma once

#include <QObject>
#include <QString>

class Cues;
class Scores;

// Phase V: one problem whose solution the host reveals, then each team's bet added to or taken
// from its score.
class FinalRound : public QObject {
    Q_OBJECT
public:
    FinalRound(Scores& scores, Cues& cues);

    // Entering the phase: the solution's answers hidden, no frame marked. The bet buttons, once
    // out, stay out.
    void enter();
    // Shows the solution's answers and brings out the bet buttons.
    void reveal();
    bool answersShown() const { return m_answersShown; }
    bool betsOpen() const { return m_betsOpen; }

    // A bet button: adds (sign +1) or takes away (sign -1) the bet as its box holds it now.
    void applyBet(int slot, int sign, const QString& bet);

signals:
    void changed();

private:
    Scores& m_scores;
    Cues& m_cues;
    bool m_answersShown = false;
    bool m_betsOpen = false;
};
