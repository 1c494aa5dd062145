/*
 * Turns the host's actions and the buzzers' choices into steps that can be undone. An action runs
 * through step(), which compares the whole state before and after it; keep() then stores the pair,
 * sends an entry for the evening's record and announces the change. A letter scan ends long after
 * its click, so its step waits in m_scan until the last cell, or until another step or an undo
 * closes it early. Undo, redo and resume put a stored state back and bring the page and the buzz
 * lock in line with it. The last part writes a state as versioned bytes and reads it back.
 */
#include "contest/contest.h"

#include "banks/contest_setup.h"
#include "base/integer_text.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>

#include <utility>

Contest::Contest(SoundOutput* sound)
    : m_cues(sound), m_questions(m_banks, m_scores, m_cues), m_quotes(m_banks, m_scores, m_cues),
      m_puzzle(m_banks, m_scores, m_cues), m_final(m_scores, m_cues),
      m_buzzLock(
          m_questions, m_cues, [this](int team) { chooseTeam(team); },
          [this](int team) { chooseInstead(team); }) {
    // The scan's cells are examined after the click that started it: the guess is kept as a
    // step once its last cell is, and the buzzers hear it judged.
    connect(&m_puzzle, &LetterPuzzle::scanStepped, this, [this] {
        // The signal also comes while cells are left to examine; only the one that finds the scan
        // ended goes further.
        if (m_puzzle.scanning())
            return;
        keepScan();
        m_buzzLock.judged(m_puzzle.letterFound());
    });
    connect(&m_buzzLock, &BuzzLock::raced, this,
            [this](const EveningEntry& race) { record(race); });
}

// All that undo and redo bring back. The buzz lock and a scan's pending step are no part of it, so
// they have to be dealt with apart wherever a state is restored.
Contest::State Contest::state() const {
    return {m_scores.state(),
            m_questions.state(),
            m_quotes.state(),
            m_puzzle.state(),
            m_final.state(),
            m_phase,
            m_page};
}

// Changes the parts without telling of the page; putBack() adds the signals and the buzz lock.
void Contest::restore(const State& state) {
    m_cues.cancel();
    m_phase = state.phase;
    m_page = state.page;
    m_scores.restore(state.scores);
    m_questions.restore(state.questions);
    m_quotes.restore(state.quotes);
    m_puzzle.restore(state.puzzle);
    m_final.restore(state.final);
}

void Contest::showPage(ContestPage page) {
    m_page = page;
    showStatePage();
}

// A step or a restore may change m_page silently, so m_shownPage remembers the page last
// announced. The lock is set before pageChanged(), so that its receivers already find it open or
// closed for the new page.
void Contest::showStatePage() {
    if (m_page == m_shownPage)
        return;
    m_shownPage = m_page;
    openBuzzing();
    emit pageChanged(m_page);
}

// Opening also resets the lock: a race going on ends, and teams that answered wrong may buzz
// again. A puzzle page with no puzzle set up yet (number 0) keeps the buzzers closed.
void Contest::openBuzzing() {
    if (m_page == ContestPage::Question)
        m_buzzLock.open(BuzzLock::Round::Question);
    else if (m_page == ContestPage::Puzzle && m_puzzle.puzzleNo() > 0)
        m_buzzLock.open(BuzzLock::Round::Puzzle);
    else
        m_buzzLock.close();
}

void Contest::putBack(const State& state, const QString& announcement) {
    restore(state);
    showStatePage();
    // Needed although showStatePage() may have done it: that does nothing when the page stays the
    // same, and the lock would keep the turn and wrong answers of the state just left.
    openBuzzing();
    emit restored(announcement);
}

