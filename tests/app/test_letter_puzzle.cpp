/*
 * Drives the letter puzzle page through a real main window: a fixture writes the question banks,
 * starts the program and clicks its way to phase IV, and the tests then read back cell colours,
 * captions, scores, sounds and failures. A scan is started with the "?" button and walks the 39
 * cells one timer step at a time. Most scan tests make those steps by hand, so they can stop at a
 * chosen cell and act in the middle of a scan. Others let the real timers run or compare painted
 * pixels, which catches what the widgets' properties alone would not show.
 */
#include "app/main_window.h"
#include "contest/cues.h"
#include "contest/letter_puzzle.h"
#include "contest/scores.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "views/puzzle_page.h"
#include "widgets/buttons.h"
#include "widgets/cell.h"
#include "widgets/edit_box.h"
#include "widgets/label.h"
#include "widgets/page_stack.h"
#include "widgets/picture.h"
#include "widgets/shape.h"
#include "widgets/timer.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Two cells hold A: p1l2 and p3l3.
const QStringList twoAs = {"heading", "Pista", "BANCO-", "SOL-", "RUA-"};

// The puzzle page's widgets, found by name, and the letter timer's tick.
struct PuzzleView {
    PuzzlePage* page;
    zw::Label* perg3pcap;
    zw::LineEdit* essatem;
    zw::PushButton* Button2;
    zw::Shape* Shape1;
    zw::Timer* letrastimer;
    // Borrowed, not owned: cell() looks widgets up through it, so a PuzzleView must not outlive
    // the Fixture it was made from.
    const Fixture* f;

    // Rows run from 1 to 3 and columns from 1 to 13; cell(1, 2) is the widget named p1l2.
    const zw::Cell* cell(int row, int column) const {
        return f->widget<zw::Cell>(ids::cell(row, column));
    }
    // Makes one scan step straight away, without waiting for the timer's interval, so a test
    // decides exactly when each cell is examined.
    void letrastimerTimer() const { page->scanStep(); }
};

// The values are matched to PuzzleView's fields by position, so a field added or moved there has
// to be added or moved here too.
PuzzleView puzzle(const Fixture& f) {
    return {f.widget<PuzzlePage>(ids::Puzzle),
            f.widget<zw::Label>(ids::Clue),
            f.widget<zw::LineEdit>(ids::Guess),
            f.widget<zw::PushButton>(ids::Scan),
            f.widget<zw::Shape>(ids::GridFrame),
            f.window().findChild<zw::Timer*>(ids::LetterTimer),
            &f};
}

// Starts the program on the sample contest with bank 4 replaced, and opens phase IV.
void openPuzzle(Fixture& f, const QStringList& bank4) {
    // The sample goes down first and supplies the other banks; a given bank 4 then takes the place
    // of the sample's.
    f.writeSampleBanks();
    // An empty list means "keep the sample's bank 4", so this helper cannot be used to test a bank
    // file without lines.
    if (!bank4.isEmpty())
        f.writeBank(4, bank4);
    // The bank files are all in place before the program starts. The two clicks then lead from the
    // opening artwork to the menu and from there to the puzzle.
    f.start();
    f.click(ids::IntroArtwork);
    f.click(ids::menuPhase(4));
}

// A row as the host sees it: "#" for a black cell, the letter of an uncovered cell and "."
// for a hidden one.
QString seen(Fixture& f, int row) {
    QString text;
    for (int column = 1; column <= LetterPuzzle::Columns; ++column) {
        // The background is tested before the text colour because an empty guess turns the text of
        // black cells black as well; tested the other way round, such a cell would add its empty
        // caption and the row would come out shorter than 13 characters.
        const zw::Cell* c = puzzle(f).cell(row, column);
        if (c->backgroundColor() == QColor(Qt::black))
            text += QLatin1Char('#');
        else if (c->textColor() == QColor(Qt::black))
            text += c->text();
        else
            text += QLatin1Char('.');
    }
    return text;
}

