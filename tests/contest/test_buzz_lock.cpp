// Who buzzed first, on the contest's models alone: what the host sees (the red frame, the team
// shown first, the scores) and hears after each run of buzzes, clicks and judgements.
#include "support/buzz_show.h"

#include <QTest>

namespace {

// Steps separated by spaces (BuzzShow::act).
void run(BuzzShow& show, const QString& steps) {
    // An empty string yields no steps, which the "nothing on show" row relies on. QVERIFY2 returns
    // from this helper only: a failed step stops the remaining steps, but the calling test still
    // goes on to its own checks.
    for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts))
        QVERIFY2(show.act(step), qPrintable(QStringLiteral("unknown step ") + step));
}

} // namespace

// Each test is a table: the _data function fills named columns, and the function of the same name
// runs once per row. Every run builds its own BuzzShow, so scores, cues and the lock's state never
// carry over between rows. The tests differ in what they watch: the state after the last step, or
// the lock's signals gathered while the steps run.
class TestBuzzLock : public QObject {
    Q_OBJECT
private slots:
    void buzzing_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("marked");    // the red frame
        // Plain literals can fill this column because Qt Test turns them into QString; an empty
        // one means no team is shown first.
        QTest::addColumn<QString>("first"); // the team shown first, as a screen reader says it
        QTest::addColumn<QString>("scores");
        // The whole list is compared in order, so a press that was wrongly accepted shows up as an
        // extra buzz even when the frame and scores come out right.
        QTest::addColumn<QStringList>("heard");
        const QString buzz = QStringLiteral("campainha.wav");
        const QString wrong = QStringLiteral("erro.wav");
        const QString right = QStringLiteral("acerto.wav");
        const QString letter = QStringLiteral("letra.wav");

        QTest::newRow("first buzz chooses, later ones ignored") << "q1:4 b3 b1 b2 b3" << 3 << ""
                                                                << "0 0 0 0" << QStringList{buzz};
        // Answer B is the key in this bank. Team 1 buzzes after team 2 and changes nothing, so the
        // 40 goes to team 2 alone.
        QTest::newRow("chosen team's right answer pays it")
            << "q1:4 b2 b1 jB" << 2 << ""
            << "0 40 0 0" << QStringList{buzz, right};
        QTest::newRow("a right answer ends the buzzing") << "q1:4 b3 jB b1 b2" << 3 << ""
                                                         << "0 0 40 0" << QStringList{buzz, right};
        // Team 3 is out after its miss, so its second press is silent and team 1 takes the turn.
        // The 20 is half of the 40 expected above for the same question without a miss.
        QTest::newRow("a wrong answer reopens for the others")
            << "q1:4 b3 jA b3 b1 jB" << 1 << ""
            << "20 0 0 0" << QStringList{buzz, wrong, buzz, right};
        // Four buzzes and four misses are heard, then the last four presses do nothing. The frame
        // stays on team 4, the last one to hold the turn.
        QTest::newRow("no team buzzes twice on a question")
            << "q1:1 b1 jA b2 jC b3 jD b4 jA b1 b2 b3 b4" << 4 << ""
            << "0 0 0 0" << QStringList{buzz, wrong, buzz, wrong, buzz, wrong, buzz, wrong};
        // The miss belongs to no team, so team 3 can still buzz afterwards.
        QTest::newRow("a wrong answer with no team choosing shuts nobody out")
            << "q1:4 jA b3" << 3 << ""
            << "0 0 0 0" << QStringList{wrong, buzz};
        QTest::newRow("leaving the question clears it") << "q1:4 b3 leave b1" << 0 << ""
                                                        << "0 0 0 0" << QStringList{buzz};
        // Team 3 missed question 4 but may buzz on question 8, so being shut out lasts only for
        // one question.
        QTest::newRow("the next question starts afresh")
            << "q1:4 b3 jA leave q1:8 b3" << 3 << ""
            << "0 0 0 0" << QStringList{buzz, wrong, buzz};
        QTest::newRow("no question on show") << "b2 q1:4 leave b1" << 0 << ""
                                             << "0 0 0 0" << QStringList{};
        // After the click the turn is team 2's: team 1's press is ignored and the right answer
        // pays team 2. The click itself makes no buzz sound.
        QTest::newRow("the host's click hands the turn over")
            << "q1:4 b3 c2 b1 jB" << 2 << ""
            << "0 40 0 0" << QStringList{buzz, right};
        QTest::newRow("the host's click before any buzz holds") << "q1:4 c4 b1" << 4 << ""
                                                                << "0 0 0 0" << QStringList{};