// Makes no step itself. None returns before anything is changed or recorded.
void Contest::enterPhase(Phase phase) {
    switch (phase) {
    case Phase::DirectQuestions:
        m_questions.enterBoard(BankLayout::PhaseOneBank);
        break;
    case Phase::Challenges:
        m_questions.enterBoard(BankLayout::PhaseTwoBank);
        break;
    case Phase::Quotes:
        m_quotes.enter();
        break;
    case Phase::Puzzle:
        m_puzzle.setUp(1);
        break;
    case Phase::Final:
        m_final.enter();
        break;
    case Phase::None:
        return;
    }
    // Set before record(), which stamps the entry with m_phase; the entry thus carries the phase
    // entered, not the one left.
    m_phase = phase;
    m_questions.setChallenges(phase == Phase::Challenges);
    EveningEntry entry;
    entry.kind = EveningEntry::Kind::Phase;
    record(std::move(entry));
}

void Contest::leaveQuestion() {
    m_questions.leave();
}

// Returns whether the action changed the state. Its work must be done when it returns, since the
// state is compared right after.
bool Contest::step(const QString& what, const Facts& facts, const std::function<void()>& action) {
    // Comes before the state is taken, so that an unfinished guess becomes a step of its own and
    // its changes are not counted to this action.
    keepScan();
    State before = state();
    try {
        action();
    } catch (...) {
        // What the action changed before it failed is kept as a step too, so that undo can take it
        // back.
        keep(std::move(before), what, facts);
        throw;
    }
    return keep(std::move(before), what, facts);
}

// An action that changed nothing leaves no step and no entry, and what was undone can still be
// done again.
bool Contest::keep(State before, const QString& what, const Facts& facts) {
    State after = state();
    if (after == before)
        return false;
    // The steps undone led on from a state that is now replaced.
    m_redo.clear();
    // Must come before the next line, which moves the old state away.
    recordStep(before, what, facts);
    m_undo.push_back({std::move(before), std::move(after), what});
    if (m_undo.size() > std::size_t(KeptSteps))
        m_undo.pop_front();
    emit historyChanged(HistoryChange::Step);
    return true;
}

// An entry that comes with a time keeps it, as a race does with its first press's arrival. Phase
// and scores are read now, so a change has to be made before it is recorded.
void Contest::record(EveningEntry entry) {
    if (entry.wallMs == 0)
        entry.wallMs = QDateTime::currentMSecsSinceEpoch();
    entry.phase = m_phase;
    entry.scores = m_scores.state().texts;
    emit recorded(entry);
}

namespace {

// A score's text as a number, 0 for one that is not.
qint64 scoreValue(const QString& text) {
    return parseIntegerText(text).value_or(0);
}

} // namespace

// Works out what the facts given beforehand could not know, by comparing the old state with the
// live one; it has to run while the live state is still the step's result.
void Contest::recordStep(const State& before, const QString& what, const Facts& facts) {
    EveningEntry entry;
    entry.kind = EveningEntry::Kind::Step;
    entry.step = facts.step;
    entry.team = facts.team;
    entry.what = what;
    entry.detail = facts.detail;
    // Only a team's choice can come from a buzzer; m_choosingBy is Click except while buzz() runs.
    entry.how = facts.step == EveningEntry::Step::TeamChosen ? m_choosingBy : BuzzSource::Click;
    const auto& was = before.scores.texts;
    const auto& now = m_scores.state().texts;
    // The points are the change in the team's score: from 10 to 25 gives 15, from 25 to 10 gives
    // -15. With team 0 none are worked out.
    if (facts.team >= 1 && facts.team <= Scores::Teams)
        entry.points = scoreValue(now[facts.team - 1]) - scoreValue(was[facts.team - 1]);
    if (facts.step == EveningEntry::Step::Letter) {
        // Counts the cells this guess uncovered, leaving out those uncovered before it.
        const auto& cellsBefore = before.puzzle.cells;
        const auto& cellsNow = m_puzzle.state().cells;
        for (std::size_t c = 0; c < cellsNow.size(); ++c)
            entry.hits += cellsNow[c].uncovered && !cellsBefore[c].uncovered;
    }
    if (facts.step == EveningEntry::Step::AuthorShown)
        entry.detail = m_quotes.tolvaskMarked()   ? ContestSetup::current().authors[0]
                       : m_quotes.brenmyrMarked() ? ContestSetup::current().authors[1]
                                                  : QString();
    // Lists only the slots that differ: a score corrected from 10 to 15 gives the team's name and
    // "10 → 15".
    if (facts.step == EveningEntry::Step::ScoresCorrected) {
        QStringList changes;
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            if (was[slot - 1] != now[slot - 1])
                changes.append(QStringLiteral("%1 %2 \u2192 %3")
                                   .arg(Scores::teamName(slot), was[slot - 1], now[slot - 1]));
        entry.detail = changes.join(QStringLiteral(", "));
    }
    record(std::move(entry));
}

