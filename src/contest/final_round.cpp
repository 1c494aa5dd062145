#include "contest/final_round.h"

#include "contest/cues.h"
#include "contest/integer_text.h"
#include "contest/scores.h"

FinalRound::FinalRound(Scores& scores, Cues& cues) : m_scores(scores), m_cues(cues) {
}

void FinalRound::restore(const State& state) {
    m_s = state;
    emit changed();
}

void FinalRound::enter() {
    m_s.answersShown = false;
    m_scores.clearMark();
    emit changed();
}

void FinalRound::reveal() {
    m_s.answersShown = true;
    m_cues.request(Cue::Right);
    m_s.betsOpen = true;
    emit changed();
}

void FinalRound::applyBet(int slot, int sign, const QString& bet) {
    // In 64 bits, so that taking away the lowest bet cannot overflow.
    m_scores.add(slot, sign * qint64(integerValue(bet)));
    if (slot >= 1 && slot <= Teams)
        m_s.bets[slot - 1] = bet;
}
