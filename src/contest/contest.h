#pragma once

#include "banks/banks.h"
#include "contest/buzz_lock.h"
#include "contest/cues.h"
#include "contest/evening.h"
#include "contest/final_round.h"
#include "contest/letter_puzzle.h"
#include "contest/question_round.h"
#include "contest/quote_round.h"
#include "contest/scores.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The phase in progress.
enum class Phase : qint8 { None, DirectQuestions, Challenges, Quotes, Puzzle, Final };

// The page the host is on. The values are kept in the contest's journal: a new page goes last.
enum class ContestPage : qint8 {
    Question,
    Menu,
    PhaseOne,
    Inspection,
    Puzzle,
    Quotes,
    PhaseTwo,
    Intro,
    Final,
    Winner
};

// One contest: its banks, scores, cues and four rounds, and the phase in progress. Every host
// action that changes what the contest holds is one step, kept so that the host can take it
// back (undo) and do it again (redo); navigation is no step of its own.
class Contest : public QObject {
    Q_OBJECT
public:
    // Everything a host action can change, as one value; the banks' text is not in it.
    struct State {
        Scores::State scores;
        QuestionRound::State questions;
        QuoteRound::State quotes;
        LetterPuzzle::State puzzle;
        FinalRound::State final;
        Phase phase = Phase::None;
        ContestPage page = ContestPage::Winner;
        bool operator==(const State&) const = default;
    };

    // What happened to the history of steps.
    enum class HistoryChange { Step, Undo, Redo };

    // Steps kept for undo; older ones are forgotten.
    static constexpr int KeptSteps = 200;

    // A state as bytes, with the format's version first, and back: empty for bytes that are
    // not a whole state of this version or of version 1 (cut short, damaged, another version).
    // Version 2 keeps the text typed in the final's bet boxes; a state of version 1 reads with
    // each box holding its bet as last applied.
    static constexpr quint16 StateVersion = 2;
    static QByteArray stateBytes(const State& state);
    static std::optional<State> stateFromBytes(const QByteArray& bytes);

    explicit Contest(SoundOutput& sound) : Contest(&sound) {}
    // Without a sound output the cues are silent until one is given (cues().setOutput()).
    explicit Contest(SoundOutput* sound = nullptr);

    Banks& banks() { return m_banks; }
    const Banks& banks() const { return m_banks; }
    Scores& scores() { return m_scores; }
    Cues& cues() { return m_cues; }
    QuestionRound& questions() { return m_questions; }
    QuoteRound& quotes() { return m_quotes; }
    LetterPuzzle& puzzle() { return m_puzzle; }
    FinalRound& finalRound() { return m_final; }
    // Who buzzed first: told of the host's judging, solving and clicks by the steps below.
    BuzzLock& buzzLock() { return m_buzzLock; }
    const BuzzLock& buzzLock() const { return m_buzzLock; }

    State state() const;
    // Puts a whole state back, as undo does: no cue, no scan running. Each part says what
    // changed, and pageChanged() the page to show.
    void restore(const State& state);

    Phase phase() const { return m_phase; }
    ContestPage page() const { return m_page; }

    // Navigation, no step of its own: what it changes goes with the next step. The page comes
    // on show (pageChanged), and buzzing opens afresh on a question or a puzzle and closes
    // elsewhere.
    void showPage(ContestPage page);
    // Entering a phase from the menu.
    void enterPhase(Phase phase);
    // Back from the question page to its board.
    void leaveQuestion();