void Contest::keepScan() {
    if (!m_scan)
        return;
    // Taken out of m_scan before keep() sends its signals, so that a receiver making another step
    // does not keep the same scan twice.
    Step scan = std::move(*m_scan);
    m_scan.reset();
    keep(std::move(scan.before), scan.what, m_scanFacts);
}

QString Contest::selectedTeam(const QString& prefix) const {
    const int slot = m_scores.selected();
    return slot >= 1 && slot <= Scores::Teams ? prefix + Scores::teamName(slot) : QString();
}

void Contest::chooseQuestion(int bank, int n) {
    if (bank != BankLayout::PhaseOneBank && bank != BankLayout::PhaseTwoBank)
        return;
    const int rows = Boards::rows(bank);
    // Questions are numbered down each column, from 1. With 5 rows, question 7 would be row 6 % 5
    // + 1 = 2 of column 6 / 5 + 1 = 2.
    const int row = (n - 1) % rows + 1;
    const QString what = QStringLiteral("pergunta %1 %2")
                             .arg(Boards::header((n - 1) / rows + 1))
                             .arg(Boards::points(bank, row));
    // The question page comes on show within the step, so that undo and redo show it.
    step(what, {EveningEntry::Step::Question, 0, {}}, [&] {
        m_questions.choose(bank, n);
        m_page = ContestPage::Question;
    });
    showStatePage();
}

void Contest::chooseTeam(int slot) {
    if (slot < 1 || slot > Scores::Teams)
        return;
    const QString name = Scores::teamName(slot);
    // Read before the step runs, as the action may change it; both the step's name and its kind
    // depend on it.
    const bool steal = m_questions.stealOpen();
    const QString what =
        steal ? QStringLiteral("pontos tomados por ") + name : QStringLiteral("escolha de ") + name;
    step(what, {steal ? EveningEntry::Step::Steal : EveningEntry::Step::TeamChosen, slot, {}},
         [&] { m_questions.chooseTeam(slot); });
}

// The buzzers hear of the host's judgement and clicks before the contest acts on them.
void Contest::clickTeam(int slot) {
    // Ends a race going on, so that the race is recorded ahead of the step this click makes.
    m_buzzLock.teamClicked(slot);
    chooseTeam(slot);
}

void Contest::buzz(int team, qint64 pressedAtNs, BuzzSource source) {
    // The lock calls chooseTeam() or chooseInstead() from within buzz(), and recordStep() reads
    // the source from here.
    m_choosingBy = source;
    try {
        m_buzzLock.buzz(team, pressedAtNs, source);
    } catch (...) {
        // Put back on failure too, or the host's next click would be recorded as a buzz.
        m_choosingBy = BuzzSource::Click;
        throw;
    }
    m_choosingBy = BuzzSource::Click;
}

void Contest::chooseInstead(int slot) {
    // The later press's choice is the last step while nothing happened since: taken back
    // quietly (the journal hears it as an undo), so that undo does not bring it back.
    if (!m_undo.empty() && m_undo.back().after == state() && !m_scan) {
        // A copy, since pop_back() destroys the step it comes from.
        const State before = m_undo.back().before;
        EveningEntry entry;
        entry.kind = EveningEntry::Kind::Undo;
        entry.what = m_undo.back().what;
        m_undo.pop_back();
        // Not putBack(): that would reopen the lock in whose call this runs, ending its race and
        // clearing the turn it has just given.
        m_scores.restore(before.scores);
        record(std::move(entry));
        emit historyChanged(HistoryChange::Undo);
    }
    chooseTeam(slot);
}

