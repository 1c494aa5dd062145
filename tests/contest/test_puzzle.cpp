// The letter puzzle's rules on its model alone: how a bank's lines lay out the grid, what a scan
// finds and pays, and the solution.
#include "contest/letter_puzzle.h"
#include "support/round_models.h"

#include <QTest>

namespace {

// Two cells hold A: p1l2 and p3l3.
const QStringList twoAs = {"heading", "Pista", "BANCO-", "SOL-", "RUA-"};

const LetterPuzzle::Cell& cellAt(const RoundModels& c, int row, int column) {
    return c.puzzle.cell(LetterPuzzle::Columns * (row - 1) + column);
}

// A row's letters, cells outside the words as "#".
QString captions(const RoundModels& c, int row) {
    QString text;
    for (int column = 1; column <= LetterPuzzle::Columns; ++column) {
        const LetterPuzzle::Cell& cell = cellAt(c, row, column);
        text += cell.inWord ? cell.letter : QStringLiteral("#");
    }
    return text;
}

// A row as the host sees it: "#" outside the words, the letter of an uncovered cell and "." for
// a covered one.
QString seen(const RoundModels& c, int row) {
    QString text;
    for (int column = 1; column <= LetterPuzzle::Columns; ++column) {
        const LetterPuzzle::Cell& cell = cellAt(c, row, column);
        text += !cell.inWord     ? QStringLiteral("#")
                : cell.uncovered ? cell.letter
                                 : QStringLiteral(".");
    }
    return text;
}

// Steps the scan until its last cell; the number of steps taken.
int finishScan(RoundModels& c, const QString& guess) {
    int steps = 0;
    while (c.puzzle.scanning() && steps < 100) {
        c.puzzle.step(guess);
        ++steps;
    }
    return steps;
}

// Starts a scan for the guess and runs it to its end.
int scan(RoundModels& c, const QString& guess) {
    c.puzzle.startScan();
    return finishScan(c, guess);
}

} // namespace

