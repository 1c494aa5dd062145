// The boards' and the question round's rules on the contest's model alone: the tiles, the
// points at stake, judging, the reveal and the phase II steal, as the host's steps take them.
#include "base/failure.h"
#include "contest/contest.h"
#include "support/round_models.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The contest on the two question banks, driven by the host's steps.
struct Show {
    // The banks are written here when Show is built, and QTemporaryDir deletes its folder when the
    // Show goes out of scope.
    QTemporaryDir dir;
    // Must stay declared before contest: members are built in declaration order, and contest's
    // initialiser takes this object. The tests read its played list to see which cues came out.
    RecordingSound sound;
    Contest contest{sound};
    QStringList failures;

    // Both banks get the same lines, so a test can play either phase on the same questions and
    // keys.
    explicit Show(const QStringList& bank) {
        for (const int b : {1, 2})
            contest.banks().load(b, writeBank(dir, b, bank));
    }

    // One step:
    //   I, II  phase I or II entered from the menu    q1:4  question 4 of bank 1 chosen
    //   c2     team 2 chosen                          jA    answer A judged
    //   leave  back to the board                      reveal  the right answer shown
    // A requested cue is played as the sound timer's tick would; a failure is kept.
    void act(const QString& step) {
        // The prefix tests come before "leave" and "reveal", so a new step word starting with q, c
        // or j would be taken for one of those. In "q1:4", mid(1, 1) is the bank and mid(3) the
        // question; "jC" gives 'C' - 'A' = 2, as answers count from 0. QFAIL records the failure
        // but returns from this function alone, so the test's later steps still run.
        try {
            if (step == QLatin1String("I"))
                contest.enterPhase(Phase::DirectQuestions);
            else if (step == QLatin1String("II"))
                contest.enterPhase(Phase::Challenges);
            else if (step.startsWith(u'q'))
                contest.chooseQuestion(step.mid(1, 1).toInt(), step.mid(3).toInt());
            else if (step.startsWith(u'c'))
                contest.chooseTeam(step.mid(1).toInt());
            else if (step.startsWith(u'j'))
                contest.judge(step.at(1).unicode() - 'A');
            else if (step == QLatin1String("leave"))
                contest.leaveQuestion();
            else if (step == QLatin1String("reveal"))
                contest.revealAnswer();
            else
                QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        } catch (const Failure& failure) {
            // Keeping the message instead of letting the exception out lets the remaining steps
            // run, and the test can compare the whole list at its end. Other exception types still
            // pass through.
            failures << failure.message();
        }
        // Reached after a caught failure too. Ticking within the step keeps the cues in step
        // order, with none left waiting for the next step.
        if (contest.cues().timerRunning())
            contest.cues().tick();
    }
    void act(const QStringList& steps) {
        for (const QString& step : steps)
            act(step);
    }

    // The four answers' looks: N neutral, G grey, Y yellow.
    QString looks() {
        // Answers are read in the order A to D, so "NGNN" means that B alone is grey.
        QString shown;
        for (int a = 0; a < 4; ++a)
            shown += contest.questions().look(a) == QuestionRound::Look::Right   ? u'Y'
                     : contest.questions().look(a) == QuestionRound::Look::Wrong ? u'G'
                                                                                 : u'N';
        return shown;
    }
    QStringList scores() {
        QStringList texts;
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            texts << contest.scores().text(slot);
        return texts;
    }
    // The played tiles of a bank's board, by question number.
    QList<int> played(int bank) {
        QList<int> tiles;
        // Question numbers start at 1 and the two banks have different row counts, so the last
        // number depends on the bank.
        for (int n = 1; n <= Boards::rows(bank) * Boards::Columns; ++n)
            if (contest.questions().played(bank, n))
                tiles << n;
        return tiles;
    }
};

// Scores are compared as text, one per team from team 1 on. The list serves both as a starting
// state and as the expected result when nobody is paid.
const QStringList noScores{"0", "0", "0", "0"};

} // namespace

