/*
 * Steps through quotes by number: enter resets to none, each next loads the following one with no
 * author marked, and reveal marks whoever its author line names. State changes are made first and
 * then compared by tell, which signals the differences. Points are separate: award pays whichever
 * team the caller names, whatever is marked.
 */
#include "contest/quote_round.h"

#include "banks/bank_layout.h"
#include "banks/banks.h"
#include "banks/contest_setup.h"
#include "contest/cues.h"
#include "contest/scores.h"

#include <QDataStream>

#include <utility>

QuoteRound::QuoteRound(const Banks& banks, Scores& scores, Cues& cues)
    : m_banks(banks), m_scores(scores), m_cues(cues) {
}

void QuoteRound::restore(const State& state) {
    tell(std::exchange(m_s, state));
}

void QuoteRound::tell(const State& before) {
    if (before.quote != m_s.quote)
        emit quoteChanged();
    if (before.tolvask != m_s.tolvask || before.brenmyr != m_s.brenmyr)
        emit authorsChanged();
}

void QuoteRound::enter() {
    const State before = m_s;
    m_scores.clearMark();
    m_s.quoteNo = 0;
    m_s.quote.clear();
    m_s.tolvask = m_s.brenmyr = false;
    tell(before);
}

void QuoteRound::next() {
    const State before = m_s;
    // enter leaves the number at 0, so the first call shows quote 1.
    ++m_s.quoteNo;
    m_s.quote = m_banks.line(BankLayout::QuoteBank, BankLayout::quoteLine(m_s.quoteNo));
    m_s.tolvask = m_s.brenmyr = false;
    tell(before);
}

void QuoteRound::reveal() {
    const State before = m_s;
    const QString author = m_banks.line(BankLayout::QuoteBank, BankLayout::authorLine(m_s.quoteNo));
    // Each compared as the whole line, exactly.
    const auto& authors = ContestSetup::current().authors;
    // The two tests are independent, and a line that matches neither name marks nobody, though the
    // cue still plays.
    if (author == authors[0])
        m_s.tolvask = true;
    if (author == authors[1])
        m_s.brenmyr = true;
    tell(before);
    m_cues.play(Cue::Right);
}

void QuoteRound::award(int slot) {
    m_scores.add(slot, PointsPerTeam);
}

QDataStream& operator<<(QDataStream& out, const QuoteRound::State& state) {
    return out << qint32(state.quoteNo) << state.quote << state.tolvask << state.brenmyr;
}

QDataStream& operator>>(QDataStream& in, QuoteRound::State& state) {
    // Read through a qint32 to match the fixed width that is written, whatever the size of int.
    qint32 quoteNo = 0;
    in >> quoteNo >> state.quote >> state.tolvask >> state.brenmyr;
    state.quoteNo = quoteNo;
    return in;
}
