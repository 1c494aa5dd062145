/*
 * Plays the final phase through the whole window: the host enters from the menu, types bets, opens
 * the solution tab, double-clicks the figure to reveal the answers, and then adds or takes away
 * each team's bet. Every test builds its own Fixture, so no score or bet carries over. The order
 * matters: the bet buttons are hidden until the first reveal, and a Fixture click on a hidden
 * widget throws, so reveal() comes before any of them is clicked.
 */
#include "app/main_window.h"
#include "contest/final_round.h"
#include "pages/ids.h"
#include "support/fixture.h"
#include "widgets/buttons.h"
#include "widgets/edit_box.h"
#include "widgets/label.h"
#include "widgets/shape.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

const QColor red(0xFF, 0, 0);

const QStringList betButtons = {ids::betAdd(1),      ids::betAdd(2),      ids::betAdd(3),
                                ids::betAdd(4),      ids::betTakeAway(1), ids::betTakeAway(2),
                                ids::betTakeAway(3), ids::betTakeAway(4)};
const QStringList revealedAnswers = {ids::SolutionAnswerD, ids::SolutionAnswerPlus,
                                     ids::SolutionAnswerOE};

// The banks must be in the folder before start() builds the window on it. The click on the artwork
// then leads from the intro to the menu.
void startOnMenu(Fixture& f) {
    f.writeSampleBanks();
    f.start();
    f.click(ids::IntroArtwork);
}

// Asks the tab widget itself, so it also answers while the final page is hidden.
QString shownTab(Fixture& f) {
    auto* book = f.widget<QTabWidget>(ids::FinalTabs);
    return book->tabText(book->currentIndex());
}

// The host clicks the "Solução" tab.
void openSolutionTab(Fixture& f) {
    // A tab is no widget with a name to click, so the click goes to the tab bar, at the middle of
    // the second tab's rectangle (index 1).
    QTabBar* tabs = f.widget<QTabWidget>(ids::FinalTabs)->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
}

// The tab comes first, because doubleClick() throws while the figure is not on show.
void reveal(Fixture& f) {
    openSolutionTab(f);
    f.doubleClick(ids::SolutionFigure);
}

} // namespace

class TestFinalPhase : public QObject {
    Q_OBJECT
private slots:
    void enteringShowsTheScenario() {
        Fixture f;
        startOnMenu(f);
        // Before the first entry the book stands on the solution tab, so the later "Enunciado"
        // shows that entering switches it.
        QCOMPARE(shownTab(f), QStringLiteral("Solução"));
        f.click(ids::teamPicture(2));
        f.click(ids::menuPhase(5));
        QCOMPARE(f.page(), ids::Final);
        QCOMPARE(shownTab(f), QStringLiteral("Enunciado"));
        QCOMPARE(f.window().contest().phase(), Phase::Final);
        // The frame's pen is white here although team 2 is still the selected one in the scores.
        QCOMPARE(f.widget<zw::Shape>(ids::teamFrame(2))->penColor(), QColor(Qt::white));
        QCOMPARE(f.window().scores().selected(), 2);

        auto* memo = f.widget<zw::PlainTextEdit>(ids::StatementText);
        QVERIFY(memo->isVisible());
        QVERIFY(memo->isReadOnly());
        const QStringList lines = {
            "Derla estava no bar com o namorado Quelmo. Em ",
            "meio a uma conversa, passa uma mulher muito ",
            "bonita em frente à mesa do casal, e Quelmo a \"seca\" ",
            "com os olhos. Indignada com a ousadia do ",
            "namorado, Derla decide dar o troco: espera até ",
            "que Quelmo esteja olhando para ela, e sorri de ",
            "forma simpática para o rapaz da mesa do lado, o ",
            "que deixa Quelmo furioso.",
        };
        // Blocks are counted, not lines as wrapped on the screen, so the eight line breaks must be
        // in the text itself. The first seven lines keep their trailing space.
        QCOMPARE(memo->blockCount(), 8);
        for (int k = 0; k < 8; ++k)
            QCOMPARE(memo->line(k), lines[k]);
        // Typing into the scenario changes nothing.
        memo->setFocus();
        QTest::keyClicks(memo, "xyz");
        QCOMPARE(memo->line(0), lines[0]);
        for (int slot = 1; slot <= 4; ++slot)
            QCOMPARE(f.widget<zw::LineEdit>(ids::bet(slot))->text(), QStringLiteral("0"));
        for (const QString& button : betButtons)
            QVERIFY(!f.find(button)->isVisible());
    }

    void solutionSheetBeforeTheReveal() {
        Fixture f;
        startOnMenu(f);
        f.click(ids::menuPhase(5));
        openSolutionTab(f);
        QCOMPARE(shownTab(f), QStringLiteral("Solução"));
        QCOMPARE(f.text(ids::SolutionR), QStringLiteral("R"));
        QCOMPARE(f.text(ids::SolutionSmile), QStringLiteral("sorrir"));
        for (const QString& answer : revealedAnswers) {
            QVERIFY(f.find(answer)->isVisible());
            QCOMPARE(f.text(answer), QStringLiteral("?"));
            QCOMPARE(f.textColor(answer), red);
        }
        // A single click on the figure reveals nothing.
        f.click(ids::SolutionFigure);
        // doubleClick() starts with this same press and release, so it is the double click event
        // that reveals.
        QCOMPARE(f.text(ids::SolutionAnswerD), QStringLiteral("?"));
    }

