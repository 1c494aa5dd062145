/*
 * Keeps the final's state and passes its effects on: points through Scores, the sound through
 * Cues, and what the view must redraw through signals. Bets stay plain text, turned into a number
 * only when applied. Slots count from 1 and the arrays from 0, and the two stream operators must
 * keep the same field order.
 */
#include "contest/final_round.h"

#include "base/integer_text.h"
#include "contest/cues.h"
#include "contest/scores.h"

#include <QDataStream>

#include <utility>

FinalRound::FinalRound(Scores& scores, Cues& cues) : m_scores(scores), m_cues(cues) {
}

// Each signal goes out only when its part differs; a change in the applied bets alone emits
// nothing. The new state is in place before either, so listeners read it.
void FinalRound::restore(const State& state) {
    const State before = std::exchange(m_s, state);
    if (before.answersShown != m_s.answersShown || before.betsOpen != m_s.betsOpen)
        emit solutionChanged();
    if (before.typed != m_s.typed)
        emit typedBetsChanged();
}

void FinalRound::enter() {
    m_s.answersShown = false;
    m_scores.clearMark();
    emit solutionChanged();
}

void FinalRound::reveal() {
    m_s.answersShown = true;
    m_cues.request(Cue::Right);
    m_s.betsOpen = true;
    emit solutionChanged();
}

void FinalRound::applyBet(int slot, int sign, const QString& bet) {
    // In 64 bits, so that taking away the lowest bet cannot overflow.
    m_scores.add(slot, sign * qint64(integerValue(bet)));
    if (slot >= 1 && slot <= Scores::Teams)
        m_s.bets[slot - 1] = bet;
}

void FinalRound::typeBet(int slot, const QString& text) {
    if (slot >= 1 && slot <= Scores::Teams)
        m_s.typed[slot - 1] = text;
}

QDataStream& operator<<(QDataStream& out, const FinalRound::State& state) {
    out << state.answersShown << state.betsOpen;
    for (const QString& bet : state.bets)
        out << bet;
    // Typed texts go last: what precedes them is exactly the older layout that
    // readWithoutTypedBets() reads.
    for (const QString& text : state.typed)
        out << text;
    return out;
}

QDataStream& operator>>(QDataStream& in, FinalRound::State& state) {
    in >> state.answersShown >> state.betsOpen;
    for (QString& bet : state.bets)
        in >> bet;
    for (QString& text : state.typed)
        in >> text;
    return in;
}

void FinalRound::readWithoutTypedBets(QDataStream& in, State& state) {
    in >> state.answersShown >> state.betsOpen;
    for (QString& bet : state.bets)
        in >> bet;
    state.typed = state.bets;
}
