// The rounds' rules on the contest's models alone, without a window or a display.
#include "banks/banks.h"
#include "base/failure.h"
#include "contest/cues.h"
#include "contest/final_round.h"
#include "contest/letter_puzzle.h"
#include "contest/question_round.h"
#include "contest/quote_round.h"
#include "contest/scores.h"
#include "support/round_models.h"

#include <QTest>

namespace {

// Runs the contest's rounds as plain method calls and checks the points, looks, scores and cues
// they leave. The usual path is to fill a bank, enter or set up the round, pick a question or a
// team, act, and read the models back; RoundModels brings the rounds together with one set of
// scores and one recorded sound. Order matters in the question round, where choosing a team after
// a wrong phase II answer claims the steal. This helper condenses the looks of a question's four
// answers into one string, so that a data row can state them together.
QString looks(const QuestionRound& round) {
    QString shown;
    for (int a = 0; a < 4; ++a)
        shown += round.look(a) == QuestionRound::Look::Right   ? u'Y'
                 : round.look(a) == QuestionRound::Look::Wrong ? u'G'
                                                               : u'N';
    return shown;
}

} // namespace

class TestRounds : public QObject {
    Q_OBJECT
private slots:
    // Answers clicked one after another on one question, the selected team being 1.
    void judging_data() {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("question");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("steal");
        QTest::addColumn<QString>("looks");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QStringList>("cues");
        const QStringList wrong{"erro.wav"};
        const QStringList right{"acerto.wav"};
        // One click on the right answer also turns the three others to wrong, hence GYGG after a
        // single answer.
        QTest::newRow("phase I right") << 1 << 6 << QList<int>{1} << 20 << false << "GYGG"
                                       << "20" << right;
        // The 20 left is half of the question's 40; a wrong answer pays nothing, so the score
        // stays 0.
        QTest::newRow("phase I wrong halves") << 1 << 8 << QList<int>{0} << 20 << false << "GNNN"
                                              << "0" << wrong;
        // Three wrong answers still leave 20, half of 40. Halving at each of them would leave 5.
        QTest::newRow("phase I halves once")
            << 1 << 4 << QList<int>{0, 2, 3} << 20 << false << "GNGG"
            << "0" << QStringList{"erro.wav", "erro.wav", "erro.wav"};
        // The first answer halves 30 to 15, and the right one pays what is left.
        QTest::newRow("phase I wrong then right")
            << 1 << 3 << QList<int>{3, 1} << 15 << false << "GYGG"
            << "15" << QStringList{"erro.wav", "acerto.wav"};
        // A phase II question keeps its 30 points after a wrong answer; what changes is that the
        // steal opens.
        QTest::newRow("phase II wrong opens the steal")
            << 2 << 1 << QList<int>{2} << 30 << true << "NNGN"
            << "0" << wrong;
        // The right answer pays team 1 the full 30, and the steal opened by the first answer is
        // still open afterwards.
        QTest::newRow("phase II wrong then right")
            << 2 << 6 << QList<int>{0, 1} << 30 << true << "GYGG"
            << "30" << QStringList{"erro.wav", "acerto.wav"};
    }
    void judging() {
        QFETCH(int, bank);
        QFETCH(int, question);
        QFETCH(QList<int>, answers);
        RoundModels c;
        c.setBank(bank, questionBank(16));
        c.questions.enterBoard(bank);
        c.questions.choose(bank, question);
        // The team is chosen before any answer. After a wrong phase II answer the same call would
        // claim the steal and change the score, as steal() below shows.
        c.questions.chooseTeam(1);
        for (const int answer : answers) {
            c.questions.judge(answer);
            // Two requests with no tick between them make one sound, the later one's (see
            // soundTimer in TestScores). Hearing each cue before the next answer is what lets a
            // row expect three erro.wav.
            c.heard();
        }
        QTEST(c.questions.points(), "points");
        QTEST(c.questions.stealOpen(), "steal");
        QTEST(looks(c.questions), "looks");
        QTEST(c.scores.text(1), "score");
        QTEST(c.sound.played, "cues");
    }

    // Entering phase II clears a halving left over from phase I; entering phase I does not, so a
    // wrong answer there leaves the points as they are.
    void enteringABoard_data() {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("heading");
        QTest::newRow("phase I") << 1 << "Princípios Básicos - 20 pts";
        QTest::newRow("phase II") << 2 << "Princípios Básicos - 10 pts";
    }
    void enteringABoard() {
        QFETCH(int, bank);
        RoundModels c;
        c.setBank(1, questionBank(16));
        c.setBank(2, questionBank(8));
        c.questions.enterBoard(1);
        c.questions.choose(1, 2); // 20 points
        c.questions.judge(0);     // halved
        QVERIFY(c.questions.halved());
        c.questions.enterBoard(bank);
        c.questions.setChallenges(false); // halving, not stealing, on the next wrong answer
        // Both rows answer the same 20-point question of bank 1 wrongly, so the headings differ by
        // the halving state alone: still set, the points stay at 20; cleared, they are halved to
        // 10.
        c.questions.choose(1, 2);
        c.questions.judge(0);
        QTEST(c.questions.heading(), "heading");
    }