    void revealShowsTheSolutionAndTheButtons() {
        Fixture f;
        startOnMenu(f);
        f.click(ids::menuPhase(5));
        reveal(f);
        QCOMPARE(f.text(ids::SolutionAnswerD), QStringLiteral("Quelmo olhando"));
        QCOMPARE(f.text(ids::SolutionAnswerPlus), QStringLiteral("Quelmo irritado"));
        QCOMPARE(f.text(ids::SolutionAnswerOE), QStringLiteral("Quelmo \"seca\" a mulher"));
        QCOMPARE(f.textColor(ids::SolutionAnswerOE), red);
        // The right cue, through the sound timer.
        QVERIFY(f.sound.played.isEmpty());
        // The cue has only been waiting in the sound timer. Calling tick() plays it at once,
        // without depending on the timer's interval.
        f.window().cues().tick();
        QCOMPARE(f.sound.played, QStringList{"acerto.wav"});
        for (const QString& button : betButtons)
            QVERIFY2(f.find(button)->isVisible(), qPrintable(button));
        QVERIFY(f.failures.isEmpty());
    }

    // `score` is team 3's score before the clicks and `expected` the one after. `bet` is the text
    // typed into its box, and `clicks` names the buttons in order: "bf3c" adds the bet, "bf3e"
    // takes it away.
    void bets_data() {
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("bet");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("failures");
        // The failures are compared as a whole list, so an unexpected message fails a row as much
        // as a missing one.
        const QStringList none;
        QTest::newRow("added") << "120"
                               << "50" << QStringList{"bf3c"} << "170" << none;
        QTest::newRow("taken away") << "120"
                                    << "50" << QStringList{"bf3e"} << "70" << none;
        // The bet stays in its box after a click and counts again: 120 + 50 + 50 = 220.
        QTest::newRow("added twice") << "120"
                                     << "50" << QStringList{"bf3c", "bf3c"} << "220" << none;
        QTest::newRow("added, then taken away")
            << "120"
            << "50" << QStringList{"bf3c", "bf3e"} << "120" << none;
        QTest::newRow("negative bet added") << "120"
                                            << "-20" << QStringList{"bf3c"} << "100" << none;
        // The sign is kept, so taking away -20 raises the score: 120 - (-20) = 140.
        QTest::newRow("negative bet taken away") << "120"
                                                 << "-20" << QStringList{"bf3e"} << "140" << none;
        QTest::newRow("below zero") << "20"
                                    << "25" << QStringList{"bf3e"} << "-5" << none;
        // Spaces before the number are accepted; the "trailing space" row shows that one after it
        // is not.
        QTest::newRow("leading spaces") << "120"
                                        << "  50" << QStringList{"bf3c"} << "170" << none;
        // A dollar sign marks a hexadecimal number: $10 is 16, and 120 + 16 = 136.
        QTest::newRow("hexadecimal") << "120"
                                     << "$10" << QStringList{"bf3c"} << "136" << none;
        // Text that is no number leaves the score alone and gives one message that quotes it.
        QTest::newRow("letters added") << "120"
                                       << "abc" << QStringList{"bf3c"} << "120"
                                       << QStringList{"'abc' is not a valid integer value"};
        QTest::newRow("letters taken away") << "120"
                                            << "abc" << QStringList{"bf3e"} << "120"
                                            << QStringList{"'abc' is not a valid integer value"};
        QTest::newRow("empty") << "120"
                               << "" << QStringList{"bf3c"} << "120"
                               << QStringList{"'' is not a valid integer value"};
        QTest::newRow("trailing space") << "120"
                                        << "50 " << QStringList{"bf3c"} << "120"
                                        << QStringList{"'50 ' is not a valid integer value"};
        // One more than the highest 32-bit value, so it is already refused as a number and the
        // score's range never comes into it.
        QTest::newRow("beyond 32 bits") << "120"
                                        << "2147483648" << QStringList{"bf3c"} << "120"
                                        << QStringList{"'2147483648' is not a valid integer value"};
        // The bet itself is a valid number, but taking it away means adding 2147483648, which 32
        // bits cannot hold. The sum 2147483768 is out of range too, so the score stays.
        QTest::newRow("lowest bet taken away")
            << "120"
            << "-2147483648" << QStringList{"bf3e"} << "120"
            << QStringList{"Score 120 plus 2147483648 is out of range"};
        // Only the final sum has to fit, not the negated bet: -10 + 2147483648 = 2147483638 is
        // accepted. Negating in 32 bits would overflow before the sum was made.
        QTest::newRow("lowest bet taken away from a negative score")
            << "-10"
            << "-2147483648" << QStringList{"bf3e"} << "2147483638" << none;
        // The lowest 32-bit value is itself still a valid score.
        QTest::newRow("lowest bet added")
            << "0"
            << "-2147483648" << QStringList{"bf3c"} << "-2147483648" << none;
        // The sum 2147483648 is one above the limit: it is refused, not wrapped to a negative
        // score.
        QTest::newRow("highest bet added to a positive score")
            << "1"
            << "2147483647" << QStringList{"bf3c"} << "1"
            << QStringList{"Score 1 plus 2147483647 is out of range"};
    }
    void bets() {
        QFETCH(QString, score);
        QFETCH(QString, bet);
        QFETCH(QStringList, clicks);
        QFETCH(QString, expected);
        QFETCH(QStringList, failures);
        Fixture f;
        startOnMenu(f);
        // The other teams get scores that differ from each other, so that a change to the wrong
        // slot is noticed below.
        f.editScores({"10", "20", score, "40"});
        f.click(ids::menuPhase(5));
        f.type(ids::bet(3), bet);
        reveal(f);
        f.window().cues().tick();
        // The reveal's own cue has been played by the tick and is dropped, so anything recorded
        // later comes from the bet buttons.
        f.sound.played.clear();
        for (const QString& button : clicks)
            f.click(button);
        QCOMPARE(f.score(3), expected);
        QCOMPARE(f.failures, failures);
        QCOMPARE(f.score(1), QStringLiteral("10"));
        QCOMPARE(f.score(2), QStringLiteral("20"));
        QCOMPARE(f.score(4), QStringLiteral("40"));
        // No cue: the sound timer stays idle.
        QTest::qWait(50);
        QVERIFY(f.sound.played.isEmpty());
        // Neither a settled bet nor a refused one hides the answers again.
        QCOMPARE(f.text(ids::SolutionAnswerD), QStringLiteral("Quelmo olhando"));
    }

