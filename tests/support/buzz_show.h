#pragma once

// The contest's models with the buzz lock, driven by steps written as a host's and the teams'
// actions, the way the window calls the models for them.
#include "contest/buzz_lock.h"
#include "support/round_models.h"

#include <QStringList>
#include <QThread>

struct BuzzShow : RoundModels {
    BuzzLock lock{questions, cues};
    QString guess; // in the guess box
    // The moment the presses of "b3@5" are counted from.
    const qint64 start = steadyNowNs();

    // Phases I and II: 16 questions whose key is "2" (answer B). The puzzle bank: puzzle 1 holds
    // A twice, puzzle 2 no A.
    BuzzShow() {
        setBank(1, questionBank(16));
        setBank(2, questionBank(16));
        setBank(4, {"heading", "Clue 1", "ABA-", "BOB-", "CDC-", "Clue 2", "XY-", "Y-", "X-"});
    }

    // One step; false for one it does not know.
    //   q1:4  phase I question 4 on show (q2:4 phase II)   b3  team 3 buzzes
    //   c2    the host clicks team 2's picture             jA  the host clicks answer A
    //   leave back to the board                            p1  puzzle 1 on show
    //   ?A    a letter scan for A started                  !   the scan run to its end
    //   sA    both                                         solve  the clue clicked
    //   b3@5  team 3's press 5 ms after the show's start, arriving now
    //   late  long enough for a press arriving now to be too late to win against one taken
    bool act(const QString& step) {
        if (step.startsWith(u'q')) {
            const int bank = step.mid(1, 1).toInt();
            questions.enterBoard(bank);
            questions.choose(bank, step.mid(3).toInt());
            lock.open(BuzzLock::Round::Question);
        } else if (step.startsWith(u'b')) {
            const QStringList parts = step.mid(1).split(u'@');
            lock.buzz(parts[0].toInt(), parts.size() > 1
                                            ? start + parts[1].toInt() * qint64(1000000)
                                            : steadyNowNs());
        } else if (step == QLatin1String("late")) {
            QThread::msleep(BuzzLock::GiveWayMs + 1);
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