// Each test builds its own Show, so no score, played tile or open steal carries over from one data
// row to the next.
class TestQuestions : public QObject {
    Q_OBJECT
private slots:
    // A tile shows its question with the tile's points, and its own key line.
    void tile_data() {
        // The order of these columns matters: the tile lambda streams the first four values and
        // each row below adds the other four.
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("firstLine"); // of the question: 6n - 5
        // Index of the right answer, 0 for A. In these rows it equals the question number modulo
        // 4: question 7 gives 3, which is D.
        QTest::addColumn<int>("right");
        // Returns a reference to the row that addRow made, so the caller can go on streaming into
        // it; QTestData cannot be copied, so the explicit return type is needed.
        const auto tile = [](const char* phase, int bank, int column, int row) -> QTestData& {
            return QTest::addRow("phase %s, column %d, row %d", phase, column, row)
                   << QString::fromLatin1(phase) << bank << column << row;
        };
        tile("I", 1, 1, 1) << 1 << "Princípios Básicos - 10 pts" << 1 << 1;
        tile("I", 1, 3, 2) << 10 << "História e Filosofia - 20 pts" << 55 << 2;
        tile("I", 1, 2, 3) << 7 << "Tópicos Especiais - 30 pts" << 37 << 3;
        tile("I", 1, 4, 4) << 16 << "Clínica e Aplicação - 40 pts" << 91 << 0;
        tile("II", 2, 1, 1) << 1 << "Princípios Básicos - 30 pts" << 1 << 1;
        tile("II", 2, 2, 2) << 4 << "Tópicos Especiais - 30 pts" << 19 << 0;
        tile("II", 2, 4, 2) << 8 << "Clínica e Aplicação - 30 pts" << 43 << 0;
    }
    void tile() {
        QFETCH(QString, phase);
        QFETCH(int, bank);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(int, question);
        QFETCH(int, firstLine);
        QFETCH(int, right);
        Show s(keyedQuestionBank());
        // Ties the tile's place to its number first, since the steps below address the question by
        // number alone.
        QCOMPARE(Boards::questionAt(Boards::rows(bank), column, row), question);
        s.act({phase, QStringLiteral("q%1:%2").arg(bank).arg(question)});
        QTEST(s.contest.questions().heading(), "heading");
        QCOMPARE(s.contest.questions().question(), QStringLiteral("linha %1").arg(firstLine));
        for (int a = 0; a < 4; ++a)
            QCOMPARE(s.contest.questions().answer(a),
                     QStringLiteral("linha %1").arg(firstLine + 1 + a));
        s.act(QStringLiteral("reveal"));
        // Starts from four greys and turns the right one yellow: right = 1 gives "GYGG".
        QCOMPARE(s.looks(), QString(4, u'G').replace(right, 1, u'Y'));
        s.act(QStringLiteral("leave"));
        QCOMPARE(s.played(bank), QList<int>{question});
        // 3 - bank is the other bank, 2 for 1 and 1 for 2; its board must not change.
        QCOMPARE(s.played(3 - bank), QList<int>{});
        QVERIFY(s.failures.isEmpty());
    }

    // A played tile stays played, and choosing it again shows its question afresh.
    void playedTileShowsItsQuestionAfresh() {
        Show s(keyedQuestionBank());
        s.act({"I", "q1:8", "jB"}); // wrong: 40 halved
        QCOMPARE(s.contest.questions().heading(), QStringLiteral("Tópicos Especiais - 20 pts"));
        // Going through phase II and back shows that entering a phase does not clear the played
        // tiles.
        s.act({"leave", "II", "I"});
        QCOMPARE(s.played(1), QList<int>{8});
        s.act(QStringLiteral("q1:8"));
        QCOMPARE(s.contest.questions().heading(), QStringLiteral("Tópicos Especiais - 40 pts"));
        QCOMPARE(s.looks(), QStringLiteral("NNNN"));
        QCOMPARE(s.played(1), QList<int>{8});
    }

    // A bank that ends at line 60 holds questions 1 to 10; the later ones are empty.
    void shortBankShowsEmptyQuestions() {
        Show s(numberedQuestionBank(QStringLiteral("3"), 60));
        s.act({"I", "q1:10"});
        QCOMPARE(s.contest.questions().question(), QStringLiteral("linha 55"));
        s.act({"leave", "q1:11"});
        QCOMPARE(s.contest.questions().question(), QString());
        for (int a = 0; a < 4; ++a)
            QCOMPARE(s.contest.questions().answer(a), QString());
        QVERIFY(s.failures.isEmpty());
    }

    void judging_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<QStringList>("startScores");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("looks");
        QTest::addColumn<QStringList>("endScores");
        QTest::addColumn<QStringList>("cues");
        QTest::addColumn<QStringList>("failures");