// The captions of a row, black cells as "#".
QString captions(Fixture& f, int row) {
    QString text;
    for (int column = 1; column <= LetterPuzzle::Columns; ++column) {
        const zw::Cell* c = puzzle(f).cell(row, column);
        // The text colour is ignored, so hidden letters are read as well. This is how a test
        // checks which words were laid out before anything is uncovered.
        text += c->backgroundColor() == QColor(Qt::black) ? QStringLiteral("#") : c->text();
    }
    return text;
}

// Dark pixels painted inside a cell's bevel: the strokes of an uncovered letter.
int darkPixels(Fixture& f, const QString& name) {
    // Grabbing renders the widget as it would appear, so a hidden letter, white on white, counts
    // 0. The count says something only for cells with a white background; in a black cell nearly
    // every pixel would be dark.
    const QImage image = f.find(name)->grab().toImage();
    int dark = 0;
    // The three outermost pixels on each side are skipped, so that the dark edges of the bevel are
    // not taken for strokes of a letter.
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

// Ticks the letter timer by hand until the scan ends.
int finishScan(Fixture& f) {
    int ticks = 0;
    // A whole scan takes 39 steps, so the limit of 100 is reached only if the scan fails to stop;
    // the test then fails on the count or the timer state instead of hanging.
    while (puzzle(f).letrastimer->isActive() && ticks < 100) {
        puzzle(f).letrastimerTimer();
        ++ticks;
    }
    return ticks;
}

// Steps until the given cell is the next to be examined: tickUntilCell(f, 3) has cells 1 and 2
// behind it. There is no step limit here, so the number must be one the scan will reach, 40 at the
// most.
void tickUntilCell(Fixture& f, int next) {
    while (f.window().puzzle().scanCell() < next)
        puzzle(f).letrastimerTimer();
}

// Builds expected lists of one repeated entry, such as three equal sounds or failure messages.
QStringList times(int n, const QString& s) {
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << s;
    return list;
}

} // namespace