    void eachButtonHasItsSlot_data() {
        QTest::addColumn<int>("slot");
        for (int slot = 1; slot <= 4; ++slot)
            QTest::addRow("slot %d", slot) << slot;
    }
    void eachButtonHasItsSlot() {
        QFETCH(int, slot);
        Fixture f;
        startOnMenu(f);
        f.click(ids::menuPhase(5));
        // Each team bets another amount, 100 to 400, so a button that read a neighbour's box would
        // give a wrong sum.
        for (int n = 1; n <= 4; ++n)
            f.type(QString("bet%1").arg(n), QString::number(n * 100));
        reveal(f);
        // Two additions and one removal leave the bet once. For slot 3 that is 300 + 300 - 300 =
        // 300, with 0 for the others. A take-away button tied to another slot would leave 600 here
        // and a negative score there.
        f.click(QString("bf%1c").arg(slot));
        f.click(QString("bf%1c").arg(slot));
        f.click(QString("bf%1e").arg(slot));
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(f.score(n), n == slot ? QString::number(slot * 100) : QStringLiteral("0"));
    }

    void betReadAtTheClick() {
        Fixture f;
        startOnMenu(f);
        f.click(ids::menuPhase(5));
        reveal(f);
        // The box can be typed into after the reveal as well as before it.
        f.type(ids::bet(2), "50");
        f.click(ids::betAdd(2));
        f.type(ids::bet(2), "7");
        f.click(ids::betAdd(2));
        // 50 + 7. A bet remembered from the first click would give 100, and one read at the reveal
        // would give 0.
        QCOMPARE(f.score(2), QStringLiteral("57"));
    }

    void reenteringResetsTheSheetButNotTheBets() {
        Fixture f;
        startOnMenu(f);
        f.click(ids::menuPhase(5));
        f.type(ids::bet(2), "30");
        // Revealed once before leaving, so that there are answers to reset and buttons that could
        // be hidden again.
        reveal(f);
        f.click(ids::FinalTitle);
        QCOMPARE(f.page(), ids::Menu);
        f.click(ids::menuPhase(5));
        QCOMPARE(shownTab(f), QStringLiteral("Enunciado"));
        QCOMPARE(f.widget<zw::LineEdit>(ids::bet(2))->text(), QStringLiteral("30"));
        // The buttons stay although the answers are covered again, so a bet can be settled after
        // re-entry without a second reveal.
        for (const QString& button : betButtons)
            QVERIFY2(f.find(button)->isVisible(), qPrintable(button));
        openSolutionTab(f);
        for (const QString& answer : revealedAnswers) {
            QCOMPARE(f.text(answer), QStringLiteral("?"));
            QCOMPARE(f.textColor(answer), red);
        }
        f.click(ids::betTakeAway(2));
        // The bet typed before leaving still counts: 0 - 30 = -30.
        QCOMPARE(f.score(2), QStringLiteral("-30"));
    }
};

// Creates the application object that real widgets need.
QTEST_MAIN(TestFinalPhase)
#include "test_final_phase.moc"