    // The steal pays the first team chosen, once; a team whose score is not an integer is
    // selected but paid nothing, and the steal stays open.
    void steal() {
        RoundModels c;
        c.setBank(2, questionBank(8));
        c.questions.enterBoard(2);
        c.questions.choose(2, 1);
        // No team has been selected yet, so the question's 30 points wait for the first team
        // chosen.
        c.questions.judge(0);
        c.heard();
        c.scores.setText(2, QStringLiteral("abc"));
        // chooseTeam() selects the team before it pays, so the exception from reading 'abc' leaves
        // team 2 selected.
        QVERIFY_THROWS_EXCEPTION(Failure, c.questions.chooseTeam(2));
        QCOMPARE(c.scores.selected(), 2);
        QVERIFY(c.questions.stealOpen());
        c.questions.chooseTeam(3);
        // Team 3 has taken the steal, so team 4 becomes the selected and marked team but stays at
        // 0.
        c.questions.chooseTeam(4);
        QCOMPARE(c.scores.text(3), QStringLiteral("30"));
        QCOMPARE(c.scores.text(4), QStringLiteral("0"));
        QCOMPARE(c.scores.marked(), 4);
        // heard() gives back the sounds since the start, so the erro.wav of the earlier call is in
        // the list too. The extra parentheses keep the commas of the braces from splitting the
        // macro's arguments.
        QCOMPARE(c.heard(), (QStringList{"erro.wav", "acerto.wav"}));
        // Every wrong phase II answer opens it again; a new question closes a steal left open.
        c.questions.judge(2);
        QVERIFY(c.questions.stealOpen());
        c.questions.leave();
        c.questions.choose(2, 3);
        QVERIFY(!c.questions.stealOpen());
    }

    // Winner 0 stands for no winner, which is what a tie at the highest score gives. A tie lower
    // down changes nothing: 10, 10, 30, 0 is won by slot 3.
    void winner_data() {
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<int>("winner");
        QTest::newRow("one ahead") << QStringList{"10", "40", "30", "-5"} << 2;
        QTest::newRow("tie at the top") << QStringList{"40", "40", "30", "0"} << 0;
        QTest::newRow("tie below the top") << QStringList{"10", "10", "30", "0"} << 3;
        QTest::newRow("all level") << QStringList{"0", "0", "0", "0"} << 0;
        // $10 reads as 16 and beats 15; x0 reads as 0.
        QTest::newRow("hexadecimal") << QStringList{"$10", "15", "x0", "0"} << 1;
        QTest::newRow("tie below the top, slot 1 ahead") << QStringList{"30", "10", "10", "0"} << 1;
        QTest::newRow("all equal") << QStringList{"0", "0", "0", "0"} << 0;
        QTest::newRow("all negative") << QStringList{"-20", "-5", "-10", "-30"} << 2;
        // The gap between the first two scores does not fit in 32 bits, so a comparison by
        // subtraction would overflow. Slot 2 leads slot 3 by just 1.
        QTest::newRow("extremes") << QStringList{"-2147483648", "2147483647", "2147483646", "0"}
                                  << 2;
        // The four texts read as 12, 16, 15 and 15, so slot 2 wins without a tie.
        QTest::newRow("as the score rule reads them")
            << QStringList{" 12", "$10", "+15", "0x0F"} << 2;
    }
    void winner() {
        QFETCH(QStringList, scores);
        RoundModels c;
        // Slots count from 1, the row's list from 0.
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            c.scores.setText(slot, scores.at(slot - 1));
        QTEST(c.scores.winner(), "winner");
    }

    // A score that is not an integer stops the announcement.
    void winnerOfAnInvalidScore() {
        RoundModels c;
        // The first element spells out std::pair and so fixes the type, int and const char*, that
        // the bare braces after it take. Without it the list has no type to deduce.
        for (const auto& [slot, text] : {std::pair{1, "10"}, {2, "200"}, {3, "abc"}, {4, "40"}})
            c.scores.setText(slot, QString::fromLatin1(text));
        try {
            // Slot 2 would lead with 200, but slot 3 cannot be read, and that is enough to throw
            // instead of naming a winner.
            c.scores.winner();
            QFAIL("a winner was found");
        } catch (const Failure& failure) {
            QCOMPARE(failure.message(), QStringLiteral("'abc' is not a valid integer value"));
        }
    }

