#pragma once

// The contest's models with the buzz lock, driven by steps written as a host's and the teams'
// actions, the way the window calls the models for them.
#include "contest/banks.h"
#include "contest/buzz_lock.h"
#include "contest/cues.h"
#include "contest/letter_puzzle.h"
#include "contest/question_round.h"
#include "contest/scores.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

struct CueRecorder : SoundOutput {
    QStringList played;
    void play(const QString& path) override { played << path; }
};

struct BuzzShow {
    QTemporaryDir dir;
    Banks banks;
    Scores scores;
    CueRecorder sound;
    Cues cues{sound, QString()};
    QuestionRound questions{banks, scores, cues};
    LetterPuzzle puzzle{banks, scores, cues};
    BuzzLock lock{questions, cues};
    QString guess; // in the guess box

    // Phases I and II: 16 questions whose key is "2" (answer B). The puzzle bank: puzzle 1 holds
    // A twice, puzzle 2 no A.
    BuzzShow() {
        QStringList questionBank{QStringLiteral("heading")};
        for (int n = 1; n <= 16; ++n)
            questionBank << QStringLiteral("Q%1").arg(n) << QStringLiteral("A")
                         << QStringLiteral("B") << QStringLiteral("C") << QStringLiteral("D")
                         << QStringLiteral("2");
        setBank(1, questionBank);
        setBank(2, questionBank);
        setBank(4, {"heading", "Clue 1", "ABA-", "BOB-", "CDC-", "Clue 2", "XY-", "Y-", "X-"});
    }
    void setBank(int bank, const QStringList& lines) {
        const QString path = dir.filePath(QStringLiteral("bank%1").arg(bank));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the bank");
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1());
        file.close();
        banks.load(bank, path);
    }

    // One step; false for one it does not know.
    //   q1:4  phase I question 4 on show (q2:4 phase II)   b3  team 3 buzzes
    //   c2    the host clicks team 2's picture             jA  the host clicks answer A
    //   leave back to the board                            p1  puzzle 1 on show
    //   ?A    a letter scan for A started                  !   the scan run to its end
    //   sA    both                                         solve  the clue clicked
    bool act(const QString& step) {
        if (step.startsWith(u'q')) {
            const int bank = step.mid(1, 1).toInt();
            questions.enterBoard(bank);
            questions.choose(bank, step.mid(3).toInt());
            lock.open(BuzzLock::Round::Question);
        } else if (step.startsWith(u'b')) {
            lock.buzz(step.mid(1).toInt());
        } else if (step.startsWith(u'c')) {
            lock.teamClicked(step.mid(1).toInt());
            questions.chooseTeam(step.mid(1).toInt());
        } else if (step.startsWith(u'j')) {
            const int answer = step.at(1).unicode() - 'A';
            questions.judge(answer);
            lock.judged(questions.look(answer) == QuestionRound::Look::Right);
        } else if (step == QLatin1String("leave")) {
            questions.leave();
            lock.close();
        } else if (step.startsWith(u'p')) {
            puzzle.setUp(step.mid(1).toInt());
            lock.open(BuzzLock::Round::Puzzle);
        } else if (step == QLatin1String("solve")) {
            puzzle.solve();
            lock.solved();
        } else if (step.startsWith(u'?')) {
            guess = step.mid(1);
            puzzle.startScan();
            lock.judging();
        } else if (step == QLatin1String("!")) {
            while (!puzzle.step(guess).finished) {
            }
            lock.judged(puzzle.letterFound());
        } else if (step.startsWith(u's')) {
            return act(u'?' + step.mid(1)) && act(QStringLiteral("!"));
        } else {
            return false;
        }
        // The sound timer's cue is heard before the next step.
        if (cues.timerRunning())
            cues.tick();
        return true;
    }

    QString scoreTexts() const {
        QStringList texts;
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            texts << scores.text(slot);
        return texts.join(u' ');
    }
};
