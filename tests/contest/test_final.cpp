// The final round's rules on its model alone: the solution shown, and the bets; the text typed
// in the bet boxes as the contest's undo and redo put it back.
#include "base/failure.h"
#include "contest/contest.h"
#include "contest/final_round.h"
#include "support/round_models.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Runs the host's actions on the contest, one a word list: "type SLOT TEXT" (TEXT may be
// empty), "apply SLOT +" or "apply SLOT -", "reveal", "undo", "redo"; a bet's failure is
// recorded in `failures`, as the error box would show it.
void run(Contest& c, const QStringList& actions, QStringList& failures) {
    for (const QString& action : actions) {
        // split() keeps empty words, and value(2) gives an empty string when the word is missing,
        // so "type 2" empties box 2. A bet with a space in it cannot be written in such a list;
        // bets_data() has those.
        const QStringList w = action.split(u' ');
        // The try stands inside the loop, so a refused bet is recorded and the actions after it
        // still run. An undo or redo that returns false fails the test and leaves run() alone; the
        // caller then goes on to its own comparisons.
        try {
            if (w[0] == QLatin1String("type"))
                c.typeBet(w[1].toInt(), w.value(2));
            else if (w[0] == QLatin1String("apply"))
                c.applyBet(w[1].toInt(), w[2] == QLatin1String("+") ? 1 : -1,
                           c.finalRound().typedBet(w[1].toInt()));
            else if (w[0] == QLatin1String("reveal"))
                c.revealFinal();
            else if (w[0] == QLatin1String("undo"))
                QVERIFY2(c.undo(), qPrintable(action));
            else if (w[0] == QLatin1String("redo"))
                QVERIFY2(c.redo(), qPrintable(action));
            else
                qFatal("no such action: %s", qPrintable(action));
        } catch (const Failure& failure) {
            failures << failure.message();
        }
    }
}

// The boxes in slot order, slot 1 at index 0, copied into a QStringList because QTEST needs the
// same type as the data column.
QStringList typedBets(Contest& c) {
    const FinalRound::State& s = c.finalRound().state();
    return QStringList(s.typed.begin(), s.typed.end());
}

// The amounts carry their sign: 40 taken away from team 4 is expected here as "-40", while its box
// still reads "40".
QStringList appliedBets(Contest& c) {
    const FinalRound::State& s = c.finalRound().state();
    return QStringList(s.bets.begin(), s.bets.end());
}

// Scores are compared as the texts they are kept in, not as numbers.
QStringList scoreTexts(Contest& c) {
    return QStringList(c.scores().state().texts.begin(), c.scores().state().texts.end());
}

} // namespace

// The first three tests drive the round's model through RoundModels, with no history behind it;
// the last two need a whole Contest, since undo, redo and the typing signals belong to it. Qt Test
// pairs each test with the function of the same name ending in _data and runs it once for each
// row.
class TestFinal : public QObject {
    Q_OBJECT
private slots:
    // The solution shown brings out the bets and plays the right cue through the sound timer;
    // entering again hides the solution, keeps the bets out and marks no frame.
    void solution() {
        RoundModels c;
        // A team is selected first so that enter() has a selection it could lose; it must still be
        // 2 afterwards.
        c.scores.select(2);
        c.final.enter();
        QVERIFY(!c.final.answersShown());
        QVERIFY(!c.final.betsOpen());
        QCOMPARE(c.scores.selected(), 2);
        QCOMPARE(c.scores.marked(), 0);
        c.final.reveal();
        QVERIFY(c.final.answersShown());
        QVERIFY(c.final.betsOpen());
        // Checked before heard(), which lets the waiting cue play: reveal() itself must play
        // nothing directly.
        QVERIFY(c.sound.played.isEmpty());
        QCOMPARE(c.heard(), QStringList{"acerto.wav"});
        c.final.enter();
        QVERIFY(!c.final.answersShown());
        QVERIFY(c.final.betsOpen());
    }

