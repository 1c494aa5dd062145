#pragma once

#include "contest/scores.h"

#include <QObject>
#include <QString>
#include <array>

class Cues;
class QDataStream;

// Phase V: one problem whose solution the host reveals, then each team's bet added to or taken
// from its score.
class FinalRound : public QObject {
    Q_OBJECT
public:
    // The solution shown, the bet buttons out, each team's bet as last applied and the text its
    // box holds as the host typed it: put back whole by undo.
    struct State {
        bool answersShown = false;
        bool betsOpen = false;
        std::array<QString, Scores::Teams> bets{QStringLiteral("0"), QStringLiteral("0"),
                                                QStringLiteral("0"), QStringLiteral("0")};
        std::array<QString, Scores::Teams> typed{QStringLiteral("0"), QStringLiteral("0"),
                                                 QStringLiteral("0"), QStringLiteral("0")};
        bool operator==(const State&) const = default;
    };

    // Reads the state as the contest's journal kept it before the boxes' text was in it: each box
    // is taken to hold its bet as last applied.
    static void readWithoutTypedBets(QDataStream& in, State& state);

    FinalRound(Scores& scores, Cues& cues);

    const State& state() const { return m_s; }
    void restore(const State& state);

    // Entering the phase: the solution's answers hidden, no frame marked. The bet buttons, once
    // out, stay out.
    void enter();
    // Shows the solution's answers and brings out the bet buttons.
    void reveal();
    bool answersShown() const { return m_s.answersShown; }
    bool betsOpen() const { return m_s.betsOpen; }
    // The slot's bet as it was when last applied ("0" before).
    QString appliedBet(int slot) const { return m_s.bets.at(slot - 1); }

    // The text the slot's box holds, as the host typed it ("0" before).
    QString typedBet(int slot) const { return m_s.typed.at(slot - 1); }
    // The host typed in the slot's box: its text now. No cue, no score.
    void typeBet(int slot, const QString& text);

    // A bet button: adds (sign +1) or takes away (sign -1) the bet as its box holds it now.
    void applyBet(int slot, int sign, const QString& bet);

signals:
    // The solution's answers shown or hidden, the bet buttons brought out or in.
    void solutionChanged();
    // The boxes' text was put back (undo, redo, a contest taken up again), not typed.
    void typedBetsChanged();

private:
    Scores& m_scores;
    Cues& m_cues;
    State m_s;
};

// The final round as the contest's journal keeps it.
QDataStream& operator<<(QDataStream& out, const FinalRound::State& state);
QDataStream& operator>>(QDataStream& in, FinalRound::State& state);