        // After a miss in phase II a buzz no longer moves the frame, which stays on team 1; it
        // only names team 3 as first. Teams 4 and 2 come later and are silent.
        QTest::newRow("steal: the first buzz is shown, nothing paid")
            << "q2:1 b1 jA b3 b4 b2" << 1 << "Melko primeiro"
            << "0 0 0 0" << QStringList{buzz, wrong, buzz};
        QTest::newRow("steal: the team that answered wrong buzzes no more")
            << "q2:1 b1 jA b1 b4" << 1 << "Oxbrin primeiro"
            << "0 0 0 0" << QStringList{buzz, wrong, buzz};
        // The payment comes with the host's click, not with the buzz: c3 pays 30, sounds the right
        // cue and clears the first mark, and team 2's later press is ignored.
        QTest::newRow("steal: the host's click pays as before")
            << "q2:1 b1 jA b3 c3 b2" << 3 << ""
            << "0 0 30 0" << QStringList{buzz, wrong, buzz, right};
        // Being shown first binds the host to nothing: team 3 is first, yet the click on team 4
        // pays team 4.
        QTest::newRow("steal: the host may pay another team")
            << "q2:1 b1 jA b3 c4" << 4 << ""
            << "0 0 0 30" << QStringList{buzz, wrong, buzz, right};
        QTest::newRow("steal: a wrong answer of the first reopens")
            << "q2:1 b1 jA b2 jC b4" << 1 << "Oxbrin primeiro"
            << "0 0 0 0" << QStringList{buzz, wrong, buzz, wrong, buzz};
        QTest::newRow("steal: leaving clears the first")
            << "q2:1 b1 jA b2 leave" << 0 << ""
            << "0 0 0 0" << QStringList{buzz, wrong, buzz};
        // The miss in question 1 still leaves a steal open after the page changes, so team 2's
        // press on the puzzle names it first instead of giving it the turn, and the frame stays
        // empty.
        QTest::newRow("steal still open on the puzzle page: shown, not paid")
            << "q2:1 b1 jA leave p1 b2" << 0 << "Quenda primeiro"
            << "0 0 0 0" << QStringList{buzz, wrong, buzz};

        QTest::newRow("puzzle: the first buzz chooses") << "p1 b2 b1" << 2 << ""
                                                        << "0 0 0 0" << QStringList{buzz};
        // Puzzle 1 holds A twice, hence two letter cues, with 10 in total for the scan. Team 2 may
        // buzz again at once, unlike after a miss, and beats team 4.
        QTest::newRow("puzzle: a letter found, all race again")
            << "p1 b2 sA b2 b4" << 2 << ""
            << "0 10 0 0" << QStringList{buzz, letter, letter, buzz};
        QTest::newRow("puzzle: a letter missed, the others race")
            << "p1 b2 sZ b2 b1" << 1 << ""
            << "0 0 0 0" << QStringList{buzz, wrong, buzz};
        // The fourth miss would leave nobody able to buzz, so the shut-outs are dropped and team 1
        // gets in again: five buzzes, four misses.
        QTest::newRow("puzzle: once all four missed, all four again")
            << "p1 b1 sZ b2 sZ b3 sZ b4 sZ b1" << 1 << ""
            << "0 0 0 0" << QStringList{buzz, wrong, buzz, wrong, buzz, wrong, buzz, wrong, buzz};
        // The scan is split into its start and its end so that a press can fall between them. With
        // no team holding the turn, the letters found pay nobody.
        QTest::newRow("puzzle: no buzz counts during the scan")
            << "p1 ?A b3 !" << 0 << ""
            << "0 0 0 0" << QStringList{letter, letter};
        QTest::newRow("puzzle: the scan pays the team that called")
            << "p1 b1 ?A b3 !" << 1 << ""
            << "10 0 0 0" << QStringList{buzz, letter, letter};
        QTest::newRow("puzzle: solved, no more buzzing") << "p1 b2 solve b3" << 2 << ""
                                                         << "0 100 0 0" << QStringList{buzz, right};
        QTest::newRow("puzzle: the next puzzle starts afresh")
            << "p1 b2 solve p2 b3" << 3 << ""
            << "0 100 0 0" << QStringList{buzz, right, buzz};

