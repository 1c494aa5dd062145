#pragma once

#include <QObject>
#include <QString>

class Banks;
class Cues;
class Scores;

// Phase III: quotes shown one after another, each to be attributed to Tolvask or Brenmyr.
class QuoteRound : public QObject {
    Q_OBJECT
public:
    static constexpr int PointsPerTeam = 30;

    QuoteRound(const Banks& banks, Scores& scores, Cues& cues);

    // Entering the phase: no quote on show yet, no frame marked.
    void enter();
    // The next quote.
    void next();
    // Marks the author of the quote on show, as its author line names exactly.
    void reveal();
    // A team's points for a right attribution.
    void award(int slot);

    int quoteNo() const { return m_quoteNo; }
    QString quote() const { return m_quote; }
    bool tolvaskMarked() const { return m_tolvask; }
    bool brenmyrMarked() const { return m_brenmyr; }

signals:
    void changed();

private:
    const Banks& m_banks;
    Scores& m_scores;
    Cues& m_cues;
    int m_quoteNo = 0;
    QString m_quote;
    bool m_tolvask = false;
    bool m_brenmyr = false;
};
