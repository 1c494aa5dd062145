#include "contest/buzz_lock.h"

#include "contest/cues.h"
#include "contest/devices.h"
#include "contest/question_round.h"
#include "contest/scores.h"

#include <QDateTime>
#include <algorithm>

QString BuzzLock::firstText(int team) {
    return Scores::teamName(team) + QStringLiteral(" primeiro");
}

BuzzLock::BuzzLock(QuestionRound& questions, Cues& cues, std::function<void(int team)> choose,
                   std::function<void(int team)> chooseInstead)
    : m_questions(questions), m_cues(cues), m_choose(std::move(choose)),
      m_chooseInstead(std::move(chooseInstead)) {
}

void BuzzLock::open(Round round) {
    reset();
    m_round = round;
    setApplies(true);
    emit changed();
}

void BuzzLock::close() {
    reset();
    setApplies(false);
    emit changed();
}

void BuzzLock::reset() {
    endRace();
    m_done = false;
    m_judging = false;
    m_turn = 0;
    m_out.reset();
    m_taken = 0;
    setFirst(0);
}

bool BuzzLock::mayBuzz(int team) const {
    return m_applies && !m_done && !m_judging && m_turn == 0 && m_first == 0 && team >= 1 &&
           team <= Scores::Teams && !m_out.test(std::size_t(team - 1));
}

bool BuzzLock::givesWay(int team, qint64 pressedAtNs, qint64 nowNs) const {
    // A tie at the devices' resolution stays with the buzz taken.
    return m_taken != 0 && team != m_taken && pressedAtNs < m_takenPressedAt &&
           nowNs - m_takenAt <= qint64(GiveWayMs) * 1000000 && team >= 1 && team <= Scores::Teams &&
           !m_out.test(std::size_t(team - 1));
}

BuzzLock::Outcome BuzzLock::buzz(int team, qint64 pressedAtNs, BuzzSource source) {
    const std::size_t presses = m_race.size();
    const Outcome outcome = take(team, pressedAtNs, source);
    if (outcome != Outcome::Ignored || m_race.size() != presses)
        emit changed();
    return outcome;
}

qint64 BuzzLock::marginNs() const {
    if (m_race.empty() || m_taken == 0)
        return -1;
    qint64 next = -1;
    for (const EveningEntry::Press& press : m_race) {
        if (press.team == m_taken && press.pressedAtNs == m_takenPressedAt)
            continue;
        const qint64 lead = press.pressedAtNs - m_takenPressedAt;
        if (lead >= 0 && lead <= qint64(MarginWindowMs) * 1000000 && (next < 0 || lead < next))
            next = lead;
    }
    return next;
}

BuzzLock::Outcome BuzzLock::take(int team, qint64 pressedAtNs, BuzzSource source) {
    const qint64 now = steadyNowNs();
    const bool racing = !m_race.empty();
    // A race keeps its first presses: a button held or hammered adds nothing to tell.
    if ((racing || givesWay(team, pressedAtNs, now) || mayBuzz(team)) &&
        m_race.size() < std::size_t(RacePresses)) {
        if (!racing)
            m_raceStartedMs = QDateTime::currentMSecsSinceEpoch();
        m_race.push_back({team, pressedAtNs, source, false});
    }
    if (givesWay(team, pressedAtNs, now)) {
        // The buzz sound already plays for the buzz taken; only the team changes.
        m_taken = team;
        m_takenPressedAt = pressedAtNs;
        if (m_first != 0) {
            setFirst(team);
            return Outcome::First;
        }
        m_turn = team;
        if (m_chooseInstead)
            m_chooseInstead(team);
        else
            m_questions.chooseTeam(team);
        return Outcome::Chosen;
    }
    if (!mayBuzz(team))
        return Outcome::Ignored;
    m_taken = team;
    m_takenPressedAt = pressedAtNs;
    m_takenAt = now;
    // The steal stays open after its question is left, until the next phase II question: a buzz
    // on the puzzle page would pay it too.
    if (m_questions.stealOpen()) {
        setFirst(team);
        m_cues.play(Cue::Buzz);
        return Outcome::First;
    }
    m_turn = team;
    m_cues.play(Cue::Buzz);
    // Its frame turns red as for a click on its picture.
    if (m_choose)
        m_choose(team);
    else
        m_questions.chooseTeam(team);
    return Outcome::Chosen;
}

void BuzzLock::teamClicked(int team) {
    if (team < 1 || team > Scores::Teams)
        return;
    endRace();
    m_turn = team;
    m_taken = 0;
    setFirst(0);
    emit changed();
}

void BuzzLock::judging() {
    endRace();
    m_judging = true;
    m_taken = 0;
    emit changed();
}

void BuzzLock::judged(bool right) {
    endRace();
    m_judging = false;
    m_taken = 0;
    // During the steal the team shown first is the one answering.
    const int answering = m_turn ? m_turn : m_first;
    m_turn = 0;
    setFirst(0);
    if (right) {
        if (m_round == Round::Question)
            m_done = true;
        else
            m_out.reset();
        emit changed();
        return;
    }
    if (answering)
        m_out.set(std::size_t(answering - 1));
    // Letters are left to call as long as the puzzle is unsolved.
    if (m_round == Round::Puzzle && m_out.all())
        m_out.reset();
    emit changed();
}

void BuzzLock::solved() {
    endRace();
    m_judging = false;
    m_taken = 0;
    m_turn = 0;
    setFirst(0);
    m_done = true;
    emit changed();
}

void BuzzLock::setApplies(bool applies) {
    if (m_applies == applies)
        return;
    m_applies = applies;
    emit appliesChanged(applies);
}

void BuzzLock::setFirst(int team) {
    if (m_first == team)
        return;
    m_first = team;
    emit firstChanged(team);
}

void BuzzLock::endRace() {
    if (m_race.empty())
        return;
    EveningEntry race;
    race.kind = EveningEntry::Kind::Race;
    race.wallMs = m_raceStartedMs;
    race.presses = std::exchange(m_race, {});
    // The press that holds the turn won: the one taken, or the earlier one that took its place.
    for (EveningEntry::Press& press : race.presses)
        if (press.team == m_taken && press.pressedAtNs == m_takenPressedAt) {
            press.won = true;
            race.team = press.team;
            break;
        }
    std::stable_sort(race.presses.begin(), race.presses.end(),
                     [](const EveningEntry::Press& a, const EveningEntry::Press& b) {
                         return a.pressedAtNs < b.pressedAtNs;
                     });
    emit raced(race);
}
