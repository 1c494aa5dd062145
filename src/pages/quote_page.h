#pragma once

#include "widgets/page_book.h"

class Label;
class QuoteRound;

// Page "fase3": quotes to be attributed to Tolvask or Brenmyr.
class QuotePage : public Page {
    Q_OBJECT
public:
    QuotePage(QWidget* parent, QuoteRound& round);

signals:
    void backToMenu();

protected:
    void build() override;
    void refresh() override { showQuote(); }

private:
    void showQuote();

    QuoteRound& m_round;
    Label* m_tolvask;
    Label* m_brenmyr;
    Label* m_quote;
};
