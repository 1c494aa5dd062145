#pragma once

#include "banks/bank_layout.h"

#include <QObject>
#include <QString>
#include <array>
#include <bitset>

class Banks;
class QDataStream;
class Cues;
class Scores;

// The boards of phases I and II: four category columns, questions numbered down each column.
namespace Boards {
inline constexpr int Columns = 4;
// "PBAC" … as the column headers show them.
QString header(int column);
// The category a column's questions belong to, as the question page names it.
QString category(int column);
// Rows of tiles: 4 on the phase I board, 2 on the phase II board.
int rows(int bank);
int points(int bank, int row);
constexpr int questionAt(int rows, int column, int row) {
    return rows * (column - 1) + row;
}
} // namespace Boards

// Phases I and II: the question on show, the points at stake and how they fall, judging, and
// the phase II steal. Also which phase is in progress, which decides both.
class QuestionRound : public QObject {
    Q_OBJECT
public:
    // How an answer's background looks.
    enum class Look { Neutral, Wrong, Right };

    // The question on show and what judging did to it, and the tiles played: put back whole by
    // undo.
    struct State {
        int bank = 0;
        int questionNo = 0;
        QString category;
        QString question;
        std::array<QString, BankLayout::Answers> answers;
        std::array<Look, BankLayout::Answers> looks{};
        QString key;
        qint32 points = 0;
        bool halved = false;
        bool stealOpen = false;
        // Phase II is in progress: a wrong answer opens the steal instead of halving the points.
        bool challenges = false;
        std::array<std::bitset<BankLayout::PhaseOneQuestions + 1>, 2> played;
        bool operator==(const State&) const = default;
    };

    QuestionRound(const Banks& banks, Scores& scores, Cues& cues);

    const State& state() const { return m_s; }
    void restore(const State& state);

    // Whether phase II is in progress rather than another phase.
    void setChallenges(bool challenges) { m_s.challenges = challenges; }
    // Entering phase I or II from the menu; phase II gives a halved question its points back.
    void enterBoard(int bank);

    // A tile: question n of the bank comes on show with the tile's points; the tile is played.
    void choose(int bank, int n);
    bool played(int bank, int n) const;

    QString heading() const;
    QString question() const { return m_s.question; }
    QString answer(int answer) const { return m_s.answers.at(answer); }
    Look look(int answer) const { return m_s.looks.at(answer); }
    QString key() const { return m_s.key; }
    int points() const { return m_s.points; }
    bool halved() const { return m_s.halved; }
    bool stealOpen() const { return m_s.stealOpen; }

    // The host clicked answer 0 (A) to 3 (D). A wrong answer halves the points once (phase I) or
    // opens the steal (phase II); a right one pays the selected team.
    void judge(int answer);
    // The right answer shown, without scoring.
    void reveal();
    // A team chosen on the score panel: selected, and paid the points while the steal is open.
    void chooseTeam(int slot);
    // Back to the board: no team selected, no frame marked, the points whole again.
    void leave();

signals:
    // The heading, the question or its answers' texts.
    void questionChanged();
    // How answer 0 (A) to 3 (D) looks.
    void lookChanged(int answer);
    // Tile n of the bank's board was played, or is no longer.
    void tileChanged(int bank, int n);

private:
    void showRight(int right);
    // Says what differs from the state before.
    void tell(const State& before);

    const Banks& m_banks;
    Scores& m_scores;
    Cues& m_cues;
    State m_s;
};

// The question round as the contest's journal keeps it; reading marks the stream corrupt on a
// bank other than 0 to 2, a look past Right or a tile played outside 1 to 16.
QDataStream& operator<<(QDataStream& out, const QuestionRound::State& state);
QDataStream& operator>>(QDataStream& in, QuestionRound::State& state);
