/*
 * Checks the quotes page, where the host clicks through quotes, reveals who said each one and
 * gives points by clicking hot spots. enterQuotes() writes bank 3 before the program starts and
 * then clicks through to the page, so a test begins with an empty quote box. From there the tests
 * click and read back texts, name colours, scores and cues. Reveals and hot spots are independent:
 * a reveal sounds a cue, while a hot spot only changes a score.
 */
#include "app/main_window.h"
#include "contest/scores.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "widgets/label.h"
#include "widgets/picture.h"
#include "widgets/shape.h"

#include <QTest>

namespace {

const QColor red(0xFF, 0, 0);
const QColor black(0, 0, 0);

// One heading line, then pairs of quote and author. Quotes sit at indexes 1, 3 and 5, their
// authors at 2, 4 and 6.
const QStringList threeQuotes = {
    "Citações", "Quem cala consente.", "Tolvask", "O mar não tem pressa.",
    "Brenmyr",  "Tudo passa.",         "Tolvask",
};

// The program on the given quote bank, on page "fase3".
void enterQuotes(Fixture& f, const QStringList& bank3) {
    f.writeSampleBanks();
    f.writeBank(3, bank3);
    f.start();
    f.click(ids::IntroArtwork);
    f.click(ids::menuPhase(3));
}

} // namespace

class TestQuotePhase : public QObject {
    Q_OBJECT
private slots:
    void quotesFollowOneAnother() {
        Fixture f;
        enterQuotes(f, threeQuotes);
        QCOMPARE(f.page(), ids::Quotes);
        QCOMPARE(f.text(ids::Quote), QString());
        const QRect box = f.widget<zw::Label>(ids::Quote)->geometry();
        for (const QString& quote : {threeQuotes[1], threeQuotes[3], threeQuotes[5]}) {
            f.click(ids::Quote);
            QCOMPARE(f.text(ids::Quote), quote);
            // The box must keep its place and size whatever the length of the quote, since the
            // host clicks the same spot for the next one.
            QCOMPARE(f.widget<zw::Label>(ids::Quote)->geometry(), box);
        }
        // Past the last quote the box is empty.
        f.click(ids::Quote);
        QCOMPARE(f.text(ids::Quote), QString());
        QVERIFY(f.failures.isEmpty());
        QVERIFY(f.sound.played.isEmpty());
    }

