#pragma once

#include <QWidget>

class Label;
class QuoteRound;

// Page "fase3": quotes to be attributed to Tolvask or Brenmyr.
class QuotePage : public QWidget {
    Q_OBJECT
public:
    QuotePage(QWidget* parent, QuoteRound& round);

signals:
    void backToMenu();

private:
    void showQuote();

    QuoteRound& m_round;
    Label* m_tolvask;
    Label* m_brenmyr;
    Label* m_quote;
};