        // Presses arriving out of the order they were pressed in.
        QTest::newRow("an earlier press arriving just after takes the turn, one buzz heard")
            << "q1:4 b3@5 b1@3" << 1 << ""
            << "0 0 0 0" << QStringList{buzz};
        // The turn can move more than once, from 3 to 1 to 2 as the times drop from 5 to 3 to 1,
        // and still only the first buzz is heard.
        QTest::newRow("the earliest of three") << "q1:4 b3@5 b1@3 b2@1" << 2 << ""
                                               << "0 0 0 0" << QStringList{buzz};
        QTest::newRow("the same moment: the one taken stays") << "q1:4 b3@5 b1@5" << 3 << ""
                                                              << "0 0 0 0" << QStringList{buzz};
        QTest::newRow("a later press arriving later is ignored") << "q1:4 b3@5 b1@7" << 3 << ""
                                                                 << "0 0 0 0" << QStringList{buzz};
        // The presses are those of the row where team 1 takes the turn; only the step between them
        // differs, and now team 3 keeps it.
        QTest::newRow("an earlier press arriving too late is ignored")
            << "q1:4 b3@5 late b1@3" << 3 << ""
            << "0 0 0 0" << QStringList{buzz};
        QTest::newRow("after the host's click an earlier press changes nothing")
            << "q1:4 b3@5 c2 b1@3" << 2 << ""
            << "0 0 0 0" << QStringList{buzz};
        // Team 1's press at 3 is earlier than team 3's at 5, but its miss on this question
        // outweighs the time.
        QTest::newRow("a team that answered wrong does not take the turn back")
            << "q1:1 b1@0 jA b3@5 b1@3" << 3 << ""
            << "0 0 0 0" << QStringList{buzz, wrong, buzz};
        QTest::newRow("steal: the earlier press is shown first")
            << "q2:1 b1@0 jA b3@5 b2@3" << 1 << "Quenda primeiro"
            << "0 0 0 0" << QStringList{buzz, wrong, buzz};
        QTest::newRow("puzzle: the earlier press calls") << "p1 b2@5 b1@3" << 1 << ""
                                                         << "0 0 0 0" << QStringList{buzz};
    }
    void buzzing() {
        QFETCH(QString, steps);
        BuzzShow c;
        run(c, steps);
        // QTEST compares with the row's column of that name, so the type of the value must be the
        // one given to addColumn. The first mismatch ends the row.
        QTEST(c.scores.marked(), "marked");
        // The lock gives 0 when no team is shown first, and no text is asked for then.
        QTEST(c.lock.first() ? BuzzLock::firstText(c.lock.first()) : QString(), "first");
        QTEST(c.scoreTexts(), "scores");
        QTEST(c.sound.played, "heard");
    }

    // Whether buzzing applies follows the question or the puzzle on show, and says when it
    // changes (the buzzer keys are taken, the controllers looked at more often).
    void appliesFollowsWhatIsOnShow_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<QList<bool>>("changes");
        QTest::newRow("nothing on show") << "" << false << QList<bool>{};
        // A right answer ends the buzzing but not the question's time on show, so applies stays
        // true until the host leaves.
        QTest::newRow("a question") << "q1:4 jB" << true << QList<bool>{true};
        QTest::newRow("a question left") << "q1:4 leave" << false << QList<bool>{true, false};
        QTest::newRow("one question after another")
            << "q1:4 leave q1:5" << true << QList<bool>{true, false, true};
        // The second puzzle opens while the first still applies, so no second true is announced,
        // and solving does not announce a false.
        QTest::newRow("puzzles chosen one after another")
            << "p1 p2 solve" << true << QList<bool>{true};
    }
    void appliesFollowsWhatIsOnShow() {
        QFETCH(QString, steps);
        BuzzShow c;
        QList<bool> changes;
        // Connected before the steps run, so that the very first change is caught too.
        connect(&c.lock, &BuzzLock::appliesChanged, this,
                [&](bool applies) { changes << applies; });
        run(c, steps);
        QTEST(c.lock.applies(), "applies");
        QTEST(changes, "changes");
    }

    // The mark of the team shown first goes as soon as it no longer holds, whatever ends it.
    void firstMarkCleared_data() {
        QTest::addColumn<QString>("steps");
        QTest::newRow("the host's click") << "q2:1 b1 jA b3 c3";
        QTest::newRow("a judgement") << "q2:1 b1 jA b3 jC";
        QTest::newRow("leaving") << "q2:1 b1 jA b3 leave";
        QTest::newRow("the next question") << "q2:1 b1 jA b3 q2:2";
    }
    void firstMarkCleared() {
        QFETCH(QString, steps);
        BuzzShow c;
        QList<int> shown;
        connect(&c.lock, &BuzzLock::firstChanged, this, [&](int team) { shown << team; });
        run(c, steps);
        // The first buzz, team 1's, takes the turn and is not announced here; only the steal's
        // buzz is. Exactly one 0 must follow, whichever step ends it.
        QCOMPARE(shown, (QList<int>{3, 0}));
    }

    // Each race as the evening's record keeps it: its presses earliest first, the winner's
    // marked, and the margins a person reads.
    void racesRecorded_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("races");
        QTest::newRow("a lone press")
            << "q1:4 b3 jA" << QStringList{"corrida: Melko (tecla) primeiro"};
        QTest::newRow("later presses lose, with their margins")
            << "q1:4 b2@0 b4@3 b1@12 jA"
            << QStringList{"corrida: Quenda (tecla) primeiro, Oxbrin (tecla) 3,0 ms depois, "
                           "Tarvo (tecla) 12,0 ms depois"};
        // The order is by press time, not arrival: 4 comes before 5, so team 1 wins and team 3 is
        // listed 1,0 ms behind.
        QTest::newRow("an earlier press arriving late wins")
            << "q1:4 b3@5 b1@4 jB"
            << QStringList{"corrida: Tarvo (tecla) primeiro, Melko (tecla) 1,0 ms depois"};
        QTest::newRow("a wrong answer starts the next race")
            << "q1:4 b3 jA b1 jB"
            << QStringList{"corrida: Melko (tecla) primeiro", "corrida: Tarvo (tecla) primeiro"};
        // Team 1's press after the click belongs to no race, so it is neither added to the
        // finished one nor recorded as a new one.
        QTest::newRow("the host's click ends it")
            << "q1:4 b2 c4 b1" << QStringList{"corrida: Quenda (tecla) primeiro"};
        QTest::newRow("leaving ends it")
            << "q1:4 b2 leave" << QStringList{"corrida: Quenda (tecla) primeiro"};
        QTest::newRow("presses that count for nothing are no race")
            << "b2 q1:4 jA jB" << QStringList{};
    }
    void racesRecorded() {
        QFETCH(QString, steps);
        BuzzShow c;
        QStringList races;
        // A failed check inside the lambda returns from the lambda only, so that race is then
        // absent from the list as well.
        connect(&c.lock, &BuzzLock::raced, this, [&](const EveningEntry& race) {
            QCOMPARE(race.kind, EveningEntry::Kind::Race);
            QVERIFY(race.wallMs > 0);
            races << raceText(race);
        });
        run(c, steps);
        QTEST(races, "races");
    }

    // A button hammered during a race: the record keeps its first presses, not thousands.
    void raceKeepsItsFirstPresses() {
        BuzzShow c;
        run(c, QStringLiteral("q1:4 b1"));
        // Team 1 already holds the turn, so these presses only add to the race's record. They go
        // straight to the lock, bypassing the steps, to name a controller as the source.
        for (int k = 0; k < 5000; ++k)
            c.lock.buzz(2, steadyNowNs(), BuzzSource::Controller);
        std::size_t presses = 0;
        // Connecting only now is early enough, since the race is handed over when the judgement
        // below ends it.
        connect(&c.lock, &BuzzLock::raced, this,
                [&](const EveningEntry& race) { presses = race.presses.size(); });
        run(c, QStringLiteral("jA"));
        QCOMPARE(presses, std::size_t(BuzzLock::RacePresses));
    }

    // The winner's lead over the next press received within a second, as the phones and the
    // host's title show it; -1 with none.
    void margin_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("winner");
        QTest::addColumn<int>("marginMs");
        QTest::newRow("alone") << "q1:4 b3@5" << 3 << -1;
        QTest::newRow("the next 23 ms later") << "q1:4 b3@5 b1@28" << 3 << 23;
        // The margin is to the nearest press, not the first to arrive: 17 - 5 = 12, although the
        // press at 60 came in before it.
        QTest::newRow("the nearest of two later") << "q1:4 b3@5 b1@60 b2@17" << 3 << 12;
        // The displaced press becomes the runner-up: 5 - 1 = 4.
        QTest::newRow("an earlier press took its place") << "q1:4 b3@5 b2@1" << 2 << 4;
        // 1010 - 5 = 1005 ms, just past the second.
        QTest::newRow("over a second later is no margin") << "q1:4 b3@5 b1@1010" << 3 << -1;
        QTest::newRow("no race after the host judged") << "q1:4 b3@5 b1@9 jA" << 0 << -1;
    }
    void margin() {
        QFETCH(QString, steps);
        BuzzShow c;
        for (const QString& step : steps.split(u' '))
            QVERIFY2(c.act(step), qPrintable(step));
        QTEST(c.lock.raceWinner(), "winner");
        const qint64 margin = c.lock.marginNs();
        // Negative values are mapped to -1 before the division from nanoseconds to milliseconds,
        // as integer division would turn -1 into 0 and make "no margin" look like a dead heat.
        QTEST(margin < 0 ? -1 : int(margin / 1000000), "marginMs");
    }
};

QTEST_GUILESS_MAIN(TestBuzzLock)
#include "test_buzz_lock.moc"