        const QString erro = QStringLiteral("erro.wav");
        const QString acerto = QStringLiteral("acerto.wav");

        // The points halve on the first wrong answer only: 40 becomes 20, stays 20 after C, and
        // team 2 gets 20. The right answer also greys D, which nobody judged.
        QTest::newRow("40 points: wrong, wrong, right for team 2")
            << "1" << 0 << noScores << QStringList{"I", "q1:4", "c2", "jB", "jC", "jA"}
            << "Princípios Básicos - 20 pts"
            << "YGGG" << QStringList{"0", "20", "0", "0"} << QStringList{erro, erro, acerto}
            << QStringList{};
        QTest::newRow("10 points: one wrong answer")
            << "1" << 0 << noScores << QStringList{"I", "q1:1", "jB"}
            << "Princípios Básicos - 5 pts"
            << "NGNN" << noScores << QStringList{erro} << QStringList{};
        // With no team selected the looks and the cue still change; the points simply go to no
        // one.
        QTest::newRow("right answer with no team selected")
            << "1" << 0 << noScores << QStringList{"I", "q1:1", "jA"}
            << "Princípios Básicos - 10 pts"
            << "YGGG" << noScores << QStringList{acerto} << QStringList{};
        // Judging goes on after the right answer: team 1 keeps its 10, while A still sounds wrong
        // and halves the heading to 5. D stays yellow.
        QTest::newRow("key 4: D right, then A wrong halves")
            << "4" << 0 << noScores << QStringList{"I", "q1:1", "c1", "jD", "jA"}
            << "Princípios Básicos - 5 pts"
            << "GGGY" << QStringList{"10", "0", "0", "0"} << QStringList{acerto, erro}
            << QStringList{};
        // The key is compared as it stands, trailing space included, so B is wrong too. Four wrong
        // answers still halve 10 only once.
        QTest::newRow("key '2 ' matches no answer")
            << "2 " << 0 << noScores << QStringList{"I", "q1:1", "c1", "jA", "jB", "jC", "jD"}
            << "Princípios Básicos - 5 pts"
            << "GGGG" << noScores << QStringList{erro, erro, erro, erro} << QStringList{};
        QTest::newRow("key line missing from the bank")
            << "3" << 59 << noScores << QStringList{"I", "q1:10", "c1", "jA", "jB", "jC", "jD"}
            << "História e Filosofia - 10 pts"
            << "GGGG" << noScores << QStringList{erro, erro, erro, erro} << QStringList{};
        QTest::newRow("bank ends at line 60: question 11 all wrong")
            << "3" << 60 << noScores << QStringList{"I", "q1:11", "c1", "jA", "jB", "jC", "jD"}
            << "História e Filosofia - 15 pts"
            << "GGGG" << noScores << QStringList{erro, erro, erro, erro} << QStringList{};
        // Choosing the tile again restores 40 points and clears B's grey, so C halves to 20 and
        // not to 10.
        QTest::newRow("played tile again: full points, halved anew")
            << "1" << 0 << noScores << QStringList{"I", "q1:4", "jB", "leave", "q1:4", "jC"}
            << "Princípios Básicos - 20 pts"
            << "NNGN" << noScores << QStringList{erro, erro} << QStringList{};
        QTest::newRow("leaving the page clears the team")
            << "1" << 0 << noScores << QStringList{"I", "q1:1", "c2", "leave", "q1:2", "jA"}
            << "Princípios Básicos - 20 pts"
            << "YGGG" << noScores << QStringList{acerto} << QStringList{};
        // After a wrong answer in phase II, choosing a team is itself the steal: team 3 gets 30
        // and the right cue plays with nothing more judged, so the looks stay as they were.
        QTest::newRow("phase II: wrong, team 3 takes the points")
            << "1" << 0 << noScores << QStringList{"II", "q2:1", "jB", "c3"}
            << "Princípios Básicos - 30 pts"
            << "NGNN" << QStringList{"0", "0", "30", "0"} << QStringList{erro, acerto}
            << QStringList{};
        // Team 4 is chosen before any wrong answer, so that choice pays nothing; its 30 points
        // come from judging A.
        QTest::newRow("phase II: wrong answers never halve")
            << "1" << 0 << noScores << QStringList{"II", "q2:8", "c4", "jB", "jC", "jD", "jA"}
            << "Clínica e Aplicação - 30 pts"
            << "YGGG" << QStringList{"0", "0", "0", "30"} << QStringList{erro, erro, erro, acerto}
            << QStringList{};
        QTest::newRow("phase II: the next tile closes the steal")
            << "1" << 0 << noScores << QStringList{"II", "q2:1", "jB", "leave", "q2:2", "c3"}
            << "Princípios Básicos - 30 pts"
            << "NNNN" << noScores << QStringList{erro} << QStringList{};
        // Team 1 is paid for A, yet the steal opened by B still pays team 3, so one question gives
        // out 60 points.
        QTest::newRow("phase II: a right answer leaves the steal open")
            << "1" << 0 << noScores << QStringList{"II", "q2:1", "c1", "jB", "jA", "c3"}
            << "Princípios Básicos - 30 pts"
            << "YGGG" << QStringList{"30", "0", "30", "0"} << QStringList{erro, acerto, acerto}
            << QStringList{};
        // The score update fails after the looks have changed and before a cue is requested, which
        // is why the looks show the answer while the cue list stays empty.
        QTest::newRow("invalid score: looks change, no points, no cue")
            << "1" << 0 << QStringList{"0", "abc", "0", "0"} << QStringList{"I", "q1:1", "c2", "jA"}
            << "Princípios Básicos - 10 pts"
            << "YGGG" << QStringList{"0", "abc", "0", "0"} << QStringList{}
            << QStringList{"'abc' is not a valid integer value"};
    }
    void judging() {
        QFETCH(QString, key);
        QFETCH(int, lastLine);
        QFETCH(QStringList, startScores);
        QFETCH(QStringList, steps);
        Show s(numberedQuestionBank(key, lastLine));
        // Set before the steps run, so that the first payment already meets the starting text.
        // Teams count from 1, the list from 0.
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            s.contest.scores().setText(slot, startScores.at(slot - 1));
        s.act(steps);
        QTEST(s.contest.questions().heading(), "heading");
        QTEST(s.looks(), "looks");
        QTEST(s.scores(), "endScores");
        QTEST(s.sound.played, "cues");
        QTEST(s.failures, "failures");
    }

    // The right answer shown, as its key line names it, without points or a cue.
    void reveal_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("looks");
        QTest::newRow("1") << "1"
                           << "YGGG";
        QTest::newRow("2") << "2"
                           << "GYGG";
        QTest::newRow("3") << "3"
                           << "GGYG";
        QTest::newRow("4") << "4"
                           << "GGGY";
        // With a key that names no answer, reveal leaves all four neutral, unlike judging, which
        // greys each answer tried.
        QTest::newRow("'2 '") << "2 "
                              << "NNNN";
        QTest::newRow("empty") << ""
                               << "NNNN";
    }
    void reveal() {
        QFETCH(QString, key);
        Show s(numberedQuestionBank(key));
        // Team 1 is selected so that any points paid by the reveal would show in the scores.
        s.act({"I", "q1:1", "c1", "reveal"});
        QTEST(s.looks(), "looks");
        QCOMPARE(s.contest.questions().heading(), QStringLiteral("Princípios Básicos - 10 pts"));
        QCOMPARE(s.scores(), noScores);
        QVERIFY(!s.contest.cues().timerRunning());
        // act has already ticked a running timer by now, so a cue requested by the reveal would
        // turn up in this list.
        QCOMPARE(s.sound.played, QStringList());
    }

    // Back on the board: no team selected, no frame marked.
    void backToTheBoard_data() {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("question");
        QTest::newRow("phase I") << "I"
                                 << "q1:6";
        QTest::newRow("phase II") << "II"
                                  << "q2:4";
    }
    void backToTheBoard() {
        QFETCH(QString, phase);
        QFETCH(QString, question);
        Show s(numberedQuestionBank(QStringLiteral("1")));
        s.act({phase, question, "c2"});
        // Checked before leaving, so that the zeros below prove a change and not just the starting
        // state.
        QCOMPARE(s.contest.scores().marked(), 2);
        s.act(QStringLiteral("leave"));
        QCOMPARE(s.contest.scores().marked(), 0);
        QCOMPARE(s.contest.scores().selected(), 0);
        // In phase II as well: with no wrong answer judged there is no steal, so choosing team 2
        // is silent.
        QCOMPARE(s.sound.played, QStringList());
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display. The moc file has to
// be included because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestQuestions)
#include "test_questions.moc"
