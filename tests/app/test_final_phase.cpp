/*
 * Drives the contest's last phase through the real window, by clicks and typing, and checks the
 * page, the scores, the sounds and the recorded failures. A test builds a Fixture, leaves the
 * intro for the menu and enters phase 5, where the scenario tab comes up first. The reveal then
 * turns to the second tab and double-clicks the figure, which fills in the answers and brings out
 * the bet buttons. From there the tests follow how a bet box's text reaches a score, and how undo,
 * redo and re-entry treat boxes, buttons and answers.
 */
#include "app/main_window.h"
#include "contest/final_round.h"
#include "contest/scores.h"
#include "support/fixture.h"
#include "views/final_page.h"
#include "views/ids.h"
#include "widgets/buttons.h"
#include "widgets/edit_box.h"
#include "widgets/label.h"
#include "widgets/shape.h"

#include <QCryptographicHash>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The answers keep this colour both as "?" and once revealed, so the tests compare it on either
// side of the reveal.
const QColor red(0xFF, 0, 0);

// The digit is the team's slot; a name ending in c adds that slot's bet to its score, one ending
// in e takes it away.
const QStringList betButtons = {"bf1c", "bf2c", "bf3c", "bf4c", "bf1e", "bf2e", "bf3e", "bf4e"};

// The sample banks are written before the window starts, and the click on the intro artwork then
// leads to the menu.
void startOnMenu(Fixture& f) {
    f.writeSampleBanks();
    f.start();
    f.click(ids::IntroArtwork);
}

QString shownTab(Fixture& f) {
    auto* book = f.widget<QTabWidget>(ids::FinalTabs);
    return book->tabText(book->currentIndex());
}

// The host clicks the "Solução" tab.
void openSolutionTab(Fixture& f) {
    // Tab indexes count from 0, so 1 is the second tab. The click lands on the tab bar itself,
    // which needs the final page on show.
    QTabBar* tabs = f.widget<QTabWidget>(ids::FinalTabs)->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
}