    // The scan examines one cell a step; an empty guess finds the cells no word reaches.
    void scan_data() {
        QTest::addColumn<QString>("guess");
        QTest::addColumn<QList<int>>("hits");
        QTest::addColumn<QString>("score");
        // Cells count from 1, thirteen to a word. The A of BANCO is the second letter of the first
        // word, cell 2; the A of RUA is the third letter of the third, 2 * 13 + 3 = 29.
        QTest::newRow("two As") << "A" << QList<int>{2, 29} << "10";
        QTest::newRow("lower case misses") << "a" << QList<int>{} << "0";
        QTest::newRow("no letter") << "Z" << QList<int>{} << "0";
    }
    void scan() {
        QFETCH(QString, guess);
        QFETCH(QList<int>, hits);
        RoundModels c;
        // After the heading come the clue and then the words, a '-' closing each word that is
        // filled in; the empty lines are words not used.
        c.setBank(4, {"heading", "Pista", "BANCO-", "SOL-", "RUA-", "", "", "", ""});
        c.puzzle.setUp(1);
        c.scores.select(1);
        c.puzzle.startScan();
        QList<int> found;
        int steps = 0;
        // The step that reports finished is counted too, so a full scan takes exactly CellCount
        // steps.
        for (bool finished = false; !finished; ++steps) {
            const LetterPuzzle::Step step = c.puzzle.step(guess);
            // A step moves the scan on before it returns, so the cell it examined is the one
            // before scanCell().
            if (step.hit)
                found << c.puzzle.scanCell() - 1;
            finished = step.finished;
        }
        QCOMPARE(steps, LetterPuzzle::CellCount);
        QCOMPARE(found, hits);
        for (const int k : hits)
            QVERIFY(c.puzzle.cell(k).uncovered);
        QTEST(c.scores.text(1), "score");
        // Each uncovered cell plays letra.wav; erro.wav comes once, and only when the whole scan
        // found nothing.
        QStringList cues(hits.size(), QStringLiteral("letra.wav"));
        if (hits.isEmpty())
            cues << QStringLiteral("erro.wav");
        QCOMPARE(c.sound.played, cues);
    }

    // A score that cannot take a letter's points does not keep the scan on that cell.
    void scanGoesOnPastAFailedScore() {
        RoundModels c;
        c.setBank(4, {"heading", "Pista", "SOL-", "", ""});
        c.puzzle.setUp(1);
        c.scores.select(1);
        c.scores.setText(1, QStringLiteral("abc"));
        c.puzzle.startScan();
        c.puzzle.step(QStringLiteral("O"));
        // The O of SOL is cell 2, so the first step misses and this second one hits.
        const LetterPuzzle::Step hit = c.puzzle.step(QStringLiteral("O"));
        QVERIFY(hit.hit);
        // The failure comes back inside the step rather than as an exception, so whoever drives
        // the scan can go on stepping. scanCell() is already 3, past the hit.
        QCOMPARE(hit.failure,
                 std::optional<QString>(QStringLiteral("'abc' is not a valid integer value")));
        QCOMPARE(c.puzzle.scanCell(), 3);
    }

    void quotes() {
        RoundModels c;
        c.setBank(3,
                  {"heading", "Primeira", "Tolvask", "Segunda", "brenmyr", "Terceira", "Brenmyr"});
        c.quotes.enter();
        c.quotes.reveal(); // no quote yet: the heading's line is no author
        QVERIFY(!c.quotes.tolvaskMarked() && !c.quotes.brenmyrMarked());
        c.quotes.next();
        QCOMPARE(c.quotes.quote(), QStringLiteral("Primeira"));
        c.quotes.reveal();
        QVERIFY(c.quotes.tolvaskMarked() && !c.quotes.brenmyrMarked());
        c.quotes.next();
        c.quotes.reveal(); // a lower-case author marks no one
        QVERIFY(!c.quotes.tolvaskMarked() && !c.quotes.brenmyrMarked());
        c.quotes.next();
        c.quotes.reveal();
        QVERIFY(c.quotes.brenmyrMarked());
        c.quotes.award(3);
        c.quotes.award(3);
        QCOMPARE(c.scores.text(3), QStringLiteral("60"));
        // Four reveals make four cues, the one before the first quote included. The two awards add
        // none.
        QCOMPARE(c.sound.played, QStringList(4, QStringLiteral("acerto.wav")));
    }

    void bets_data() {
        QTest::addColumn<QString>("score");
        // 1 adds the bet to the score, -1 takes it away.
        QTest::addColumn<int>("sign");
        QTest::addColumn<QString>("bet");
        QTest::addColumn<QString>("after");
        QTest::newRow("add") << "100" << 1 << "40"
                             << "140";
        QTest::newRow("take away") << "100" << -1 << "40"
                                   << "60";
        // 0 - (-2147483647) is 2147483647, exactly the highest score that fits.
        QTest::newRow("take away the lowest") << "0" << -1 << "-2147483647"
                                              << "2147483647";
        QTest::newRow("hexadecimal bet") << "0" << 1 << "$FF"
                                         << "255";
    }
    void bets() {
        QFETCH(QString, score);
        QFETCH(int, sign);
        QFETCH(QString, bet);
        RoundModels c;
        c.scores.setText(1, score);
        c.final.applyBet(1, sign, bet);
        QTEST(c.scores.text(1), "after");
    }
};

QTEST_GUILESS_MAIN(TestRounds)
#include "test_rounds.moc"
