#pragma once

#include "contest/evening.h"
#include "contest/scores.h"

#include <QObject>
#include <QString>
#include <bitset>
#include <functional>
#include <vector>

class Cues;
class QuestionRound;

// Who buzzed first. While a question (phases I and II) or a puzzle is on show, the first buzz
// takes the turn: its team answers, and every later buzz is ignored until the host judges,
// leaves, or hands the turn to a team by clicking its picture. A team that answered a question
// wrong buzzes no more on it. While a click on a team's picture would pay it (the phase II
// steal), a buzz only shows its team as first: a buzz never pays.
//
// Buzzes are ordered by their presses' moments, not by when they arrive: the buzzers are read
// by different ways at different times (a controller's thread, the window's keys), so a press
// may reach the lock just after a later one of another team. The first to arrive is taken at
// once, so that a lone buzz is never held back; an earlier press arriving within GiveWayMs of it
// takes its place (its team chosen or shown first instead, the buzz sound not played again),
// as long as the host has done nothing since.
class BuzzLock : public QObject {
    Q_OBJECT
public:
    enum class Round { Question, Puzzle };
    // What a buzz did.
    enum class Outcome {
        Ignored,
        Chosen, // its team is chosen, as by a click on its picture
        First,  // its team is shown as first, nothing chosen
    };

    // What a screen reader says of the team shown first: "Tarvo primeiro".
    static QString firstText(int team);

    // How late an earlier press may still arrive and win: above the time a controller's press
    // takes to reach the window's thread (bench_buzzer_input: worst 6.3 ms on a loaded machine).
    static constexpr int GiveWayMs = 10;
    // The presses a race keeps for the evening's record.
    static constexpr int RacePresses = 64;

    // A buzz chooses its team through `choose`, the click on its picture as the contest takes
    // it (a step of its own), and an earlier press's team instead of it through `chooseInstead`
    // (the contest takes the step back first); without them, through the questions' rule for
    // that click.
    BuzzLock(QuestionRound& questions, Cues& cues, std::function<void(int team)> choose = {},
             std::function<void(int team)> chooseInstead = {});

    // A question or a puzzle came on show: every team may buzz.
    void open(Round round);
    // The question or the puzzle page left: nothing buzzes until the next one.
    void close();
    // Whether a question or a puzzle is on show, so that the buzzer keys are taken.
    bool applies() const { return m_applies; }
    // Whether the team's buzz would count now.
    bool mayBuzz(int team) const;

    // The team's buzzer (1 to 4), pressed at that moment of the steady clock (ns). One that
    // counts plays the buzz sound and chooses its team, or, while a click on a team's picture
    // would pay it, shows its team as first.
    Outcome buzz(int team, qint64 pressedAtNs, BuzzSource source = BuzzSource::Key);
    // The host clicked a team's picture: that team has the turn, and buzzes wait for the
    // judgement.
    void teamClicked(int team);
    // The host started judging the answer (on the puzzle a letter scan): until it is judged no
    // buzz counts, so that no team is chosen while the points of the letter are being paid.
    void judging();
    // The host judged the answer of the team that has the turn: on a question an answer clicked,
    // on the puzzle a letter scan ended (right when the letter was found). A right answer to a
    // question ends its buzzing; on the puzzle every team races again for the next letter. A
    // wrong one leaves the others to buzz (on the puzzle all four again once each has missed).
    void judged(bool right);
    // The puzzle solved: no buzzing until the next puzzle.
    void solved();

    // The team shown as first during the steal, 0 for none.
    int first() const { return m_first; }
    // Who has the turn, by buzz or by the host's click; 0 for nobody.
    int turn() const { return m_turn; }
    // The race going on: the team whose press holds the turn and its lead over the next press
    // received (ns), if one came within MarginWindowMs of it; -1 without.
    static constexpr int MarginWindowMs = 1000;
    int raceWinner() const { return m_race.empty() ? 0 : m_taken; }
    qint64 marginNs() const;
    // Whether the team answered wrong and buzzes no more until the next question.
    bool answered(int team) const {
        return team >= 1 && team <= Scores::Teams && m_out.test(std::size_t(team - 1));
    }

signals:
    void firstChanged(int team);
    // Who may buzz, who has the turn or who answered changed, or a press came into the race.
    void changed();
    // A question or a puzzle came on show, or went.
    void appliesChanged(bool applies);
    // A race is over (the host acted on it, or its page went): every press from the one taken
    // first until then, earliest first, the winner's marked, as an entry of the evening's
    // record timed at the first press's arrival.
    void raced(const EveningEntry& race);

private:
    Outcome take(int team, qint64 pressedAtNs, BuzzSource source);
    void setFirst(int team);
    // The race going on ends: raced() is sent.
    void endRace();
    void reset();
    void setApplies(bool applies);
    // Whether the team's press, arriving now, is earlier than the buzz taken and may take its
    // place.
    bool givesWay(int team, qint64 pressedAtNs, qint64 nowNs) const;

    QuestionRound& m_questions;
    Cues& m_cues;
    std::function<void(int team)> m_choose;
    std::function<void(int team)> m_chooseInstead;

    bool m_applies = false;
    Round m_round = Round::Question;
    bool m_done = false;
    bool m_judging = false;
    // Who has the turn, by buzz or by the host's click; 0 for nobody.
    int m_turn = 0;
    int m_first = 0;
    // Teams that answered wrong, bit 0 for team 1.
    std::bitset<Scores::Teams> m_out;
    // The buzz taken last, while an earlier press may still take its place: its team (0 for
    // none), its press's moment and when it was taken.
    int m_taken = 0;
    qint64 m_takenPressedAt = 0;
    qint64 m_takenAt = 0;
    // The race going on: its presses as they arrived, and when the first arrived (ms since the
    // epoch).
    std::vector<EveningEntry::Press> m_race;
    qint64 m_raceStartedMs = 0;
};