    // Team 3's bet added (sign +1) or taken away (-1), in turn; no cue.
    void bets_data() {
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("bet");
        // One applyBet() call for each sign, in order: {1, 1} with a bet of 50 takes 120 to 170
        // and then 220.
        QTest::addColumn<QList<int>>("signs");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("failures");
        const QStringList none;
        const QList<int> add{1};
        const QList<int> takeAway{-1};
        QTest::newRow("added") << "120"
                               << "50" << add << "170" << none;
        QTest::newRow("taken away") << "120"
                                    << "50" << takeAway << "70" << none;
        QTest::newRow("added twice") << "120"
                                     << "50" << QList<int>{1, 1} << "220" << none;
        QTest::newRow("added, then taken away") << "120"
                                                << "50" << QList<int>{1, -1} << "120" << none;
        QTest::newRow("negative bet added") << "120"
                                            << "-20" << add << "100" << none;
        // The sign multiplies a bet that has a sign of its own: 120 - (-20) = 140.
        QTest::newRow("negative bet taken away") << "120"
                                                 << "-20" << takeAway << "140" << none;
        // A score has no floor at zero: 20 - 25 = -5.
        QTest::newRow("below zero") << "20"
                                    << "25" << takeAway << "-5" << none;
        QTest::newRow("leading spaces") << "120"
                                        << "  50" << add << "170" << none;
        // A leading $ marks hexadecimal, so $10 is 16 and 120 + 16 = 136.
        QTest::newRow("hexadecimal") << "120"
                                     << "$10" << add << "136" << none;
        QTest::newRow("letters added")
            << "120"
            << "abc" << add << "120" << QStringList{"'abc' is not a valid integer value"};
        QTest::newRow("letters taken away")
            << "120"
            << "abc" << takeAway << "120" << QStringList{"'abc' is not a valid integer value"};
        QTest::newRow("empty") << "120"
                               << "" << add << "120"
                               << QStringList{"'' is not a valid integer value"};
        // Spaces are accepted before the number but not after it; the score stays as it was.
        QTest::newRow("trailing space")
            << "120"
            << "50 " << add << "120" << QStringList{"'50 ' is not a valid integer value"};
        // One past the highest 32-bit integer, so the text is refused as a number before any sum
        // is tried. The rows below hold bets that do read as integers, and there it is the sum
        // that decides.
        QTest::newRow("beyond 32 bits") << "120"
                                        << "2147483648" << add << "120"
                                        << QStringList{"'2147483648' is not a valid integer value"};
        // Taking away -2147483648 adds 2147483648, a value that does not fit in 32 bits, so
        // neither the negation nor the sum may be done in that width. The message shows the bet
        // with the sign already applied.
        QTest::newRow("lowest bet taken away")
            << "120"
            << "-2147483648" << takeAway << "120"
            << QStringList{"Score 120 plus 2147483648 is out of range"};
        // The same bet passes here because the range is checked on the result alone: -10 +
        // 2147483648 = 2147483638, which fits.
        QTest::newRow("lowest bet taken away from a negative score")
            << "-10"
            << "-2147483648" << takeAway << "2147483638" << none;
        QTest::newRow("lowest bet added") << "0"
                                          << "-2147483648" << add << "-2147483648" << none;
        // 1 + 2147483647 is one past the highest score, so the score stays 1.
        QTest::newRow("highest bet added to a positive score")
            << "1"
            << "2147483647" << add << "1" << QStringList{"Score 1 plus 2147483647 is out of range"};
    }
    void bets() {
        QFETCH(QString, score);
        QFETCH(QString, bet);
        QFETCH(QList<int>, signs);
        RoundModels c;
        // Four different scores, with the row's own in slot 3, so that a bet paid to another team
        // would show.
        const QStringList others{"10", "20", score, "40"};
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            c.scores.setText(slot, others.at(slot - 1));
        c.final.enter();
        c.final.reveal();
        // Lets the reveal's cue play and then forgets it. Without this the timer would still be
        // running and the sound list would not be empty, and the two cue checks at the end would
        // fail on the reveal instead of telling about the bet.
        c.heard();
        c.sound.played.clear();
        QStringList failures;
        // Each call has its own try, so a refused bet does not keep the next sign from being
        // applied.
        for (const int sign : signs) {
            try {
                c.final.applyBet(3, sign, bet);
            } catch (const Failure& failure) {
                failures << failure.message();
            }
        }
        QTEST(c.scores.text(3), "expected");
        QTEST(failures, "failures");
        QCOMPARE(c.scores.text(1), QStringLiteral("10"));
        QCOMPARE(c.scores.text(2), QStringLiteral("20"));
        QCOMPARE(c.scores.text(4), QStringLiteral("40"));
        QVERIFY(!c.cues.timerRunning());
        QVERIFY(c.sound.played.isEmpty());
        QVERIFY(c.final.answersShown());
    }