void Contest::judge(int answer) {
    // Worked out before the step, because the lock and the step's facts both need it.
    const bool right = m_questions.key() == BankLayout::keyOf(answer);
    m_buzzLock.judged(right);
    // Answer 0 is named A, answer 2 C. The selected team is read here and in the facts before the
    // action runs, which may change the selection.
    const QString what =
        QStringLiteral("resposta ") + QChar(u'A' + answer) + selectedTeam(QStringLiteral(" de "));
    step(what,
         {EveningEntry::Step::Judged, m_scores.selected(),
          right ? QStringLiteral("certa") : QStringLiteral("errada")},
         [&] { m_questions.judge(answer); });
}

void Contest::revealAnswer() {
    step(QStringLiteral("resposta certa mostrada"), {EveningEntry::Step::AnswerShown, 0, {}},
         [&] { m_questions.reveal(); });
}

void Contest::nextQuote() {
    step(QStringLiteral("próxima citação"), {EveningEntry::Step::NextQuote, 0, {}},
         [&] { m_quotes.next(); });
}

void Contest::revealAuthor() {
    // The detail stays empty here: recordStep() fills in the author from the marks once the reveal
    // is done.
    step(QStringLiteral("autor mostrado"), {EveningEntry::Step::AuthorShown, 0, {}},
         [&] { m_quotes.reveal(); });
}

void Contest::awardQuote(int slot) {
    if (slot < 1 || slot > Scores::Teams)
        return;
    step(QStringLiteral("%1 pontos para ").arg(QuoteRound::PointsPerTeam) + Scores::teamName(slot),
         {EveningEntry::Step::QuoteAwarded, slot, {}}, [&] { m_quotes.award(slot); });
}

void Contest::choosePuzzle(int n) {
    step(QStringLiteral("enigma %1").arg(n),
         {EveningEntry::Step::PuzzleChosen, 0, QString::number(n)}, [&] { m_puzzle.setUp(n); });
    // The page may stay the same when the puzzle changes, and then nothing else would open the
    // lock afresh for it.
    openBuzzing();
}

void Contest::startScan(const QString& guess) {
    // From here until judged() no buzz counts, however long the scan takes.
    m_buzzLock.judging();
    // A guess still being scanned is kept first, so that the state taken below already holds its
    // result.
    keepScan();
    // Holds only the state before the guess; keep() takes the one after it. Set before the scan
    // starts, so that its first signal finds it.
    m_scan =
        Step{state(), {}, QStringLiteral("letra ") + guess + selectedTeam(QStringLiteral(" de "))};
    m_scanFacts = {EveningEntry::Step::Letter, m_scores.selected(), guess};
    m_puzzle.startScan();
}

void Contest::solvePuzzle() {
    m_buzzLock.solved();
    step(QStringLiteral("enigma resolvido") + selectedTeam(QStringLiteral(" por ")),
         {EveningEntry::Step::Solved, m_scores.selected(), {}}, [&] { m_puzzle.solve(); });
}

void Contest::revealFinal() {
    step(QStringLiteral("solução mostrada"), {EveningEntry::Step::FinalShown, 0, {}},
         [&] { m_final.reveal(); });
}

// Typing makes no step of its own. Unchanged text returns early, so a receiver of betTyped() that
// writes the same text back starts no loop.
void Contest::typeBet(int slot, const QString& text) {
    if (slot < 1 || slot > Scores::Teams || m_final.typedBet(slot) == text)
        return;
    m_final.typeBet(slot, text);
    emit betTyped(slot);
}

void Contest::applyBet(int slot, int sign, const QString& bet) {
    if (slot < 1 || slot > Scores::Teams)
        return;
    const QString what =
        (sign > 0 ? QStringLiteral("aposta somada a ") : QStringLiteral("aposta tirada de ")) +
        Scores::teamName(slot);
    // The detail carries the direction: a bet of 50 is recorded as +50 or −50. A sign of 0 is
    // named as taken away.
    step(what, {EveningEntry::Step::BetApplied, slot, (sign > 0 ? u'+' : u'\u2212') + bet},
         [&] { m_final.applyBet(slot, sign, bet); });
}