    void longQuoteWrapsInItsBox() {
        Fixture f;
        const QString quote = QString("palavra ").repeated(40).trimmed();
        enterQuotes(f, {"h", quote, "Tolvask"});
        f.click(ids::Quote);
        auto* box = f.widget<zw::Label>(ids::Quote);
        QCOMPARE(box->text(), quote);
        QCOMPARE(box->geometry(), QRect(24, 136, 753, 209));
        // The text goes on below its first lines instead of running off to the right.
        const QImage shown = box->grab().toImage();
        bool inkBelow = false;
        // Looks for dark pixels in rows 100 to 139 of the 209-pixel-high box. The 319-character
        // quote reaches that band only by wrapping; a lightness under 100 counts as ink.
        for (int y = 100; y < 140; ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y).lightness() < 100)
                    inkBelow = true;
        QVERIFY(inkBelow);
    }

    void reveal_data() {
        QTest::addColumn<QStringList>("bank");
        QTest::addColumn<int>("quotesShown");
        QTest::addColumn<bool>("tolvaskRed");
        QTest::addColumn<bool>("brenmyrRed");
        // Which author line marks whom is the model's rule: here, each author's colour.
        QTest::newRow("first quote, Tolvask") << threeQuotes << 1 << true << false;
        QTest::newRow("second quote, Brenmyr") << threeQuotes << 2 << false << true;
    }
    void reveal() {
        QFETCH(QStringList, bank);
        QFETCH(int, quotesShown);
        QFETCH(bool, tolvaskRed);
        QFETCH(bool, brenmyrRed);
        Fixture f;
        enterQuotes(f, bank);
        for (int i = 0; i < quotesShown; ++i)
            f.click(ids::Quote);
        f.click(ids::QuoteOr);
        QCOMPARE(f.textColor(ids::Tolvask), tolvaskRed ? red : black);
        QCOMPARE(f.textColor(ids::Brenmyr), brenmyrRed ? red : black);
        // Played at once, whatever the line held, without waiting for the sound timer.
        QCOMPARE(f.sound.played, QStringList{"acerto.wav"});
        QCOMPARE(f.textColor(ids::QuoteOr), black);
        QCOMPARE(f.textColor(ids::QuoteQuestionMark), black);
        QVERIFY(f.failures.isEmpty());
    }

    void nextQuoteTurnsTheNamesBlack() {
        Fixture f;
        enterQuotes(f, threeQuotes);
        f.click(ids::Quote);
        f.click(ids::QuoteOr);
        QCOMPARE(f.textColor(ids::Tolvask), red);
        // The second quote is Brenmyr's, yet both names must be black: showing a quote clears the
        // last reveal and must not give away the new author.
        f.click(ids::Quote);
        QCOMPARE(f.textColor(ids::Tolvask), black);
        QCOMPARE(f.textColor(ids::Brenmyr), black);
    }

    // Two quotes are shown and Brenmyr is revealed before leaving, so there is state to reset.
    // Entering again from the menu empties the box, blackens the names and rewinds the bank: the
    // next click shows index 1, not index 5.
    void reenteringStartsAgain() {
        Fixture f;
        enterQuotes(f, threeQuotes);
        f.click(ids::teamPicture(2)); // the host selects team 2 on the way
        QCOMPARE(f.widget<zw::Shape>(ids::teamFrame(2))->penColor(), red);
        f.click(ids::Quote);
        f.click(ids::Quote);
        f.click(ids::QuoteOr);
        f.click(ids::QuotesTitle);
        QCOMPARE(f.page(), ids::Menu);
        f.click(ids::menuPhase(3));
        QCOMPARE(f.page(), ids::Quotes);
        QCOMPARE(f.text(ids::Quote), QString());
        QCOMPARE(f.textColor(ids::Brenmyr), black);
        QCOMPARE(f.widget<zw::Shape>(ids::teamFrame(2))->penColor(), QColor(Qt::white));
        // The frames go white but the team stays selected.
        QCOMPARE(f.window().scores().selected(), 2);
        QCOMPARE(f.window().contest().phase(), Phase::Quotes);
        f.click(ids::Quote);
        QCOMPARE(f.text(ids::Quote), threeQuotes[1]);
    }

    void hotSpots_data() {
        QTest::addColumn<QString>("spot");
        QTest::addColumn<int>("slot");
        QTest::newRow("Image12") << "Image12" << 1;
        QTest::newRow("Image13") << "Image13" << 2;
        QTest::newRow("Image14") << "Image14" << 3;
        QTest::newRow("Image15") << "Image15" << 4;
    }
    void hotSpots() {
        QFETCH(QString, spot);
        QFETCH(int, slot);
        Fixture f;
        enterQuotes(f, threeQuotes);
        f.click(spot);
        QCOMPARE(f.score(slot), QStringLiteral("30"));
        f.click(spot);
        QCOMPARE(f.score(slot), QStringLiteral("60"));
        for (int other = 1; other <= Scores::Teams; ++other)
            if (other != slot)
                QCOMPARE(f.score(other), QStringLiteral("0"));
        // No cue and no selection.
        f.window().cues().tick();
        QVERIFY(f.sound.played.isEmpty());
        QCOMPARE(f.window().scores().selected(), 0);
        QCOMPARE(f.widget<zw::Shape>(QString("thl%1").arg(slot))->penColor(), QColor(Qt::white));
        // Each lies above its team's slot on the score panel.
        const QWidget* hotSpot = f.find(spot);
        const QWidget* team = f.find(ids::teamPicture(slot));
        // The two widgets are compared in window coordinates, because their own positions are
        // relative to their parents. The spot's middle must fall strictly within the width of the
        // team picture.
        const int spotMiddle = hotSpot->mapTo(&f.window(), hotSpot->rect().center()).x();
        const int left = team->mapTo(&f.window(), QPoint(0, 0)).x();
        QVERIFY(spotMiddle > left && spotMiddle < left + team->width());
    }

    void doubleClickingAHotSpotCountsOnce() {
        Fixture f;
        enterQuotes(f, threeQuotes);
        // Qt delivers the second press of a double click as a separate double-click event. It must
        // not count as another click, so the score is 30 and not 60.
        f.doubleClick(ids::quotePoints(3));
        QCOMPARE(f.score(3), QStringLiteral("30"));
    }

    void hotSpotOnAnInvalidScore() {
        Fixture f;
        enterQuotes(f, threeQuotes);
        // The host types a wrong score in the score editor.
        f.click(ids::EditScores);
        // The last argument, true, looks the widget up in the score editor instead of the main
        // window. OK copies abc to the caption unchecked; the failure comes when the hot spot adds
        // to it.
        f.type("s1", "abc", true);
        f.click(ids::ScoreEditorOk, true);
        f.click(ids::quotePoints(1));
        QCOMPARE(f.failures, QStringList{"'abc' is not a valid integer value"});
        QCOMPARE(f.score(1), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TestQuotePhase)
#include "test_quote_phase.moc"
