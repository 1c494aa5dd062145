/*
 * Checks the two boards of question tiles in the running window: their layout, the question each
 * tile opens, and the grey picture that marks a played tile. The tests start on the menu through
 * startOnTheMenu() and move about by clicking widgets by name, as a host would. The state of tiles
 * and answer buttons is read from the pictures they show, matched against the stock pictures on
 * the inspection page.
 */
#include "app/main_window.h"
#include "contest/cues.h"
#include "contest/scores.h"
#include "support/bank_lines.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "views/inspection_page.h"
#include "widgets/label.h"
#include "widgets/picture.h"
#include "widgets/timer.h"

#include <QTest>

namespace {

// Banks 1 and 2 are overwritten after the samples are written and before start(), which loads
// them. The click relies on a clean load, since it is the intro page that leads to the menu.
void startOnTheMenu(Fixture& f) {
    f.writeSampleBanks();
    f.writeBank(1, keyedQuestionBank());
    f.writeBank(2, keyedQuestionBank());
    f.start();
    f.click(ids::IntroArtwork);
}

// Names run down each column in turn: f1t1b1 to f1t1b4, then f1t2b1 and so on. Board 1 has 16
// tiles and board 2 has 8.
QStringList tileNames(int board) {
    QStringList names;
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= (board == 1 ? 4 : 2); ++r)
            names << QStringLiteral("f%1t%2b%3").arg(board).arg(c).arg(r);
    return names;
}

// The tiles of a board that show the grey picture; every other tile must show the neutral one.
QStringList greyTiles(const Fixture& f, int board) {
    // The inspection page holds the pictures the tiles are drawn from.
    const qint64 played = f.widget<zw::Picture>(ids::StockPictures[4])->picture().cacheKey();
    // Equal cache keys mean the same shared picture data, so a tile is recognized without
    // comparing pixels. An identical picture loaded separately would have another key.
    const qint64 neutral = f.widget<zw::Picture>(ids::StockPictures[3])->picture().cacheKey();
    QStringList grey;
    for (const QString& name : tileNames(board)) {
        // A tile with neither key is listed with a note, so a comparison with the expected names
        // fails and says which tile is wrong.
        const qint64 key = f.widget<zw::Picture>(name)->picture().cacheKey();
        if (key == played)
            grey << name;
        else if (key != neutral)
            grey << name + QStringLiteral(" shows neither picture");
    }
    return grey;
}

// Goes through the buttons from a to d and returns the first that shows the yellow picture, or an
// empty string while no answer is marked.
QString shownAnswer(const Fixture& f) {
    const qint64 yellow = f.widget<zw::Picture>(ids::StockPictures[2])->picture().cacheKey();
    for (const char* name : {"botaoa", "botaob", "botaoc", "botaod"})
        if (f.widget<zw::Picture>(name)->picture().cacheKey() == yellow)
            return name;
    return {};
}

} // namespace