// Call it only on the final page. The tab comes first because the figure lies on it and must be on
// show to take the double click.
void reveal(Fixture& f) {
    openSolutionTab(f);
    f.doubleClick(ids::SolutionFigure);
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the suffix _data first for its
// rows. No state passes between tests, since the Fixture is local to each run.
class TestFinalPhase : public QObject {
    Q_OBJECT
private slots:
    void enteringShowsTheScenario() {
        Fixture f;
        startOnMenu(f);
        // The solution's tab is already the current one before the phase is entered, so finding
        // "Enunciado" further down proves that entering turned the book back.
        QCOMPARE(shownTab(f), QStringLiteral("Solução"));
        // Chosen on the menu, team 2 must still be the selected one, with its white frame, after
        // the page changes.
        f.click(ids::teamPicture(2));
        f.click(ids::menuPhase(5));
        QCOMPARE(f.page(), ids::Final);
        QCOMPARE(shownTab(f), QStringLiteral("Enunciado"));
        QCOMPARE(f.window().contest().phase(), Phase::Final);
        QCOMPARE(f.widget<zw::Shape>(ids::teamFrame(2))->penColor(), QColor(Qt::white));
        QCOMPARE(f.window().scores().selected(), 2);

        auto* memo = f.widget<zw::PlainTextEdit>(ids::StatementText);
        QVERIFY(memo->isVisible());
        QVERIFY(memo->isReadOnly());
        // The same list feeds both checks: the digest pins its wording, and the comparison with
        // the box proves that the page shows it unaltered.
        const QStringList lines = FinalPage::statementLines();
        // The statement as written for the contest: any change to its text changes this digest.
        QCOMPARE(QCryptographicHash::hash(lines.join(u'\n').toUtf8(), QCryptographicHash::Sha256)
                     .toHex(),
                 QByteArray("2661c7ee460b358e3560fd8db0e4043b70798d699d85367e57a94fad28a1ac07"));
        QCOMPARE(memo->toPlainText(), lines.join(u'\n'));
        // The lines are joined by single newlines, so eight blocks stand for seven breaks.
        QCOMPARE(memo->blockCount(), 8);
        for (int k = 0; k < 8; ++k)
            QCOMPARE(memo->line(k), lines[k]);
        // Typing into the scenario changes nothing.
        memo->setFocus();
        QTest::keyClicks(memo, "xyz");
        QCOMPARE(memo->line(0), lines[0]);
        // A box starts with the text "0", not empty, so a bet button pressed before any typing has
        // a number to read.
        for (const char* bet : {"bet1", "bet2", "bet3", "bet4"})
            QCOMPARE(f.widget<zw::LineEdit>(bet)->text(), QStringLiteral("0"));
        // These buttons do not depend on which tab is current, as the re-entry test shows, so
        // being invisible here means they are really hidden.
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
        for (const char* answer : {"finalsd", "finalsmais", "finaloe"}) {
            QVERIFY(f.find(answer)->isVisible());
            QCOMPARE(f.text(answer), QStringLiteral("?"));
            QCOMPARE(f.textColor(answer), red);
        }
        // A single click on the figure reveals nothing.
        f.click(ids::SolutionFigure);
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
        // The reveal only queues its cue. Calling tick() by hand plays it at once, so the list
        // goes from empty to one entry without waiting for the timer.
        f.window().cues().tick();
        QCOMPARE(f.sound.played, QStringList{"acerto.wav"});
        for (const QString& button : betButtons)
            QVERIFY2(f.find(button)->isVisible(), qPrintable(button));
        QVERIFY(f.failures.isEmpty());
    }

    void bets_data() {
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("bet");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("failures");
        // An empty list stands for a run in which no failure may be recorded.
        const QStringList none;
        // How a bet changes a score is the model's rule: here, the buttons reaching it.
        QTest::newRow("added") << "120"
                               << "50" << QStringList{"bf3c"} << "170" << none;
        // Text that is no integer leaves the score at 120 and records exactly one failure with the
        // message given here.
        QTest::newRow("letters added") << "120"
                                       << "abc" << QStringList{"bf3c"} << "120"
                                       << QStringList{"'abc' is not a valid integer value"};
    }
    void bets() {
        QFETCH(QString, score);
        QFETCH(QString, bet);
        QFETCH(QStringList, clicks);
        QFETCH(QString, expected);
        QFETCH(QStringList, failures);
        Fixture f;
        startOnMenu(f);
        // The row's score goes to slot 3, the slot whose box and button the rows use; the other
        // three are there to show that nothing spills over.
        f.editScores({"10", "20", score, "40"});
        f.click(ids::menuPhase(5));
        f.type(ids::bet(3), bet);
        reveal(f);
        // Playing the reveal's own cue and then clearing the list means that anything heard later
        // could come only from the bet.
        f.window().cues().tick();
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
        // A pending timer fires only while the event loop runs, which is what the wait before this
        // check provides.
        QVERIFY(f.sound.played.isEmpty());
        QCOMPARE(f.text(ids::SolutionAnswerD), QStringLiteral("Quelmo olhando"));
    }

    void eachButtonHasItsSlot_data() {
        QTest::addColumn<int>("slot");
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            QTest::addRow("slot %d", slot) << slot;
    }
    // For slot 3 the boxes hold 100, 200, 300 and 400; two adds and one take-away give 300 + 300 -
    // 300 = 300. Swapped buttons would give -300, and a button reading another box would give
    // another figure.
    void eachButtonHasItsSlot() {
        QFETCH(int, slot);
        Fixture f;
        startOnMenu(f);
        f.click(ids::menuPhase(5));
        // Every box gets a different bet, so a button wired to the wrong box shows in the sum.
        for (int n = 1; n <= Scores::Teams; ++n)
            f.type(QString("bet%1").arg(n), QString::number(n * 100));
        reveal(f);
        f.click(QString("bf%1c").arg(slot));
        f.click(QString("bf%1c").arg(slot));
        f.click(QString("bf%1e").arg(slot));
        for (int n = 1; n <= Scores::Teams; ++n)
            QCOMPARE(f.score(n), n == slot ? QString::number(slot * 100) : QStringLiteral("0"));
    }

    // The bet is read afresh at each click: 50 and then 7 make 57, where a bet remembered from the
    // first click would make 100.
    void betReadAtTheClick() {
        Fixture f;
        startOnMenu(f);
        f.click(ids::menuPhase(5));
        reveal(f);
        f.type(ids::bet(2), "50");
        f.click(ids::betAdd(2));
        f.type(ids::bet(2), "7");
        f.click(ids::betAdd(2));
        QCOMPARE(f.score(2), QStringLiteral("57"));
    }

    void reenteringResetsTheSheetButNotTheBets() {
        Fixture f;
        startOnMenu(f);
        f.click(ids::menuPhase(5));
        f.type(ids::bet(2), "30");
        reveal(f);
        // The title leads back to the menu, so the next click on phase 5 is a true re-entry.
        f.click(ids::FinalTitle);
        QCOMPARE(f.page(), ids::Menu);
        f.click(ids::menuPhase(5));
        QCOMPARE(shownTab(f), QStringLiteral("Enunciado"));
        QCOMPARE(f.widget<zw::LineEdit>(ids::bet(2))->text(), QStringLiteral("30"));
        // The bet buttons stay out although the scenario tab is on show and the answers are about
        // to be found hidden again.
        for (const QString& button : betButtons)
            QVERIFY2(f.find(button)->isVisible(), qPrintable(button));
        openSolutionTab(f);
        for (const char* answer : {"finalsd", "finalsmais", "finaloe"}) {
            QCOMPARE(f.text(answer), QStringLiteral("?"));
            QCOMPARE(f.textColor(answer), red);
        }
        // The kept bet of 30 works without a second reveal, and a score may fall below zero: 0 -
        // 30 = -30.
        f.click(ids::betTakeAway(2));
        QCOMPARE(f.score(2), QStringLiteral("-30"));
    }

    // What the host typed in the bet boxes goes with the next step: undo brings back the boxes
    // as they were at the step taken back, redo as they were at the step done again.
    void typedBetsUndone_data() {
        QTest::addColumn<QStringList>(
            "actions"); // "reveal", "type SLOT TEXT", a click, "undo", "redo"
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("scores");
        // Whether the bet buttons are on show once all the actions are done; only undoing the
        // reveal hides them.
        QTest::addColumn<bool>("betsOut");
        const QStringList zeros{"0", "0", "0", "0"};
        // The 7 was typed after the bet, so undo drops it and the box returns to the 50 that the
        // bet was made with.
        QTest::newRow("bet undone")
            << QStringList{"reveal", "type 3 50", "bf3c", "type 3 7", "undo"}
            << QStringList{"0", "0", "50", "0"} << zeros << true;
        QTest::newRow("bet redone")
            << QStringList{"reveal", "type 3 50", "bf3c", "type 3 7", "undo", "redo"}
            << QStringList{"0", "0", "50", "0"} << QStringList{"0", "0", "50", "0"} << true;
        QTest::newRow("reveal undone, typed before it")
            << QStringList{"type 3 50", "reveal", "type 3 7", "undo"}
            << QStringList{"0", "0", "50", "0"} << zeros << false;
        // Box 2 still held "0" when the solution was revealed, so the 30 typed later goes with the
        // undone reveal.
        QTest::newRow("reveal undone, typed after it")
            << QStringList{"reveal", "type 2 30", "undo"} << zeros << zeros << false;
        // The take-away brings slot 1 to -10 and undo brings it back to 0; both boxes lose their
        // later 11 and 41.
        QTest::newRow("two boxes, a bet taken away undone")
            << QStringList{"reveal",    "type 1 10", "type 4 40", "bf1e",
                           "type 1 11", "type 4 41", "undo"}
            << QStringList{"10", "0", "0", "40"} << zeros << true;
    }
    void typedBetsUndone() {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, scores);
        QFETCH(bool, betsOut);
        Fixture f;
        startOnMenu(f);
        f.click(ids::menuPhase(5));
        for (const QString& action : actions) {
            // "type 3 50" splits into three words. A button's name has no space and matches no
            // keyword, so the last branch clicks it as it stands.
            const QStringList w = action.split(u' ');
            if (w[0] == QLatin1String("reveal"))
                reveal(f);
            else if (w[0] == QLatin1String("type"))
                f.type(ids::bet(w[1].toInt()), w[2]);
            else if (w[0] == QLatin1String("undo"))
                QVERIFY(f.window().undo());
            else if (w[0] == QLatin1String("redo"))
                QVERIFY(f.window().redo());
            else
                f.click(action);
        }
        // Slots count from 1 and the expected lists from 0.
        for (int slot = 1; slot <= Scores::Teams; ++slot) {
            QCOMPARE(f.widget<zw::LineEdit>(ids::bet(slot))->text(), boxes[slot - 1]);
            QCOMPARE(f.score(slot), scores[slot - 1]);
        }
        QCOMPARE(f.find(ids::betAdd(3))->isVisible(), betsOut);
        QVERIFY(f.failures.isEmpty());
    }

    // A box whose text a state put back leaves as it is keeps its cursor and its selection; a box
    // set anew takes the text whole.
    void putBackBoxKeepsItsCursor() {
        Fixture f;
        startOnMenu(f);
        f.click(ids::menuPhase(5));
        reveal(f);
        auto* kept = f.widget<zw::LineEdit>(ids::bet(2));
        auto* set = f.widget<zw::LineEdit>(ids::bet(4));
        f.type(ids::bet(4), QStringLiteral("25"));
        f.click(ids::betAdd(4));
        f.type(ids::bet(2), QStringLiteral("250"));
        f.click(ids::betAdd(2));
        f.type(ids::bet(4), QStringLiteral("9"));
        // A negative length selects backwards from position 3, which leaves the cursor at 1.
        kept->setSelection(3, -2);  // "50", the cursor before it
        QVERIFY(f.window().undo()); // Quenda's bet, applied with "250"; Oxbrin's box held "25"
        QCOMPARE(f.score(2), QStringLiteral("0"));
        QCOMPARE(kept->text(), QStringLiteral("250"));
        QCOMPARE(kept->selectedText(), QStringLiteral("50"));
        QCOMPARE(kept->cursorPosition(), 1);
        QCOMPARE(set->text(), QStringLiteral("25"));
        // Typed over again, the box tells of it as of any typing: undo brings back "25".
        f.type(ids::bet(4), QStringLiteral("30"));
        // Typing is no step of its own, so this undo reaches past the "30" to the bet of 25.
        QVERIFY(f.window().undo()); // Oxbrin's bet
        QCOMPARE(f.score(4), QStringLiteral("0"));
        QCOMPARE(set->text(), QStringLiteral("25"));
        QVERIFY(f.window().redo());
        QCOMPARE(f.score(4), QStringLiteral("25"));
        QCOMPARE(set->text(), QStringLiteral("25"));
    }
};

// The Q_OBJECT class is declared in this source file, so its moc output has to be included here as
// well.
QTEST_MAIN(TestFinalPhase)
#include "test_final_phase.moc"