// Each test makes its own Fixture, so scores, sounds and failures start afresh. Scan positions
// count the cells row by row, (row - 1) * 13 + column: p1l2 is cell 2, p2l1 is cell 14 and p3l3 is
// cell 29. The tick counts and expected scores below rest on this numbering.
class TestLetterPuzzle : public QObject {
    Q_OBJECT
private slots:
    // The cells lie 48 pixels apart across and 64 down, starting at (80, 128): p2l5 is at 80 + 4 *
    // 48 = 272 and 128 + 64 = 192. They are 49 wide, so neighbours in a row share one pixel
    // column.
    void geometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("clue") << "perg3pcap" << QRect(64, 48, 661, 57);
        QTest::newRow("shape") << "Shape1" << QRect(64, 112, 657, 217);
        QTest::newRow("first cell") << "p1l1" << QRect(80, 128, 49, 57);
        QTest::newRow("second cell") << "p1l2" << QRect(128, 128, 49, 57);
        QTest::newRow("end of row 1") << "p1l13" << QRect(656, 128, 49, 57);
        QTest::newRow("row 2") << "p2l5" << QRect(272, 192, 49, 57);
        QTest::newRow("last cell") << "p3l13" << QRect(656, 256, 49, 57);
        QTest::newRow("guess box") << "essatem" << QRect(696, 336, 41, 64);
        QTest::newRow("?") << "Button2" << QRect(744, 333, 33, 57);
        QTest::newRow("puzzle 1") << "Image6" << QRect(32, 360, 41, 41);
        QTest::newRow("puzzle 2") << "Image7" << QRect(224, 357, 41, 41);
        QTest::newRow("puzzle 3") << "Image8" << QRect(416, 357, 41, 41);
        QTest::newRow("puzzle 4") << "Image10" << QRect(608, 357, 25, 41);
        QTest::newRow("title") << "Label12" << QRect(480, 8, 297, 44);
    }
    void geometry() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        Fixture f;
        openPuzzle(f, {});
        QWidget* w = f.find(name);
        // A widget's geometry is relative to its parent, so the rectangles mean something only
        // once the parent is known to be the puzzle page.
        QCOMPARE(w->parentWidget()->objectName(), QStringLiteral("3palavras"));
        QCOMPARE(w->geometry(), geometry);
        QVERIFY(w->isVisible());
    }

    void looks() {
        Fixture f;
        openPuzzle(f, {});
        const PuzzleView p = puzzle(f);
        // Three rows of 13 cells, counting the black ones, which are cells like the others.
        QCOMPARE(p.page->findChildren<zw::Cell*>().size(), 39);
        const QFont cellFont = p.cell(2, 7)->font();
        QCOMPARE(cellFont.pixelSize(), 48);
        QVERIFY(cellFont.bold());
        QCOMPARE(faceOf(cellFont), faceOf(QStringLiteral("Arial")));
        QVERIFY(p.cell(2, 7)->alignment() == Qt::AlignCenter);
        QCOMPARE(p.perg3pcap->font().pixelSize(), 21);
        QCOMPARE(faceOf(p.perg3pcap->font()), faceOf(QStringLiteral("Lemondrop")));
        QVERIFY(p.perg3pcap->wordWrap());
        QCOMPARE(p.essatem->text(), QStringLiteral("."));
        QCOMPARE(p.essatem->maxLength(), 1);
        QVERIFY(!p.essatem->hasFrame());
        QCOMPARE(p.essatem->font().pixelSize(), 48);
        QVERIFY(p.essatem->font().bold());
        QCOMPARE(p.Button2->text(), QStringLiteral("?"));
        QCOMPARE(p.Button2->font().pixelSize(), 48);
        QCOMPARE(f.text(ids::PuzzleTitle), QStringLiteral("Zendrilo"));
        QCOMPARE(p.Shape1->fillColor(), QColor(0xFA, 0xA0, 0xA0));
        QCOMPARE(p.Shape1->penColor(), QColor(0x80, 0x00, 0x00));
        for (const char* spot : {"Image6", "Image7", "Image8", "Image10"})
            QVERIFY(!f.widget<zw::Picture>(spot)->hasPicture());
        QCOMPARE(p.letrastimer->objectName(), QStringLiteral("letrastimer"));
        QVERIFY(!p.letrastimer->isActive());
        QCOMPARE(p.letrastimer->interval(), 1);

        // The rounded rectangle shows between the rows, the cells lie over it.
        const QImage page = f.window().pages().grab().toImage();
        // Row 1 covers y 128 to 184 and row 2 starts at 192, so y 188 falls in the gap between
        // them. Likewise y 320 is below row 3, which ends at 312, and still inside the frame,
        // which ends at 328.
        QCOMPARE(page.pixelColor(100, 188), QColor(0xFA, 0xA0, 0xA0));
        QCOMPARE(page.pixelColor(400, 320), QColor(0xFA, 0xA0, 0xA0));
        QCOMPARE(page.pixelColor(630, 160), QColor(Qt::black)); // p1l12, outside the words
        QCOMPARE(page.pixelColor(100, 140), QColor(Qt::white)); // p1l1, a hidden R
        QCOMPARE(page.pixelColor(40, 40), QColor(Qt::white));
    }

    void menuOpensTheFirstPuzzle() {
        Fixture f;
        openPuzzle(f, {});
        QCOMPARE(f.page(), ids::Puzzle);
        QCOMPARE(f.window().contest().phase(), Phase::Puzzle);
        QCOMPARE(f.window().puzzle().puzzleNo(), 1);
        QCOMPARE(f.text(ids::Clue),
                 QString::fromUtf8("Conceitos centrais da análise do comportamento"));
        // An accented letter takes one cell like any other: REFORÇO fills 7 cells and 6 black ones
        // complete the 13.
        QCOMPARE(captions(f, 1), QString::fromUtf8("REFORÇO######"));
        QCOMPARE(captions(f, 2), QString::fromUtf8("EXTINÇÃO#####"));
        QCOMPARE(captions(f, 3), QString::fromUtf8("PUNIÇÃO######"));
        // The captions are already in the cells at this point; only the white text on white keeps
        // the letters from the players.
        QCOMPARE(seen(f, 1), QStringLiteral(".......######"));
        QCOMPARE(darkPixels(f, "p1l1"), 0);

        // Back on the menu and in again after another puzzle: puzzle 1 afresh.
        f.click(ids::puzzleChoice(3));
        f.click(ids::PuzzleTitle);
        QCOMPARE(f.page(), ids::Menu);
        f.click(ids::menuPhase(4));
        QCOMPARE(f.window().puzzle().puzzleNo(), 1);
        QCOMPARE(captions(f, 1), QString::fromUtf8("REFORÇO######"));
        QVERIFY(f.failures.isEmpty());
    }

    void hotSpotsChooseThePuzzle_data() {
        QTest::addColumn<QString>("spot");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("clue");
        QTest::addColumn<QString>("row3");
        QTest::newRow("Image6") << "Image6" << 1 << "Conceitos centrais da análise do comportamento"
                                << "PUNIÇÃO######";
        QTest::newRow("Image7") << "Image7" << 2 << "Pioneiros da psicologia experimental"
                                << "THORNDIKE####";
        QTest::newRow("Image8") << "Image8" << 3 << "Sentimentos que movem o comportamento humano"
                                << "BOA VONTADE##";
        QTest::newRow("Image10") << "Image10" << 4 << "Partes e funções do sistema nervoso"
                                 << "SINAPSE######";
    }
    void hotSpotsChooseThePuzzle() {
        QFETCH(QString, spot);
        QFETCH(int, number);
        QFETCH(QString, clue);
        QFETCH(QString, row3);
        Fixture f;
        openPuzzle(f, {});
        // Something uncovered before: the new puzzle starts all hidden.
        f.click(ids::Clue);
        f.click(spot);
        QCOMPARE(f.page(), ids::Puzzle);
        QCOMPARE(f.window().puzzle().puzzleNo(), number);
        QCOMPARE(f.text(ids::Clue), clue);
        QCOMPARE(captions(f, 3), row3);
        // Any character other than "." and "#" in the row would be an uncovered letter left over
        // from the puzzle solved before.
        for (int row = 1; row <= 3; ++row)
            QVERIFY(!seen(f, row).contains(QRegularExpression("[^.#]")));
    }

    void layOut_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("row");
        // The rest of the layout's rules are the model's.
        QTest::newRow("letters after the end mark") << "AB-CD"
                                                    << "AB###########";
        QTest::newRow("space before the mark") << "AB -"
                                               << "AB ##########";
    }
    void layOut() {
        QFETCH(QString, line);
        QFETCH(QString, row);
        Fixture f;
        // The first line is a heading, the second the clue, and the next three fill the rows. The
        // line under test goes into the middle row, so the checks on rows 1 and 3 show that an odd
        // line does not disturb its neighbours.
        openPuzzle(f, {"heading", "Pista", "UM-", line, "TRES-"});
        QVERIFY(f.failures.isEmpty());
        QCOMPARE(captions(f, 1), QStringLiteral("UM###########"));
        QCOMPARE(captions(f, 2), row);
        QCOMPARE(captions(f, 3), QStringLiteral("TRES#########"));
        // All the cells, black ones included, start with white text, and the black ones have an
        // empty caption. An empty guess later matches exactly those.
        for (int column = 1; column <= LetterPuzzle::Columns; ++column) {
            const zw::Cell* c = puzzle(f).cell(2, column);
            QCOMPARE(c->textColor(), QColor(Qt::white));
            if (c->backgroundColor() == QColor(Qt::black))
                QCOMPARE(c->text(), QString());
        }
    }

    // Follows one scan from start to end with hits at cells 2 and 29, checking what a hit does:
    // the letter is uncovered, the sound played, 5 points given to the selected team and the next
    // step put off by a second.
    void twoCellsWithTheLetter() {
        Fixture f;
        openPuzzle(f, twoAs);
        const PuzzleView p = puzzle(f);
        f.click(ids::teamPicture(2));
        f.type(ids::Guess, "A");
        f.click(ids::Scan);
        QVERIFY(p.letrastimer->isActive());
        QCOMPARE(f.window().puzzle().scanCell(), 1);

        p.letrastimerTimer(); // cell 1: B
        QCOMPARE(p.letrastimer->interval(), 1);
        QCOMPARE(seen(f, 1), QStringLiteral(".....########"));
        QVERIFY(f.sound.played.isEmpty());

        p.letrastimerTimer(); // cell 2: A
        QCOMPARE(seen(f, 1), QStringLiteral(".A...########"));
        QCOMPARE(f.sound.played, QStringList{"letra.wav"});
        QCOMPARE(p.letrastimer->interval(), 1000);
        QCOMPARE(f.score(2), QStringLiteral("5"));
        QVERIFY(darkPixels(f, "p1l2") > 50);
        QCOMPARE(darkPixels(f, "p1l1"), 0);

        p.letrastimerTimer(); // cell 3: the pause is over, the next cells come at once
        QCOMPARE(p.letrastimer->interval(), 1);
        QCOMPARE(f.window().puzzle().scanCell(), 4);

        // Cells 4 to 39 are left, one step each. The position then stands at 40, one past the last
        // cell.
        QCOMPARE(finishScan(f), 36);
        QVERIFY(!p.letrastimer->isActive());
        QCOMPARE(f.window().puzzle().scanCell(), 40);
        QCOMPARE(seen(f, 1), QStringLiteral(".A...########"));
        QCOMPARE(seen(f, 2), QStringLiteral("...##########"));
        QCOMPARE(seen(f, 3), QStringLiteral("..A##########"));
        QCOMPARE(f.sound.played, (QStringList{"letra.wav", "letra.wav"}));
        QCOMPARE(f.score(2), QStringLiteral("10"));
        QCOMPARE(f.score(1), QStringLiteral("0"));
        // A cue still waiting would be played by this tick. The list stays the same, so a scan
        // with at least one hit does not end with the wrong cue.
        f.window().cues().tick();
        QCOMPARE(f.sound.played, (QStringList{"letra.wav", "letra.wav"}));
        QVERIFY(darkPixels(f, "p3l3") > 50);
        // A point near the corner shows the background of the uncovered cell as still white; the
        // next check takes the middle of the 49 by 57 black cell beside it.
        QCOMPARE(f.pixel(ids::cell(3, 3), 4, 4), QColor(Qt::white));
        QCOMPARE(f.pixel(ids::cell(3, 4), 24, 28), QColor(Qt::black));
        QCOMPARE(f.widget<zw::LineEdit>(ids::Guess)->text(),
                 QStringLiteral("A")); // the guess stays
        QVERIFY(f.failures.isEmpty());
    }

    void guesses_data() {
        QTest::addColumn<QString>("guess");
        QTest::addColumn<QString>("row1");
        QTest::addColumn<QStringList>("sounds");
        QTest::addColumn<QString>("score");
        // The rest of the scan's rules are the model's.
        QTest::newRow("letter once") << "N"
                                     << "..N..########" << QStringList{"letra.wav"} << "5";
        // The cells outside the words hold empty captions too: 39 - 11 of them.
        QTest::newRow("empty guess") << ""
                                     << ".....########" << times(28, "letra.wav") << "140";
    }
    void guesses() {
        QFETCH(QString, guess);
        QFETCH(QString, row1);
        QFETCH(QStringList, sounds);
        QFETCH(QString, score);
        Fixture f;
        openPuzzle(f, twoAs);
        f.click(ids::teamPicture(1));
        if (guess != QLatin1String("."))
            f.type(ids::Guess, guess);
        f.click(ids::Scan);
        // Black cells take a step each as well, so every full scan is 39 steps whatever the words'
        // lengths.
        QCOMPARE(finishScan(f), 39);
        QCOMPARE(seen(f, 1), row1);
        QCOMPARE(f.sound.played, sounds);
        // Each match pays 5 points to team 1: one N gives 5, and the 28 empty cells matched by the
        // empty guess give 140.
        QCOMPARE(f.score(1), score);
        if (guess.isEmpty()) {
            // Black text on black: nothing visible changes.
            QCOMPARE(f.textColor(ids::cell(1, 13)), QColor(Qt::black));
            QCOMPARE(f.pixel(ids::cell(1, 13), 24, 28), QColor(Qt::black));
            QCOMPARE(f.textColor(ids::cell(1, 1)), QColor(Qt::white));
        }
    }

    // The team and the guess are not fixed when "?" is pressed. Changing either in the middle of a
    // scan affects the cells still to come and leaves the earlier ones as they were.
    void teamAndGuessAreReadAtEachStep() {
        Fixture f;
        openPuzzle(f, twoAs);
        const PuzzleView p = puzzle(f);
        f.type(ids::Guess, "A");
        f.click(ids::Scan);
        tickUntilCell(f, 3); // A at cell 2, no team selected
        // With no team selected the hit still sounds and uncovers its letter, but no score
        // changes, as the zeros of teams 1 to 3 confirm at the end.
        QCOMPARE(f.sound.played, QStringList{"letra.wav"});
        f.click(ids::teamPicture(4));
        f.type(ids::Guess, "O");
        finishScan(f);
        // BANCO's O and SOL's O, not RUA's A.
        QCOMPARE(seen(f, 1), QStringLiteral(".A..O########"));
        QCOMPARE(seen(f, 2), QStringLiteral(".O.##########"));
        QCOMPARE(seen(f, 3), QStringLiteral("...##########"));
        // The O's are at cells 5 and 15, both examined after team 4 was selected: 2 * 5 = 10.
        QCOMPARE(f.score(4), QStringLiteral("10"));
        for (int slot = 1; slot <= 3; ++slot)
            QCOMPARE(f.score(slot), QStringLiteral("0"));
        QVERIFY(!p.letrastimer->isActive());
    }

    void lastCellHitLeavesOneSecond() {
        Fixture f;
        openPuzzle(f, {"heading", "Pista", "UVA-", "DOIS-", "ABCDEFGHIJKLM-"});
        const PuzzleView p = puzzle(f);
        f.type(ids::Guess, "M");
        f.click(ids::Scan);
        finishScan(f);
        QCOMPARE(seen(f, 3), QStringLiteral("............M"));
        QCOMPARE(f.sound.played, QStringList{"letra.wav"});
        QVERIFY(!p.letrastimer->isActive());
        // M is in cell 39. A hit sets the interval to a second and the next step without a hit
        // sets it back to 1; here no step follows, so the second remains.
        QCOMPARE(p.letrastimer->interval(), 1000);

        // The next "?" keeps the interval: its first step comes a second later.
        f.type(ids::Guess, "V");
        f.click(ids::Scan);
        QVERIFY(p.letrastimer->isActive());
        QCOMPARE(p.letrastimer->interval(), 1000);
        p.letrastimerTimer(); // cell 1, U: no hit, the next step comes at once
        QCOMPARE(p.letrastimer->interval(), 1);
        QCOMPARE(f.window().puzzle().scanCell(), 2);
    }

    // Pressing "?" during a scan returns to cell 1 and forgets whether a letter was found, but
    // takes back neither points nor uncovered letters.
    void questionMarkDuringAScanStartsAfresh() {
        Fixture f;
        openPuzzle(f, twoAs);
        const PuzzleView p = puzzle(f);
        f.click(ids::teamPicture(1));
        f.type(ids::Guess, "A");
        f.click(ids::Scan);
        tickUntilCell(f, 3);
        QCOMPARE(p.letrastimer->interval(), 1000);

        // Pressed during the pause after the hit.
        f.type(ids::Guess, "Z");
        f.click(ids::Scan);
        QCOMPARE(f.window().puzzle().scanCell(), 1);
        QVERIFY(!f.window().puzzle().letterFound());
        QVERIFY(p.letrastimer->isActive());
        QCOMPARE(p.letrastimer->interval(), 1000);
        // The count is 39, not the 37 cells that were left: the new scan goes over the whole grid.
        QCOMPARE(finishScan(f), 39);
        // The first scan's hit does not count for the new one: it ends with the wrong cue.
        QCOMPARE(f.sound.played, (QStringList{"letra.wav", "erro.wav"}));
        QCOMPARE(f.score(1), QStringLiteral("5"));

        // Restarted with the same letter, the cells before the press are examined again.
        f.type(ids::Guess, "A");
        f.click(ids::Scan);
        tickUntilCell(f, 20);
        f.click(ids::Scan);
        finishScan(f);
        // 5 points from the first scan, 5 for cell 2 before the second press, and 10 for cells 2
        // and 29 after it make 20. An A that is already uncovered therefore pays again.
        QCOMPARE(f.score(1), QStringLiteral("20"));
        QCOMPARE(f.sound.played.count("letra.wav"), 4);
    }

    // Choosing another puzzle, solving it and going back to the menu all leave the scan running.
    // The position is kept, so it goes on through whatever letters the cells hold now.
    void nothingElseStopsAScan() {
        Fixture f;
        openPuzzle(f,
                   {"heading", "Pista", "BANCO-", "SOL-", "RUA-", "Outra", "ASA-", "MAR-", "LUA-"});
        const PuzzleView p = puzzle(f);
        f.click(ids::teamPicture(1));
        f.type(ids::Guess, "A");
        f.click(ids::Scan);
        tickUntilCell(f, 3);
        f.click(ids::puzzleChoice(2));
        QVERIFY(p.letrastimer->isActive());
        f.click(ids::Clue);
        QVERIFY(p.letrastimer->isActive());
        f.click(ids::PuzzleTitle);
        QCOMPARE(f.page(), ids::Menu);
        QVERIFY(p.letrastimer->isActive());
        // The scan had reached cell 3 when the puzzle changed, so cells 3 to 39 make 37 steps.
        QCOMPARE(finishScan(f), 37);
        // Cells 3 on are those of the second puzzle: ASA's last A, MAR's A, LUA's A.
        QCOMPARE(f.score(1), QStringLiteral("120"));
        QCOMPARE(f.sound.played.count("letra.wav"), 4);
    }

    // A score that is not a number makes adding the points fail. The failure is reported once per
    // hit, while the letter, the sound, the pause and the move to the next cell happen as usual.
    void failingScoreUpdateMovesOn() {
        Fixture f;
        openPuzzle(f, {"heading", "Pista", "BANCO-", "SOL-", "ABCDEFGHIJKLA-"});
        const PuzzleView p = puzzle(f);
        f.click(ids::teamPicture(1));
        // Set directly, so that the first hit's attempt to add 5 points is what meets the bad
        // text.
        f.window().scores().setText(1, QStringLiteral("abc"));
        f.type(ids::Guess, "A");
        f.click(ids::Scan);
        tickUntilCell(f, 3);
        QCOMPARE(f.failures, QStringList{"'abc' is not a valid integer value"});
        QCOMPARE(seen(f, 1), QStringLiteral(".A...########"));
        QCOMPARE(f.sound.played, QStringList{"letra.wav"});
        QCOMPARE(p.letrastimer->interval(), 1000);
        QCOMPARE(f.score(1), QStringLiteral("abc"));

        p.letrastimerTimer();
        QCOMPARE(f.window().puzzle().scanCell(), 4);
        // Cell 3 holds N, so no points are added and no second failure appears.
        QCOMPARE(f.failures.size(), 1);
        QCOMPARE(p.letrastimer->interval(), 1);

        // The hit on the last cell fails too, and still ends the scan.
        QCOMPARE(finishScan(f), 36);
        QVERIFY(!p.letrastimer->isActive());
        QCOMPARE(seen(f, 3), QStringLiteral("A...........A"));
        // The hits are at cells 2, 27 and 39, and each one reports its own failure.
        QCOMPARE(f.failures, times(3, "'abc' is not a valid integer value"));
        QCOMPARE(f.sound.played, times(3, "letra.wav"));
        QCOMPARE(f.score(1), QStringLiteral("abc"));
    }

    // Here the event loop makes the steps, which shows that the timer is really connected to the
    // scan; the tests that step by hand would pass without that.
    void realTimerRunsAWholeScan() {
        Fixture f;
        openPuzzle(f, twoAs);
        const PuzzleView p = puzzle(f);
        f.click(ids::teamPicture(2));
        f.type(ids::Guess, "N");
        f.click(ids::Scan);
        // Once the position is past 3, the N in cell 3 has been examined. The timeouts are only
        // upper limits, as the wait ends as soon as the condition holds.
        QTRY_VERIFY_WITH_TIMEOUT(f.window().puzzle().scanCell() > 3, 2000);
        QCOMPARE(seen(f, 1), QStringLiteral("..N..########"));
        QCOMPARE(f.score(2), QStringLiteral("5"));
        // About a second of this is the pause after the hit; the 36 cells that remain follow at an
        // interval of 1 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!p.letrastimer->isActive(), 5000);
        QCOMPARE(f.window().puzzle().scanCell(), 40);
        QCOMPARE(f.sound.played, QStringList{"letra.wav"});
        QCOMPARE(p.letrastimer->interval(), 1);
        QVERIFY(darkPixels(f, "p1l3") > 50);

        // A letter nowhere: the scan runs through at once and ends with the wrong cue.
        f.type(ids::Guess, "Q");
        f.click(ids::Scan);
        QTRY_VERIFY_WITH_TIMEOUT(!p.letrastimer->isActive(), 5000);
        QCOMPARE(f.sound.played, (QStringList{"letra.wav", "erro.wav"}));
        QVERIFY(f.failures.isEmpty());
    }

    // A click on the clue uncovers all three words and gives the selected team 100 points, with no
    // scan involved.
    void solving() {
        Fixture f;
        openPuzzle(f, twoAs);
        f.click(ids::teamPicture(4));
        f.click(ids::Clue);
        QCOMPARE(seen(f, 1), QStringLiteral("BANCO########"));
        QCOMPARE(seen(f, 2), QStringLiteral("SOL##########"));
        QCOMPARE(seen(f, 3), QStringLiteral("RUA##########"));
        QCOMPARE(f.textColor(ids::cell(1, 6)), QColor(Qt::white)); // black cells stay as they are
        QVERIFY(darkPixels(f, "p2l1") > 50);
        QCOMPARE(f.score(4), QStringLiteral("100"));
        // Unlike the letter sound of a hit, the sound for solving is not played during the click;
        // it waits for the next tick of the cues.
        QVERIFY(f.sound.played.isEmpty());
        f.window().cues().tick();
        QCOMPARE(f.sound.played, QStringList{"acerto.wav"});

        f.click(ids::Clue);
        // Solving a puzzle that is already solved pays another 100. The second sound is left to
        // the cues' own timer, hence the check that waits.
        QCOMPARE(f.score(4), QStringLiteral("200"));
        QTRY_COMPARE(f.sound.played, (QStringList{"acerto.wav", "acerto.wav"}));
        QVERIFY(f.failures.isEmpty());
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after the class;
// without it the Q_OBJECT class would not link.
QTEST_MAIN(TestLetterPuzzle)
#include "test_letter_puzzle.moc"