class TestBoards : public QObject {
    Q_OBJECT
private slots:
    void boardLooks_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("caption"); // empty for a tile
        QTest::addColumn<int>("pixels");
        struct Row {
            const char* page;
            const char* name;
            QPoint position;
            const char* caption;
            int pixels;
        };
        // On fase1 the tiles are 128 apart across and 64 down: f1t3b2 is at 168 + 2 * 128 = 424
        // and 128 + 64 = 192. On fase2 the steps are 144 and 72.
        const Row rows[] = {
            {"fase1", "Label2", {192, 88}, "PBAC", 27},
            {"fase1", "Label3", {320, 88}, "TEAC", 27},
            {"fase1", "Label4", {448, 88}, "HFBR", 27},
            {"fase1", "Label5", {576, 88}, "ACCA", 27},
            {"fase1", "Label10", {96, 128}, "10", 48},
            {"fase1", "Label11", {96, 192}, "20", 48},
            {"fase1", "Label19", {96, 256}, "30", 48},
            {"fase1", "Label20", {96, 320}, "40", 48},
            {"fase1", "Label21", {480, 8}, "Zendrilo", 32},
            {"fase1", "f1t1b1", {168, 128}, "", 0},
            {"fase1", "f1t3b2", {424, 192}, "", 0},
            {"fase1", "f1t2b4", {296, 320}, "", 0},
            {"fase1", "f1t4b4", {552, 320}, "", 0},
            {"fase2", "Label22", {136, 112}, "PBAC", 27},
            {"fase2", "Label23", {280, 112}, "TEAC", 27},
            {"fase2", "Label24", {424, 112}, "HFBR", 27},
            {"fase2", "Label25", {560, 112}, "ACCA", 27},
            {"fase2", "Label33", {32, 184}, "30", 48},
            {"fase2", "Label15", {480, 8}, "Zendrilo", 32},
            {"fase2", "f2t1b1", {112, 152}, "", 0},
            {"fase2", "f2t3b1", {400, 152}, "", 0},
            {"fase2", "f2t2b2", {256, 224}, "", 0},
            {"fase2", "f2t4b2", {544, 224}, "", 0},
        };
        for (const Row& row : rows)
            QTest::newRow(row.name)
                << row.page << row.name << row.position << row.caption << row.pixels;
    }
    void boardLooks() {
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        QFETCH(QString, caption);
        QFETCH(int, pixels);
        Fixture f;
        startOnTheMenu(f);
        QWidget* w = f.find(name);
        // The position compared next is relative to the parent, so the parent must be the right
        // page. The board itself is not opened for this.
        QCOMPARE(w->parentWidget()->objectName(), page);
        QCOMPARE(w->pos(), position);
        // An empty caption marks a tile, which has a fixed size and no text or font to check.
        if (caption.isEmpty()) {
            // One pixel more than the 128 by 64 step of the first board, so neighbours there
            // overlap by one pixel: a tile at 168 reaches 296, where the next begins.
            QCOMPARE(w->size(), QSize(129, 65));
            return;
        }
        QCOMPARE(f.text(name), caption);
        QCOMPARE(faceOf(w->font()), faceOf(QStringLiteral("Lemondrop")));
        QCOMPARE(w->font().pixelSize(), pixels);
        QVERIFY(!w->autoFillBackground());
        if (pixels != 32) // the title has its own fixed size
            QCOMPARE(w->size(), w->sizeHint());
    }

    void tilesStartNeutral() {
        Fixture f;
        startOnTheMenu(f);
        QCOMPARE(greyTiles(f, 1), QStringList{});
        QCOMPARE(greyTiles(f, 2), QStringList{});
    }

    void tile_data() {
        QTest::addColumn<QString>("phaseLabel");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("firstLine");  // of the question: 6n - 5
        QTest::addColumn<QString>("answer"); // the one its key line makes right
        QTest::newRow("f1t1b1") << "Label6"
                                << "f1t1b1"
                                << "Princípios Básicos - 10 pts" << 1 << "botaob";
        QTest::newRow("f2t2b2") << "Label7"
                                << "f2t2b2"
                                << "Tópicos Especiais - 30 pts" << 19 << "botaoa";
    }
    void tile() {
        QFETCH(QString, phaseLabel);
        QFETCH(QString, tile);
        QFETCH(QString, header);
        QFETCH(int, firstLine);
        QFETCH(QString, answer);
        Fixture f;
        startOnTheMenu(f);
        f.click(phaseLabel);
        f.click(tile);
        QCOMPARE(f.page(), ids::Question);
        QCOMPARE(f.text(ids::QuestionHeading), header);
        // The keyed bank's lines carry their own numbers. For f2t2b2 the question must read "linha
        // 19" and the four answers "linha 20" to "linha 23", which shows that the right lines were
        // picked.
        int k = firstLine;
        for (const QString& name : {QString(ids::QuestionText), ids::answer(0), ids::answer(1),
                                    ids::answer(2), ids::answer(3)})
            QCOMPARE(f.text(name), QStringLiteral("linha %1").arg(k++));
        // Clicking the question's text marks the right answer without choosing one.
        f.click(ids::QuestionText);
        QCOMPARE(shownAnswer(f), answer);

        f.click(ids::QuestionTitle);
        // The played tile must turn grey on its own board only; 3 - board is the other one.
        const int board = phaseLabel == ids::menuPhase(1) ? 1 : 2;
        QCOMPARE(f.page(), QStringLiteral("fase%1").arg(board));
        QCOMPARE(greyTiles(f, board), QStringList{tile});
        QCOMPARE(greyTiles(f, 3 - board), QStringList{});
        QVERIFY(f.failures.isEmpty());
    }

    // A played tile stays grey for good, and clicking it again shows its question afresh.
    void playedTileStaysGreyAndReacts() {
        Fixture f;
        startOnTheMenu(f);
        f.click(ids::menuPhase(1));
        f.click(ids::tile(1, 2, 4));
        f.click(ids::answer(1)); // wrong: 40 halved
        QCOMPARE(f.text(ids::QuestionHeading), QStringLiteral("Tópicos Especiais - 20 pts"));
        f.click(ids::QuestionTitle);
        // Leaves the board, visits the other one and comes back, so the grey must outlast changes
        // of page.
        f.click(ids::PhaseOneTitle);
        f.click(ids::menuPhase(2));
        f.click(ids::PhaseTwoTitle);
        f.click(ids::menuPhase(1));
        QCOMPARE(greyTiles(f, 1), QStringList{ids::tile(1, 2, 4)});
        f.click(ids::tile(1, 2, 4));
        // Back to the full 40: the halving to 20 belonged to the earlier showing and is not kept
        // with the tile.
        QCOMPARE(f.text(ids::QuestionHeading), QStringLiteral("Tópicos Especiais - 40 pts"));
        QCOMPARE(shownAnswer(f), QString());
        QCOMPARE(greyTiles(f, 1), QStringList{ids::tile(1, 2, 4)});
    }
};

// Supplies main(). The .moc file is included after it because the Q_OBJECT class is defined in a
// source file, not in a header.
QTEST_MAIN(TestBoards)
#include "test_boards.moc"