class TestPuzzle : public QObject {
    Q_OBJECT
private slots:
    // The second word's line, between "UM-" and "TRES-".
    void layOut_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("row");
        QTest::newRow("letters after the end mark") << "AB-CD"
                                                    << "AB###########";
        QTest::newRow("15 letters show 13") << "ABCDEFGHIJKLMNO-"
                                            << "ABCDEFGHIJKLM";
        QTest::newRow("13 letters") << "ABCDEFGHIJKLM-"
                                    << "ABCDEFGHIJKLM";
        QTest::newRow("end mark alone") << "-"
                                        << "#############";
        QTest::newRow("no end mark") << "ABC"
                                     << "ABC##########";
        QTest::newRow("long, no end mark") << "ABCDEFGHIJKLMNOP"
                                           << "ABCDEFGHIJKLM";
        QTest::newRow("empty line") << ""
                                    << "#############";
        QTest::newRow("space before the mark") << "AB -"
                                               << "AB ##########";
        QTest::newRow("space inside") << "A B-"
                                      << "A B##########";
        QTest::newRow("second mark ignored") << "A-B-C-"
                                             << "A############";
        QTest::newRow("Windows-1252 letters") << "PAIXÃO-"
                                              << "PAIXÃO#######";
        QTest::newRow("lower case kept") << "ab-"
                                         << "ab###########";
    }
    void layOut() {
        QFETCH(QString, line);
        QFETCH(QString, row);
        RoundModels c;
        c.setBank(4, {"heading", "Pista", "UM-", line, "TRES-"});
        c.puzzle.setUp(1);
        QCOMPARE(c.puzzle.clue(), QStringLiteral("Pista"));
        QCOMPARE(captions(c, 1), QStringLiteral("UM###########"));
        QCOMPARE(captions(c, 2), row);
        QCOMPARE(captions(c, 3), QStringLiteral("TRES#########"));
        for (int column = 1; column <= LetterPuzzle::Columns; ++column) {
            const LetterPuzzle::Cell& cell = cellAt(c, 2, column);
            QVERIFY(!cell.uncovered);
            if (!cell.inWord)
                QCOMPARE(cell.letter, QString());
        }
    }

    // Puzzle 4 of a bank that holds one: no clue, no word.
    void puzzlesPastTheEndOfTheBank() {
        RoundModels c;
        c.setBank(4, twoAs);
        c.puzzle.setUp(4);
        QCOMPARE(c.puzzle.puzzleNo(), 4);
        QCOMPARE(c.puzzle.clue(), QString());
        for (int row = 1; row <= LetterPuzzle::Rows; ++row)
            QCOMPARE(captions(c, row), QStringLiteral("#############"));
    }

    // A new puzzle starts all covered, whatever the one before showed.
    void anotherPuzzleStartsCovered() {
        RoundModels c;
        c.setBank(4,
                  {"heading", "Pista", "BANCO-", "SOL-", "RUA-", "Outra", "ASA-", "MAR-", "LUA-"});
        c.puzzle.setUp(1);
        c.puzzle.solve();
        c.puzzle.setUp(2);
        QCOMPARE(c.puzzle.clue(), QStringLiteral("Outra"));
        QCOMPARE(seen(c, 1), QStringLiteral("...##########"));
        QCOMPARE(seen(c, 2), QStringLiteral("...##########"));
        QCOMPARE(seen(c, 3), QStringLiteral("...##########"));
    }

    // Team 1 guesses on BANCO, SOL, RUA; the scan runs over all 39 cells.
    void guesses_data() {
        QTest::addColumn<QString>("guess");
        QTest::addColumn<QString>("row1");
        QTest::addColumn<QStringList>("sounds");
        QTest::addColumn<QString>("score");
        QTest::newRow("lower case a against A")
            << "a"
            << ".....########" << QStringList{"erro.wav"} << "0";
        QTest::newRow("letter nowhere") << "Z"
                                        << ".....########" << QStringList{"erro.wav"} << "0";
        QTest::newRow("letter once") << "N"
                                     << "..N..########" << QStringList{"letra.wav"} << "5";
        QTest::newRow("the dot of the design") << "."
                                               << ".....########" << QStringList{"erro.wav"} << "0";
        // The cells outside the words hold empty letters too: 39 - 11 of them.
        QTest::newRow("empty guess") << ""
                                     << ".....########" << QStringList(28, "letra.wav") << "140";
    }
    void guesses() {
        QFETCH(QString, guess);
        QFETCH(QString, row1);
        QFETCH(QStringList, sounds);
        QFETCH(QString, score);
        RoundModels c;
        c.setBank(4, twoAs);
        c.puzzle.setUp(1);
        c.scores.select(1);
        QCOMPARE(scan(c, guess), LetterPuzzle::CellCount);
        QCOMPARE(seen(c, 1), row1);
        QTEST(c.heard(), "sounds");
        QTEST(c.scores.text(1), "score");
        if (guess.isEmpty()) {
            // The hits outside the words uncover their empty letters and leave them outside.
            QVERIFY(cellAt(c, 1, 13).uncovered);
            QVERIFY(!cellAt(c, 1, 13).inWord);
            QVERIFY(!cellAt(c, 1, 1).uncovered);
        }
    }

    // One step a cell: the hit on cell 2 pays at once, and the scan goes on to cell 39.
    void twoCellsWithTheLetter() {
        RoundModels c;
        c.setBank(4, twoAs);
        c.puzzle.setUp(1);
        c.scores.select(2);
        c.puzzle.startScan();
        QVERIFY(c.puzzle.scanning());
        QCOMPARE(c.puzzle.scanCell(), 1);

        QVERIFY(!c.puzzle.step(QStringLiteral("A")).hit); // cell 1: B
        QCOMPARE(seen(c, 1), QStringLiteral(".....########"));
        QVERIFY(c.sound.played.isEmpty());

        QVERIFY(c.puzzle.step(QStringLiteral("A")).hit); // cell 2: A
        QCOMPARE(seen(c, 1), QStringLiteral(".A...########"));
        QCOMPARE(c.sound.played, QStringList{"letra.wav"});
        QCOMPARE(c.scores.text(2), QStringLiteral("5"));
        QVERIFY(c.puzzle.letterFound());

        QVERIFY(!c.puzzle.step(QStringLiteral("A")).hit); // cell 3
        QCOMPARE(c.puzzle.scanCell(), 4);
        QCOMPARE(finishScan(c, QStringLiteral("A")), 36);
        QVERIFY(!c.puzzle.scanning());
        QCOMPARE(c.puzzle.scanCell(), 40);
        QCOMPARE(seen(c, 1), QStringLiteral(".A...########"));
        QCOMPARE(seen(c, 2), QStringLiteral("...##########"));
        QCOMPARE(seen(c, 3), QStringLiteral("..A##########"));
        QCOMPARE(c.scores.text(2), QStringLiteral("10"));
        QCOMPARE(c.scores.text(1), QStringLiteral("0"));
        // A scan that found its letter ends without the wrong cue.
        QCOMPARE(c.heard(), (QStringList{"letra.wav", "letra.wav"}));
    }

    // A letter already uncovered is found, heard and paid again.
    void uncoveredLetterScoresAgain() {
        RoundModels c;
        c.setBank(4, twoAs);
        c.puzzle.setUp(1);
        c.scores.select(3);
        scan(c, QStringLiteral("A"));
        scan(c, QStringLiteral("A"));
        QCOMPARE(c.heard(), QStringList(4, "letra.wav"));
        QCOMPARE(c.scores.text(3), QStringLiteral("20"));
        QCOMPARE(seen(c, 1), QStringLiteral(".A...########"));
    }

    // The team and the guess are those of each step: a hit before any team pays no one.
    void teamAndGuessAreReadAtEachStep() {
        RoundModels c;
        c.setBank(4, twoAs);
        c.puzzle.setUp(1);
        c.puzzle.startScan();
        c.puzzle.step(QStringLiteral("A"));
        c.puzzle.step(QStringLiteral("A")); // A at cell 2, no team selected
        QCOMPARE(c.sound.played, QStringList{"letra.wav"});
        c.scores.select(4);
        finishScan(c, QStringLiteral("O"));
        // BANCO's O and SOL's O, not RUA's A.
        QCOMPARE(seen(c, 1), QStringLiteral(".A..O########"));
        QCOMPARE(seen(c, 2), QStringLiteral(".O.##########"));
        QCOMPARE(seen(c, 3), QStringLiteral("...##########"));
        QCOMPARE(c.scores.text(4), QStringLiteral("10"));
        for (int slot = 1; slot <= 3; ++slot)
            QCOMPARE(c.scores.text(slot), QStringLiteral("0"));
    }

    // A scan started again in its middle starts at cell 1, and the first one's hit does not count
    // for it.
    void scanStartedAgain() {
        RoundModels c;
        c.setBank(4, twoAs);
        c.puzzle.setUp(1);
        c.scores.select(1);
        c.puzzle.startScan();
        c.puzzle.step(QStringLiteral("A"));
        c.puzzle.step(QStringLiteral("A"));
        c.puzzle.startScan();
        QCOMPARE(c.puzzle.scanCell(), 1);
        QVERIFY(!c.puzzle.letterFound());
        QCOMPARE(finishScan(c, QStringLiteral("Z")), LetterPuzzle::CellCount);
        QCOMPARE(c.heard(), (QStringList{"letra.wav", "erro.wav"}));
        QCOMPARE(c.scores.text(1), QStringLiteral("5"));
    }

    // Every hit on a score that takes no points fails, and the scan still runs to its end.
    void failingScoreUpdates() {
        RoundModels c;
        c.setBank(4, {"heading", "Pista", "BANCO-", "SOL-", "ABCDEFGHIJKLA-"});
        c.puzzle.setUp(1);
        c.scores.select(1);
        c.scores.setText(1, QStringLiteral("abc"));
        c.puzzle.startScan();
        QStringList failures;
        while (c.puzzle.scanning())
            if (const LetterPuzzle::Step step = c.puzzle.step(QStringLiteral("A")); step.failure)
                failures << *step.failure;
        QCOMPARE(failures, QStringList(3, "'abc' is not a valid integer value"));
        QCOMPARE(seen(c, 1), QStringLiteral(".A...########"));
        QCOMPARE(seen(c, 3), QStringLiteral("A...........A"));
        QCOMPARE(c.heard(), QStringList(3, "letra.wav"));
        QCOMPARE(c.scores.text(1), QStringLiteral("abc"));
    }

    // The clue clicked: every word's letter uncovered, 100 points each time, the right cue by the
    // sound timer.
    void solving_data() {
        QTest::addColumn<int>("team");
        QTest::addColumn<QStringList>("scores");
        QTest::newRow("team 4") << 4 << QStringList{"0", "0", "0", "200"};
        QTest::newRow("no team") << 0 << QStringList{"0", "0", "0", "0"};
    }
    void solving() {
        QFETCH(int, team);
        QFETCH(QStringList, scores);
        RoundModels c;
        c.setBank(4, twoAs);
        c.puzzle.setUp(1);
        if (team > 0)
            c.scores.select(team);
        c.puzzle.solve();
        QCOMPARE(seen(c, 1), QStringLiteral("BANCO########"));
        QCOMPARE(seen(c, 2), QStringLiteral("SOL##########"));
        QCOMPARE(seen(c, 3), QStringLiteral("RUA##########"));
        QVERIFY(!cellAt(c, 1, 6).uncovered); // cells outside the words stay as they are
        QVERIFY(c.sound.played.isEmpty());
        QCOMPARE(c.heard(), QStringList{"acerto.wav"});
        c.puzzle.solve();
        QCOMPARE(c.heard(), QStringList(2, "acerto.wav"));
        QStringList texts;
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            texts << c.scores.text(slot);
        QCOMPARE(texts, scores);
    }
};

QTEST_GUILESS_MAIN(TestPuzzle)
#include "test_puzzle.moc"
