#pragma once

#include "widgets/page_stack.h"

class QuoteRound;

namespace zw {
class Label;
} // namespace zw

// Page "fase3": quotes to be attributed to Tolvask or Brenmyr.
class QuotePage : public zw::Page {
    Q_OBJECT
public:
    QuotePage(QWidget* parent, QuoteRound& round);

signals:
    void nextChosen();
    // The author of the quote on show marked.
    void revealChosen();
    // A team's points for a right attribution, slot 1 to 4.
    void teamAwarded(int slot);
    void backToMenu();

protected:
    void build() override;
    void refresh() override { showQuote(); }

private:
    void showQuote();
    void showText();
    void showAuthors();

    QuoteRound& m_round;
    zw::Label* m_tolvask;
    zw::Label* m_brenmyr;
    zw::Label* m_quote;
};