    // The host's steps.
    void chooseQuestion(int bank, int n);
    // Choose team N (1 to 4), as a click on its picture does: it is selected, and takes the
    // points while a phase II steal is open.
    void chooseTeam(int slot);
    // The host clicked team N's picture: that team has the turn, and it is chosen.
    void clickTeam(int slot);
    // A team's buzzer (1 to 4), a key or a device, pressed at that moment of the steady clock
    // (ns): the first press on a question or a puzzle chooses its team as a click on its picture
    // does.
    void buzz(int team, qint64 pressedAtNs, BuzzSource source = BuzzSource::Key);
    void judge(int answer);
    void revealAnswer();
    void nextQuote();
    void revealAuthor();
    void awardQuote(int slot);
    void choosePuzzle(int n);
    // A letter guess: its scan, until its last cell, belongs to this step.
    void startScan(const QString& guess);
    void solvePuzzle();
    void revealFinal();
    // The host typed in team N's bet box: no step of its own, as navigation (betTyped).
    void typeBet(int slot, const QString& text);
    void applyBet(int slot, int sign, const QString& bet);
    // The score editor's OK: the four texts exactly as typed.
    void writeScores(const std::array<QString, Scores::Teams>& texts);

    bool canRedo() const { return !m_redo.empty() && !m_scan; }
    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }
    // Takes back the last step, or does again the last one taken back; false when there was
    // none. Undo during a scan stops it and takes back the whole guess.
    bool undo();
    bool redo();

    // A contest taken up again from its journal: `states` oldest first, the one at `current`
    // put back whole; those before it are steps to take back, those after it steps to do again.
    // Says `announcement` as undo does.
    void resume(const std::vector<State>& states, int current, const QString& announcement);

signals:
    // The page on show changed: a step, navigation or a state put back.
    void pageChanged(ContestPage page);
    // A state was put back whole; `announcement` says what for a screen reader ("Desfeito:
    // resposta A de Tarvo").
    void restored(const QString& announcement);
    // The history changed: a step kept (Step), taken back (Undo) or done again (Redo).
    void historyChanged(Contest::HistoryChange change);
    // An entry for the evening's record: a step kept, an undo or redo, a phase entered, a buzzer
    // race, each with the time and the scores after it.
    void recorded(const EveningEntry& entry);
    // The text of team N's bet box changed as the host typed it: no step, the state on show.
    void betTyped(int slot);

private:
    struct Step {
        State before;
        State after;
        QString what;
    };
    // What the record says of a step, besides its name and the scores.
    struct Facts {
        EveningEntry::Step step = EveningEntry::Step::None;
        int team = 0;
        QString detail;
    };

    // Runs the action as one step named `what`: kept when it changed the state, also when it
    // failed halfway (what it did before stays, and can be taken back).
    bool step(const QString& what, const Facts& facts, const std::function<void()>& action);
    bool keep(State before, const QString& what, const Facts& facts);
    // The entry's time, phase and scores filled in, and recorded() sent.
    void record(EveningEntry entry);
    void recordStep(const State& before, const QString& what, const Facts& facts);
    // The guess whose scan runs, kept as a step now.
    void keepScan();
    QString selectedTeam(const QString& prefix) const;
    // Shows the page the state holds, when it is not the one on show.
    void showStatePage();
    void openBuzzing();
    // An earlier press arrived after a later one chose its team: that choice is taken back and
    // the earlier press's team chosen, as though it had arrived first.
    void chooseInstead(int slot);
    // A state put back: its page on show, buzzing afresh, and what for a screen reader.
    void putBack(const State& state, const QString& announcement);

    Banks m_banks;
    Scores m_scores;
    Cues m_cues;
    QuestionRound m_questions;
    QuoteRound m_quotes;
    LetterPuzzle m_puzzle;
    FinalRound m_final;
    Phase m_phase = Phase::None;
    ContestPage m_page = ContestPage::Winner;
    // The page last said by pageChanged(): the state's page comes on show after its step.
    ContestPage m_shownPage = ContestPage::Winner;
    BuzzLock m_buzzLock;

    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
    // The guess being scanned: the state before it, until its scan ends.
    std::optional<Step> m_scan;
    Facts m_scanFacts;
    // The buzzer whose press is choosing its team now; a click otherwise.
    BuzzSource m_choosingBy = BuzzSource::Click;
};
