#include "contest/quote_round.h"

#include "contest/bank_layout.h"
#include "contest/banks.h"
#include "contest/cues.h"
#include "contest/scores.h"

QuoteRound::QuoteRound(const Banks& banks, Scores& scores, Cues& cues)
    : m_banks(banks), m_scores(scores), m_cues(cues) {
}

void QuoteRound::enter() {
    m_scores.clearMark();
    m_quoteNo = 0;
    m_quote.clear();
    m_tolvask = m_brenmyr = false;
    emit changed();
}

void QuoteRound::next() {
    ++m_quoteNo;
    m_quote = m_banks.line(BankLayout::QuoteBank, BankLayout::quoteLine(m_quoteNo));
    m_tolvask = m_brenmyr = false;
    emit changed();
}

void QuoteRound::reveal() {
    const QString author = m_banks.line(BankLayout::QuoteBank, BankLayout::authorLine(m_quoteNo));
    if (author == BankLayout::Tolvask)
        m_tolvask = true;
    if (author == BankLayout::Brenmyr)
        m_brenmyr = true;
    emit changed();
    m_cues.play(QStringLiteral("acerto.wav"));
}

void QuoteRound::award(int slot) {
    m_scores.add(slot, PointsPerTeam);
}
