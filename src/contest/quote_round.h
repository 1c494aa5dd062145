#pragma once

#include <QObject>
#include <QString>

class Banks;
class Cues;
class QDataStream;
class Scores;

// Phase III: quotes shown one after another, each to be attributed to Tolvask or Brenmyr.
class QuoteRound : public QObject {
    Q_OBJECT
public:
    static constexpr int PointsPerTeam = 30;

    // The quote on show and the author marked: put back whole by undo.
    struct State {
        int quoteNo = 0;
        QString quote;
        bool tolvask = false;
        bool brenmyr = false;
        bool operator==(const State&) const = default;
    };

    QuoteRound(const Banks& banks, Scores& scores, Cues& cues);

    const State& state() const { return m_s; }
    void restore(const State& state);

    // Entering the phase: no quote on show yet, no frame marked.
    void enter();
    // The next quote.
    void next();
    // Marks the author of the quote on show, as its author line names exactly.
    void reveal();
    // A team's points for a right attribution.
    void award(int slot);

    int quoteNo() const { return m_s.quoteNo; }
    QString quote() const { return m_s.quote; }
    bool tolvaskMarked() const { return m_s.tolvask; }
    bool brenmyrMarked() const { return m_s.brenmyr; }

signals:
    void quoteChanged();
    // Which author is marked.
    void authorsChanged();

private:
    // Says what differs from the state before.
    void tell(const State& before);

    const Banks& m_banks;
    Scores& m_scores;
    Cues& m_cues;
    State m_s;
};

// The quote round as the contest's journal keeps it.
QDataStream& operator<<(QDataStream& out, const QuoteRound::State& state);
QDataStream& operator>>(QDataStream& in, QuoteRound::State& state);
