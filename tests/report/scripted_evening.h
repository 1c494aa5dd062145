#pragma once

// An evening scripted on the sample banks, as the contest records it, its entries given the
// times of a real evening (from 20:00 on 14 March 2025, a minute and a half apart): both report
// tests draw it.
#include "banks/banks.h"
#include "contest/contest.h"
#include "journal/evening_record.h"

#include <QDateTime>
#include <QMap>

namespace scripted {

// The answer (0 to 3) that is right, or wrong, for the question on show.
inline int answer(Contest& contest, bool right) {
    for (int a = 0; a < BankLayout::Answers; ++a)
        if ((contest.questions().key() == BankLayout::keyOf(a)) == right)
            return a;
    return 0;
}

// A letter of the puzzle on show found in exactly `hits` cells, or empty.
inline QString letterWithHits(Contest& contest, int hits) {
    QMap<QString, int> counts;
    for (const LetterPuzzle::Cell& cell : contest.puzzle().state().cells)
        if (!cell.letter.isEmpty())
            ++counts[cell.letter];
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() == hits)
            return it.key();
    return {};
}

inline qint64 eveningStartMs() {
    return QDateTime(QDate(2025, 3, 14), QTime(20, 0)).toMSecsSinceEpoch();
}
inline constexpr qint64 SpacingMs = 90000;

// The contest's entries of an evening through every phase: right and wrong answers, an undo and
// its redo, a race of two buzzers, the score editor, a quote, a puzzle, a bet.
inline std::vector<EveningEntry> playedEntries() {
    Contest c;
    for (int bank = 1; bank <= Banks::Count; ++bank)
        c.banks().load(bank,
                       QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") + Banks::fileName(bank));
    c.showPage(ContestPage::Intro);
    std::vector<EveningEntry> entries;
    QObject::connect(&c, &Contest::recorded,
                     [&entries](const EveningEntry& entry) { entries.push_back(entry); });
    c.enterPhase(Phase::DirectQuestions);
    c.showPage(ContestPage::PhaseOne);
    c.chooseQuestion(BankLayout::PhaseOneBank, 1);
    c.clickTeam(1);
    c.judge(answer(c, true));
    c.undo();
    c.redo();
    c.leaveQuestion();
    c.showPage(ContestPage::PhaseOne);
    c.chooseQuestion(BankLayout::PhaseOneBank, 2);
    const qint64 now = steadyNowNs();
    c.buzz(2, now, BuzzSource::Key);
    c.buzz(3, now + 1500000, BuzzSource::Controller);
    c.judge(answer(c, false));
    c.writeScores(
        {QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    c.enterPhase(Phase::Quotes);
    c.showPage(ContestPage::Quotes);
    c.nextQuote();
    c.revealAuthor();
    c.awardQuote(3);
    c.enterPhase(Phase::Puzzle);
    c.showPage(ContestPage::Puzzle);
    c.choosePuzzle(2);
    c.clickTeam(4);
    const QString letter = letterWithHits(c, 1);
    c.startScan(letter);
    while (c.puzzle().scanning())
        c.puzzle().step(letter);
    c.solvePuzzle();
    c.enterPhase(Phase::Final);
    c.showPage(ContestPage::Final);
    c.revealFinal();
    c.applyBet(2, +1, QStringLiteral("50"));
    return entries;
}

// The record of that evening `rounds` times over (a long evening, for the pages): begun, the
// entries, a host's note with a comma and quotes in it (a quote's author as a bank may give
// it), ended.
inline EveningRecord evening(int rounds = 1) {
    EveningRecord record;
    record.found = true;
    record.folder = QStringLiteral("/srv/quiz/sexta-feira/");
    EveningEntry started;
    started.kind = EveningEntry::Kind::Started;
    started.scores.fill(QStringLiteral("0"));
    record.entries.push_back(started);
    const std::vector<EveningEntry> played = playedEntries();
    for (int round = 0; round < rounds; ++round)
        for (const EveningEntry& entry : played)
            record.entries.push_back(entry);
    EveningEntry author = record.entries.back();
    author.kind = EveningEntry::Kind::Step;
    author.step = EveningEntry::Step::AuthorShown;
    author.what = QStringLiteral("autor mostrado");
    author.detail = QStringLiteral("Brenmyr, \"o velho\"");
    author.points = 0;
    author.team = 0;
    author.presses.clear();
    record.entries.push_back(author);
    EveningEntry ended = record.entries.back();
    ended.kind = EveningEntry::Kind::Ended;
    ended.step = EveningEntry::Step::None;
    ended.what.clear();
    ended.detail.clear();
    record.entries.push_back(ended);
    for (std::size_t k = 0; k < record.entries.size(); ++k)
        record.entries[k].wallMs = eveningStartMs() + qint64(k) * SpacingMs;
    return record;
}

} // namespace scripted