    // Each slot's bet goes to its own team alone.
    void eachSlotItsTeam_data() {
        QTest::addColumn<int>("slot");
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            QTest::addRow("slot %d", slot) << slot;
    }
    void eachSlotItsTeam() {
        QFETCH(int, slot);
        RoundModels c;
        c.final.reveal();
        // The amount differs by slot, 100 to 400. For slot 2, 200 + 200 - 200 leaves 200, expected
        // both as the score and from appliedBet(), although the last sign was -1.
        const QString bet = QString::number(slot * 100);
        c.final.applyBet(slot, 1, bet);
        c.final.applyBet(slot, 1, bet);
        c.final.applyBet(slot, -1, bet);
        for (int n = 1; n <= Scores::Teams; ++n)
            QCOMPARE(c.scores.text(n), n == slot ? bet : QStringLiteral("0"));
        QCOMPARE(c.final.appliedBet(slot), bet);
    }

    // The bet boxes' text in the contest's state: typing is no step of its own, it goes with
    // the next step, so that undo puts back what the boxes held before a step and redo what
    // they held at it.
    void typedBetsUndone_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("typed");   // the four boxes after the actions
        QTest::addColumn<QStringList>("applied"); // each team's bet as last applied
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<bool>("betsOpen");
        // The reveal counts one and each bet applied counts one; typing and the navigation before
        // the actions count nothing.
        QTest::addColumn<int>("undoable"); // steps left to undo
        QTest::addColumn<QStringList>("failures");
        const QStringList zeros{"0", "0", "0", "0"};
        const QStringList none;
        // The undo takes back the reveal, and the 50 typed after it goes too, since the state put
        // back is the one from before the reveal.
        QTest::newRow("typed after the last step, undone")
            << QStringList{"reveal", "type 3 50", "undo"} << zeros << zeros << zeros << false << 0
            << none;
        QTest::newRow("typed before a step, undone")
            << QStringList{"type 3 50", "reveal", "type 3 7", "undo"}
            << QStringList{"0", "0", "50", "0"} << zeros << zeros << false << 0 << none;
        QTest::newRow("bet undone: the text it was applied with")
            << QStringList{"reveal", "type 3 50", "apply 3 +", "type 3 7", "undo"}
            << QStringList{"0", "0", "50", "0"} << zeros << zeros << true << 1 << none;
        QTest::newRow("bet redone: the text it was applied with")
            << QStringList{"reveal", "type 3 50", "apply 3 +", "type 3 7", "undo", "redo"}
            << QStringList{"0", "0", "50", "0"} << QStringList{"0", "0", "50", "0"}
            << QStringList{"0", "0", "50", "0"} << true << 2 << none;
        // Typing leaves the redo list alone, unlike a new step. The redo then puts back the whole
        // state after the bet, so 50 replaces the 9.
        QTest::newRow("typed after an undo, redo still there")
            << QStringList{"reveal", "type 3 50", "apply 3 +", "undo", "type 3 9", "redo"}
            << QStringList{"0", "0", "50", "0"} << QStringList{"0", "0", "50", "0"}
            << QStringList{"0", "0", "50", "0"} << true << 2 << none;
        QTest::newRow("taken away, then the reveal undone")
            << QStringList{"type 1 10", "type 4 40", "reveal", "type 1 11",
                           "apply 1 -", "undo",      "undo"}
            << QStringList{"10", "0", "0", "40"} << zeros << zeros << false << 0 << none;
        // The 11 was typed before the bet was applied, so it is part of the state this undo puts
        // back. The row above undoes the reveal as well and gets back to 10.
        QTest::newRow("taken away, undone once")
            << QStringList{"type 1 10", "type 4 40", "reveal", "type 1 11", "apply 1 -", "undo"}
            << QStringList{"11", "0", "0", "40"} << zeros << zeros << true << 1 << none;
        QTest::newRow("an emptied box put back empty")
            << QStringList{"reveal", "type 2", "type 3 5", "apply 3 +", "type 2 8", "undo"}
            << QStringList{"0", "", "5", "0"} << zeros << zeros << true << 1 << none;
        // The refused bet changed nothing, so the one step left is the reveal.
        QTest::newRow("letters: no step, the typing stays")
            << QStringList{"reveal", "type 3 abc", "apply 3 +"} << QStringList{"0", "0", "abc", "0"}
            << zeros << zeros << true << 1 << QStringList{"'abc' is not a valid integer value"};
        // The 40 was typed between the two bets. Undoing the second bet keeps it; undoing the
        // first goes back to before it was typed, so box 4 reads 0 again.
        QTest::newRow("two bets, both undone")
            << QStringList{"reveal",    "type 2 20", "apply 2 +", "type 4 40", "apply 4 -",
                           "type 2 21", "type 4 41", "undo",      "undo"}
            << QStringList{"0", "20", "0", "0"} << zeros << zeros << true << 1 << none;
        // The last redo gives the state right after the second bet: boxes 20 and 40, without the
        // 21 and 41 typed later, and team 4 at 0 - 40 = -40.
        QTest::newRow("two bets, undone and both redone")
            << QStringList{"reveal",    "type 2 20", "apply 2 +", "type 4 40",
                           "apply 4 -", "type 2 21", "type 4 41", "undo",
                           "undo",      "redo",      "redo"}
            << QStringList{"0", "20", "0", "40"} << QStringList{"0", "20", "0", "40"}
            << QStringList{"0", "20", "0", "-40"} << true << 3 << none;
    }
    void typedBetsUndone() {
        QFETCH(QStringList, actions);
        Contest c;
        c.enterPhase(Phase::Final);
        c.showPage(ContestPage::Final);
        QStringList failures;
        run(c, actions, failures);
        QTEST(typedBets(c), "typed");
        QTEST(appliedBets(c), "applied");
        QTEST(scoreTexts(c), "scores");
        QTEST(c.finalRound().betsOpen(), "betsOpen");
        QTEST(c.undoCount(), "undoable");
        QTEST(failures, "failures");
        QCOMPARE(c.page(), ContestPage::Final);
    }

    // Typing is told once for each change of a box's text, is no step, and a state put back
    // tells the page only when the boxes' text changes.
    void typingIsTold() {
        Contest c;
        c.enterPhase(Phase::Final);
        c.showPage(ContestPage::Final);
        c.revealFinal();
        // The spies are made after the reveal, so its own signals are not counted.
        QSignalSpy typed(&c, &Contest::betTyped);
        QSignalSpy history(&c, &Contest::historyChanged);
        QSignalSpy pages(&c, &Contest::pageChanged);
        QSignalSpy putBack(&c.finalRound(), &FinalRound::typedBetsChanged);
        c.typeBet(3, QStringLiteral("5"));
        c.typeBet(3, QStringLiteral("50"));
        c.typeBet(3, QStringLiteral("50")); // the same text: nothing
        c.typeBet(0, QStringLiteral("9"));  // no such box
        c.typeBet(5, QStringLiteral("9"));
        QCOMPARE(typed.count(), 2);
        QCOMPARE(typed.at(1).at(0).toInt(), 3);
        QCOMPARE(history.count(), 0);
        QCOMPARE(pages.count(), 0);
        // typedBetsChanged tells of boxes rewritten by a state put back; typing is told by
        // betTyped instead.
        QCOMPARE(putBack.count(), 0);
        QCOMPARE(c.undoCount(), 1);
        QCOMPARE(c.finalRound().typedBet(3), QStringLiteral("50"));

        c.applyBet(3, 1, QStringLiteral("50"));
        // Box 3 held 50 both before the undo and in the state put back, so there is nothing to
        // tell.
        QVERIFY(c.undo()); // the bet, applied with "50": the boxes as they were
        QCOMPARE(putBack.count(), 0);
        QVERIFY(c.undo()); // the reveal, before any typing
        QCOMPARE(putBack.count(), 1);
        QCOMPARE(c.finalRound().typedBet(3), QStringLiteral("0"));
        // The reveal came before the typing, so its redo leaves box 3 at 0 and the count at 1. The
        // next redo, of the bet, changes 0 to 50 and is told.
        QVERIFY(c.redo());
        QCOMPARE(putBack.count(), 1);
        QVERIFY(c.redo());
        QCOMPARE(putBack.count(), 2);
        QCOMPARE(c.finalRound().typedBet(3), QStringLiteral("50"));
        // Four states put back, and none of them was reported as typing.
        QCOMPARE(typed.count(), 2);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include must follow because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFinal)
#include "test_final.moc"