void Contest::writeScores(const std::array<QString, Scores::Teams>& texts) {
    // All the scores are written in one step, so that a single undo takes the whole correction
    // back.
    step(QStringLiteral("placar editado"), {EveningEntry::Step::ScoresCorrected, 0, {}}, [&] {
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            m_scores.setText(slot, texts[slot - 1]);
    });
}

bool Contest::undo() {
    // A scan still running is stopped, and its guess taken back with what it did so far.
    keepScan();
    if (m_undo.empty())
        return false;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    const Step& taken = m_redo.back();
    putBack(taken.before, QStringLiteral("Desfeito: ") + taken.what);
    // Recorded after putBack(), so the entry carries the phase and scores gone back to.
    EveningEntry entry;
    entry.kind = EveningEntry::Kind::Undo;
    entry.what = taken.what;
    record(std::move(entry));
    emit historyChanged(HistoryChange::Undo);
    return true;
}

bool Contest::redo() {
    // A guess being scanned is the newest step: there is nothing to do again before it.
    if (m_redo.empty() || m_scan)
        return false;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    const Step& done = m_undo.back();
    putBack(done.after, QStringLiteral("Refeito: ") + done.what);
    EveningEntry entry;
    entry.kind = EveningEntry::Kind::Redo;
    entry.what = done.what;
    record(std::move(entry));
    emit historyChanged(HistoryChange::Redo);
    return true;
}

// Rebuilds the history from a row of states in which each follows from the one before; current is
// the index of the one to show. An index outside the row, as with an empty one, changes nothing.
void Contest::resume(const std::vector<State>& states, int current, const QString& announcement) {
    if (current < 0 || current >= int(states.size()))
        return;
    // Dropped rather than kept as a step: it belongs to the history being replaced.
    m_scan.reset();
    m_undo.clear();
    m_redo.clear();
    // The journal keeps states, not what each step was called.
    const QString what = QStringLiteral("passo do concurso retomado");
    for (int i = 1; i <= current; ++i)
        m_undo.push_back({states[i - 1], states[i], what});
    // Filled from the far end, because redo() takes from the back. With 4 states and current 1,
    // undo holds 0 to 1, and redo holds 2 to 3, then 1 to 2, which is done again first.
    for (int i = int(states.size()) - 1; i > current; --i)
        m_redo.push_back({states[i - 1], states[i], what});
    putBack(states[current], announcement);
}

namespace {

// "Zst1": what the bytes of a state begin with.
constexpr quint32 StateMagic = 0x5a737431;
// The stream's own encoding of strings and numbers, fixed so that old bytes stay readable.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

// A phase or a page, one byte; one past the last marks the stream corrupt.
template <class Enum> void readEnum(QDataStream& in, Enum& value, Enum last) {
    quint8 raw = 0;
    in >> raw;
    // Stored even when out of range, so the value must not be used before the stream's status is
    // checked.
    value = Enum(raw);
    if (raw > quint8(last))
        in.setStatus(QDataStream::ReadCorruptData);
}

} // namespace

// The order here is the order stateFromBytes() reads in. A change to what is written needs a new
// StateVersion and a branch there for the old one.
QByteArray Contest::stateBytes(const State& state) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << StateMagic << StateVersion;
    out << state.scores << state.questions << state.quotes << state.puzzle << state.final;
    out << quint8(state.phase) << quint8(state.page);
    return bytes;
}

// Gives a state only if the bytes are whole: a foreign beginning, an unknown version, a value out
// of range, or bytes missing or left over give none.
std::optional<Contest::State> Contest::stateFromBytes(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (magic != StateMagic || (version != 1 && version != StateVersion))
        return std::nullopt;

    State state;
    in >> state.scores >> state.questions >> state.quotes >> state.puzzle;
    // Version 1 bytes hold no typed bets; reading them the new way would take the bytes that
    // follow for bets.
    if (version == 1)
        FinalRound::readWithoutTypedBets(in, state.final);
    else
        in >> state.final;
    readEnum(in, state.phase, Phase::Final);
    readEnum(in, state.page, ContestPage::Winner);
    // Each part marks the stream corrupt on a value out of its range.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return state;
}
