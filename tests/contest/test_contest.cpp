// The contest as one value, without a window: every kind of host step taken back and done
// again, and a long seeded walk of steps, undos and redos.
#include "base/failure.h"
#include "contest/contest.h"
#include "support/recording_sound.h"

#include <QTest>

#include <functional>
#include <random>
#include <vector>

namespace {

// A contest on the sample banks; each cue requested is heard at once, as the sound timer would.
struct Played {
    RecordingSound sound;
    Contest contest{sound};

    Played() {
        for (int bank = 1; bank <= Banks::Count; ++bank)
            contest.banks().load(bank, QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") +
                                           Banks::fileName(bank));
    }
    QStringList heard() {
        if (contest.cues().timerRunning())
            contest.cues().tick();
        return sound.played;
    }
};

using Action = std::function<void(Contest&)>;

// A letter guessed, and its scan run through to its last cell.
void guess(Contest& c, const QString& letter) {
    c.startScan(letter);
    while (c.puzzle().scanning())
        c.puzzle().step(letter);
}

// Runs the action as the window does: a failure ends it where it was thrown.
bool run(Contest& c, const Action& action) {
    try {
        action(c);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

void onBoard(Contest& c, Phase phase, int n) {
    c.enterPhase(phase);
    c.showPage(phase == Phase::DirectQuestions ? ContestPage::PhaseOne : ContestPage::PhaseTwo);
    c.chooseQuestion(phase == Phase::DirectQuestions ? 1 : 2, n);
}

} // namespace

Q_DECLARE_METATYPE(Action)

using Change = std::function<void(Contest::State&)>;
Q_DECLARE_METATYPE(Change)

class TestContest : public QObject {
    Q_OBJECT
private slots:
    // Each kind of step: undo gives back the state before it whole, redo the state after it,
    // and neither is heard.
    void everyStep_data() {
        QTest::addColumn<Action>("setUp");
        QTest::addColumn<Action>("step");
        QTest::addColumn<QString>("named"); // what undo says it took back
        QTest::addColumn<bool>("fails");

        const Action none = [](Contest&) {};
        const auto row = [](const char* name, const Action& setUp, const Action& step,
                            const char* named, bool fails = false) {
            QTest::newRow(name) << setUp << step << QString::fromUtf8(named) << fails;
        };
        row(
            "tile chosen", [](Contest& c) { c.enterPhase(Phase::DirectQuestions); },
            [](Contest& c) { c.chooseQuestion(1, 10); }, "pergunta HFBR 20");
        row(
            "team chosen", [](Contest& c) { onBoard(c, Phase::DirectQuestions, 1); },
            [](Contest& c) { c.chooseTeam(2); }, "escolha de Quenda");
        const Action teamOneOnQuestionOne = [](Contest& c) {
            onBoard(c, Phase::DirectQuestions, 1);
            c.chooseTeam(1);
        };
        row(
            "wrong answer, points halved", teamOneOnQuestionOne, [](Contest& c) { c.judge(0); },
            "resposta A de Tarvo");
        row(
            "right answer", teamOneOnQuestionOne, [](Contest& c) { c.judge(1); },
            "resposta B de Tarvo");
        row(
            "right answer, no team", [](Contest& c) { onBoard(c, Phase::DirectQuestions, 1); },
            [](Contest& c) { c.judge(1); }, "resposta B");
        row(
            "right answer on a score that is no integer",
            [](Contest& c) {
                c.writeScores({QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("0"),
                               QStringLiteral("0")});
                onBoard(c, Phase::DirectQuestions, 1);
                c.chooseTeam(1);
            },
            [](Contest& c) { c.judge(1); }, "resposta B de Tarvo", true);
        row(
            "answer revealed", [](Contest& c) { onBoard(c, Phase::DirectQuestions, 3); },
            [](Contest& c) { c.revealAnswer(); }, "resposta certa mostrada");
        row(
            "steal opened", [](Contest& c) { onBoard(c, Phase::Challenges, 1); },
            [](Contest& c) { c.judge(0); }, "resposta A");
        row(
            "steal paid",
            [](Contest& c) {
                onBoard(c, Phase::Challenges, 1);
                c.judge(0);
            },
            [](Contest& c) { c.chooseTeam(3); }, "pontos tomados por Melko");
        row(
            "next quote", [](Contest& c) { c.enterPhase(Phase::Quotes); },
            [](Contest& c) { c.nextQuote(); }, "próxima citação");
        row(
            "author revealed",
            [](Contest& c) {
                c.enterPhase(Phase::Quotes);
                c.nextQuote();
            },
            [](Contest& c) { c.revealAuthor(); }, "autor mostrado");
        row(
            "quote's team scored", [](Contest& c) { c.enterPhase(Phase::Quotes); },
            [](Contest& c) { c.awardQuote(4); }, "30 pontos para Oxbrin");
        row(
            "puzzle chosen", [](Contest& c) { c.enterPhase(Phase::Puzzle); },
            [](Contest& c) { c.choosePuzzle(2); }, "enigma 2");
        const Action teamTwoOnPuzzle = [](Contest& c) {
            c.enterPhase(Phase::Puzzle);
            c.chooseTeam(2);
        };
        row(
            "letter found, its whole scan", teamTwoOnPuzzle,
            [](Contest& c) { guess(c, QStringLiteral("O")); }, "letra O de Quenda");
        row(
            "letter not found", teamTwoOnPuzzle, [](Contest& c) { guess(c, QStringLiteral("Z")); },
            "letra Z de Quenda");
        row(
            "puzzle solved", teamTwoOnPuzzle, [](Contest& c) { c.solvePuzzle(); },
            "enigma resolvido por Quenda");
        row(
            "solution revealed", [](Contest& c) { c.enterPhase(Phase::Final); },
            [](Contest& c) { c.revealFinal(); }, "solução mostrada");
        const Action revealed = [](Contest& c) {
            c.enterPhase(Phase::Final);
            c.revealFinal();
        };
        row(
            "bet added", revealed, [](Contest& c) { c.applyBet(3, 1, QStringLiteral("50")); },
            "aposta somada a Melko");
        row(
            "bet taken away", revealed,
            [](Contest& c) { c.applyBet(1, -1, QStringLiteral("-20")); }, "aposta tirada de Tarvo");
        row(
            "score editor's OK", none,
            [](Contest& c) {
                c.writeScores({QStringLiteral("abc"), QString(), QStringLiteral(" 12"),
                               QStringLiteral("$10")});
            },
            "placar editado");
    }
    void everyStep() {
        QFETCH(Action, setUp);
        QFETCH(Action, step);
        QFETCH(QString, named);
        QFETCH(bool, fails);
        Played p;
        Contest& c = p.contest;
        setUp(c);
        p.heard();
        const int steps = c.undoCount();
        const Contest::State before = c.state();
        QCOMPARE(run(c, step), !fails);
        const Contest::State after = c.state();
        QVERIFY(after != before);
        QCOMPARE(c.undoCount(), steps + 1);
        // Either state comes back whole from its bytes.
        QVERIFY(Contest::stateFromBytes(Contest::stateBytes(before)) == before);
        QVERIFY(Contest::stateFromBytes(Contest::stateBytes(after)) == after);
        const QStringList heard = p.heard();

        QStringList told;
        connect(&c, &Contest::restored, this, [&](const QString& what) { told << what; });
        QVERIFY(c.undo());
        QVERIFY(c.state() == before);
        QVERIFY(c.redo());
        QVERIFY(c.state() == after);
        QVERIFY(!c.redo());
        QVERIFY(c.undo());
        QVERIFY(c.state() == before);
        QCOMPARE(told, QStringList({QStringLiteral("Desfeito: ") + named,
                                    QStringLiteral("Refeito: ") + named,
                                    QStringLiteral("Desfeito: ") + named}));
        // Neither undo nor redo plays a cue.
        QCOMPARE(p.heard(), heard);
    }

    // A cue still waiting for the sound timer when its step is taken back is not heard.
    void undoSilencesTheCueWaiting() {
        Played p;
        onBoard(p.contest, Phase::DirectQuestions, 1);
        p.contest.judge(0);
        QVERIFY(p.contest.cues().timerRunning());
        QVERIFY(p.contest.undo());
        QVERIFY(!p.contest.cues().timerRunning());
        QVERIFY(p.heard().isEmpty());
    }

    // Navigation is no step: what it changes goes with the next step, and undo shows the page
    // where the step was taken.
    void navigationGoesWithTheNextStep() {
        Played p;
        Contest& c = p.contest;
        onBoard(c, Phase::DirectQuestions, 1);
        c.chooseTeam(1);
        const Contest::State judging = c.state();
        c.judge(1); // 10 points for Tarvo
        c.leaveQuestion();
        c.showPage(ContestPage::PhaseOne);
        c.showPage(ContestPage::Menu);
        c.enterPhase(Phase::Quotes);
        c.showPage(ContestPage::Quotes);
        QCOMPARE(c.undoCount(), 3);
        const Contest::State quoting = c.state();
        c.nextQuote();
        QVERIFY(c.undo());
        QVERIFY(c.state() == quoting);
        QCOMPARE(c.page(), ContestPage::Quotes);
        QVERIFY(c.undo());
        QVERIFY(c.state() == judging);
        QCOMPARE(c.page(), ContestPage::Question);
        QCOMPARE(c.phase(), Phase::DirectQuestions);
        QCOMPARE(c.scores().text(1), QStringLiteral("0"));
        QCOMPARE(c.scores().selected(), 1);
    }

    // Undo while a scan runs stops it and takes back the whole guess; while it runs there is
    // nothing to redo. (The window runs the scan to its end, unheard, before it undoes, so that
    // its redo gives the whole guess.)
    void undoDuringAScan() {
        Played p;
        Contest& c = p.contest;
        c.enterPhase(Phase::Puzzle);
        c.chooseTeam(1);
        const Contest::State before = c.state();
        c.startScan(QStringLiteral("O"));
        for (int cell = 1; cell <= 10; ++cell) // REFORÇO: cells 4 and 7 hold an O
            c.puzzle().step(QStringLiteral("O"));
        QCOMPARE(c.scores().text(1), QStringLiteral("10"));
        QVERIFY(c.puzzle().scanning());
        QVERIFY(!c.redo());
        QVERIFY(c.undo());
        QVERIFY(c.state() == before);
        QVERIFY(!c.puzzle().scanning());
        // Redone as far as it had gone, and stopped there.
        QVERIFY(c.redo());
        QCOMPARE(c.scores().text(1), QStringLiteral("10"));
        QVERIFY(!c.puzzle().scanning());
    }

    // A guess whose scan changes nothing the host can see or score is no step.
    void fruitlessGuessTwiceIsOneStep() {
        Played p;
        Contest& c = p.contest;
        c.enterPhase(Phase::Puzzle);
        guess(c, QStringLiteral("Z"));
        const int steps = c.undoCount();
        guess(c, QStringLiteral("Z"));
        QCOMPARE(c.undoCount(), steps);
    }

    // A click that changes nothing (the team already chosen) is no step.
    void nothingChangedIsNoStep() {
        Played p;
        p.contest.chooseTeam(2);
        p.contest.chooseTeam(2);
        QCOMPARE(p.contest.undoCount(), 1);
    }

    // A new step after an undo drops the steps that could have been redone.
    void newStepDropsRedo() {
        Played p;
        Contest& c = p.contest;
        c.chooseTeam(1);
        c.chooseTeam(2);
        QVERIFY(c.undo());
        QVERIFY(c.canRedo());
        c.chooseTeam(3);
        QVERIFY(!c.canRedo());
        QVERIFY(!c.redo());
        QCOMPARE(c.scores().selected(), 3);
        QVERIFY(c.undo());
        QCOMPARE(c.scores().selected(), 1);
    }

    // The last 200 steps are kept, no more.
    void keepsTheLastSteps() {
        Played p;
        Contest& c = p.contest;
        c.enterPhase(Phase::Quotes);
        std::vector<Contest::State> states{c.state()};
        for (int n = 0; n < Contest::KeptSteps + 50; ++n) {
            c.awardQuote(n % 4 + 1);
            states.push_back(c.state());
        }
        int undone = 0;
        while (c.undo())
            ++undone;
        QCOMPARE(undone, Contest::KeptSteps);
        QVERIFY(c.state() == states[50]);
        QCOMPARE(c.scores().text(1), QStringLiteral("390"));
        int redone = 0;
        while (c.redo())
            ++redone;
        QCOMPARE(redone, Contest::KeptSteps);
        QVERIFY(c.state() == states.back());
    }

    // Bytes that are not a whole state of this version give no state: cut short anywhere, with
    // a byte more, of another version, or with a phase or page the contest does not have.
    void damagedBytes() {
        Played p;
        onBoard(p.contest, Phase::DirectQuestions, 5);
        p.contest.judge(2);
        const QByteArray bytes = Contest::stateBytes(p.contest.state());
        QVERIFY(Contest::stateFromBytes(bytes).has_value());
        for (qsizetype length = 0; length < bytes.size(); ++length)
            QVERIFY2(!Contest::stateFromBytes(bytes.left(length)),
                     qPrintable(QString::number(length)));
        QVERIFY(!Contest::stateFromBytes(bytes + '\0'));
        QByteArray otherVersion = bytes;
        otherVersion[5] = char(Contest::StateVersion + 1);
        QVERIFY(!Contest::stateFromBytes(otherVersion));
        QByteArray noSuchPage = bytes;
        noSuchPage[bytes.size() - 1] = char(int(ContestPage::Winner) + 1);
        QVERIFY(!Contest::stateFromBytes(noSuchPage));
        QByteArray noSuchPhase = bytes;
        noSuchPhase[bytes.size() - 2] = char(int(Phase::Final) + 1);
        QVERIFY(!Contest::stateFromBytes(noSuchPhase));
    }

    // A state whose part holds a value out of its range is refused whole; the last value in
    // range reads back. A phase or a page past the last is in damagedBytes().
    void valuesOutOfRange_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("read");
        const auto row = [](const char* name, bool read, Change change) {
            QTest::newRow(name) << change << read;
        };
        row("team 4 selected", true, [](Contest::State& s) { s.scores.selected = 4; });
        row("team 5 selected", false, [](Contest::State& s) { s.scores.selected = 5; });
        row("team 5 marked", false, [](Contest::State& s) { s.scores.marked = 5; });
        row("team -1 marked", false, [](Contest::State& s) { s.scores.marked = -1; });
        row("bank 2", true, [](Contest::State& s) { s.questions.bank = 2; });
        row("bank 3", false, [](Contest::State& s) { s.questions.bank = 3; });
        row("bank -1", false, [](Contest::State& s) { s.questions.bank = -1; });
        row("look Right", true,
            [](Contest::State& s) { s.questions.looks[3] = QuestionRound::Look::Right; });
        row("look past Right", false, [](Contest::State& s) {
            s.questions.looks[3] = QuestionRound::Look(int(QuestionRound::Look::Right) + 1);
        });
        row("tile 16 played", true, [](Contest::State& s) { s.questions.played[1].set(16); });
        row("tile 0 played", false, [](Contest::State& s) { s.questions.played[1].set(0); });
        row("phase V", true, [](Contest::State& s) { s.phase = Phase::Final; });
        row("winner's page", true, [](Contest::State& s) { s.page = ContestPage::Winner; });
    }
    void valuesOutOfRange() {
        QFETCH(Change, change);
        QFETCH(bool, read);
        Played p;
        onBoard(p.contest, Phase::DirectQuestions, 5);
        Contest::State state = p.contest.state();
        change(state);
        const std::optional<Contest::State> back =
            Contest::stateFromBytes(Contest::stateBytes(state));
        QCOMPARE(back.has_value(), read);
        if (read)
            QVERIFY(*back == state);
    }

    // A seeded walk of host actions, navigation, undos and redos. After each, the contest holds
    // the state the same actions reach from the start without the ones taken back.
    void randomWalk() {
        // A step kept holds the navigation done just before it: undo leaves that navigation
        // in force, redo brings it back with the step.
        struct Segment {
            std::vector<Action> actions;
        };
        std::mt19937 rng(20261217);
        const auto below = [&](int n) { return int(rng() % unsigned(n)); };
        const QStringList texts = {QStringLiteral("0"),
                                   QStringLiteral("abc"),
                                   QStringLiteral("12"),
                                   QStringLiteral(" 7"),
                                   QStringLiteral("$1F"),
                                   QStringLiteral("2147483600"),
                                   QString(),
                                   QStringLiteral("-40")};
        const QStringList letters = {QStringLiteral("O"), QStringLiteral("A"), QStringLiteral("Z"),
                                     QString()};

        const auto randomAction = [&](bool& navigation) -> Action {
            navigation = false;
            switch (below(20)) {
            case 0: {
                navigation = true;
                const auto phase = Phase(1 + below(5));
                return [phase](Contest& c) { c.enterPhase(phase); };
            }
            case 1:
                navigation = true;
                return [](Contest& c) { c.leaveQuestion(); };
            case 2: {
                navigation = true;
                const auto page = ContestPage(below(10));
                return [page](Contest& c) { c.showPage(page); };
            }
            case 3:
            case 4: {
                const int bank = 1 + below(2);
                const int n = 1 + below(bank == 1 ? 16 : 8);
                return [bank, n](Contest& c) { c.chooseQuestion(bank, n); };
            }
            case 5:
            case 6: {
                const int slot = 1 + below(4);
                return [slot](Contest& c) { c.chooseTeam(slot); };
            }
            case 7:
            case 8: {
                const int answer = below(4);
                return [answer](Contest& c) { c.judge(answer); };
            }
            case 9:
                return [](Contest& c) { c.revealAnswer(); };
            case 10:
                return [](Contest& c) { c.nextQuote(); };
            case 11:
                return [](Contest& c) { c.revealAuthor(); };
            case 12: {
                const int slot = 1 + below(4);
                return [slot](Contest& c) { c.awardQuote(slot); };
            }
            case 13: {
                const int n = 1 + below(4);
                return [n](Contest& c) { c.choosePuzzle(n); };
            }
            case 14: {
                const QString& letter = letters.at(below(int(letters.size())));
                return [letter](Contest& c) { guess(c, letter); };
            }
            case 15:
                return [](Contest& c) { c.solvePuzzle(); };
            case 16:
                return [](Contest& c) { c.revealFinal(); };
            case 17: {
                const int slot = 1 + below(4);
                const int sign = below(2) ? 1 : -1;
                const QString& bet = texts.at(below(int(texts.size())));
                return [slot, sign, bet](Contest& c) { c.applyBet(slot, sign, bet); };
            }
            default: {
                std::array<QString, Scores::Teams> scores;
                for (QString& s : scores)
                    s = below(3) ? QString::number(below(200)) : texts.at(below(int(texts.size())));
                return [scores](Contest& c) { c.writeScores(scores); };
            }
            }
        };

        Played live;
        std::vector<Segment> done;
        std::vector<Segment> undone;
        std::vector<Action> tail; // navigation and changeless actions since the last step
        int kept = 0;
        const auto expected = [&] {
            Played replay;
            for (const Segment& segment : done)
                for (const Action& action : segment.actions)
                    run(replay.contest, action);
            for (const Action& action : tail)
                run(replay.contest, action);
            return replay.contest.state();
        };

        int undos = 0;
        int redos = 0;
        constexpr int walk = 10000;
        for (int n = 1; n <= walk; ++n) {
            const int roll = below(100);
            if (roll < 15) {
                QCOMPARE(live.contest.undo(), kept > 0);
                if (kept > 0) {
                    Segment segment = std::move(done.back());
                    done.pop_back();
                    tail.assign(segment.actions.begin(), segment.actions.end() - 1);
                    undone.push_back(std::move(segment));
                    --kept;
                    ++undos;
                }
            } else if (roll < 25 || (!undone.empty() && roll < 45)) {
                QCOMPARE(live.contest.redo(), !undone.empty());
                if (!undone.empty()) {
                    done.push_back(std::move(undone.back()));
                    undone.pop_back();
                    tail.clear();
                    ++kept;
                    ++redos;
                }
            } else {
                bool navigation = false;
                const Action action = randomAction(navigation);
                const Contest::State before = live.contest.state();
                run(live.contest, action);
                if (navigation || live.contest.state() == before) {
                    tail.push_back(action);
                } else {
                    tail.push_back(action);
                    done.push_back({std::move(tail)});
                    tail.clear();
                    undone.clear();
                    kept = std::min(kept + 1, int(Contest::KeptSteps));
                }
            }
            QCOMPARE(live.contest.undoCount(), kept);
            QCOMPARE(live.contest.redoCount(), int(undone.size()));
            if (n % 50 == 0 || n == walk) {
                const Contest::State now = live.contest.state();
                QVERIFY2(now == expected(), qPrintable(QString::number(n)));
                QVERIFY(Contest::stateFromBytes(Contest::stateBytes(now)) == now);
            }
        }
        qInfo("%d undos, %d redos", undos, redos);
        // The walk took back and did again a good share of what it did.
        QVERIFY(undos > 1000);
        QVERIFY(redos > 500);
    }
};

QTEST_GUILESS_MAIN(TestContest)
#include "test_contest.moc"
