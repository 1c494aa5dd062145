/*
 * Plays the host's part in the whole window and checks which winner picture the contest's scores
 * bring up. Most tests go to the menu, put four scores in through the editor, then use the
 * presentation hot spot: a click turns presentation mode on, a double click in that mode
 * announces. The outcome is read from the current page, the pictures' hidden flags and the
 * failures gathered by the test's own Fixture, so no state passes from one test to another.
 */
#include "app/main_window.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "views/winner_page.h"
#include "widgets/label.h"
#include "widgets/picture.h"
#include "widgets/window_frame.h"

#include <QFrame>
#include <QTest>

namespace {

// In slot order, 1 to 4. shownPictures() keeps this order, and its result is compared as a whole
// list.
const QStringList pictures = {"wtarvo", "wquenda", "wmelko", "woxbrin"};

void startOnMenu(Fixture& f) {
    // The banks must be written before the start: without them the window stays on the winner page
    // and there is no intro to click.
    f.writeSampleBanks();
    f.start();
    f.click(ids::IntroArtwork);
}

// The winner pictures the host would see with the winner page on show.
QStringList shownPictures(Fixture& f) {
    QStringList shown;
    // isHidden() reads the picture's own flag. isVisible() would be false for every picture while
    // the menu is on show, and the checks made there would prove nothing.
    for (const QString& name : pictures)
        if (!f.find(name)->isHidden())
            shown << name;
    return shown;
}

} // namespace

class TestWinner : public QObject {
    Q_OBJECT
private slots:
    void announcement_data() {
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<QStringList>("shown");
        // Each team's picture, and none for a tie; who is ahead is the scores' rule.
        QTest::newRow("tie at the top") << QStringList{"120", "90", "150", "150"} << QStringList{};
        QTest::newRow("slot 2 ahead")
            << QStringList{"10", "200", "30", "40"} << QStringList{"wquenda"};
        QTest::newRow("slot 1 ahead")
            << QStringList{"200", "10", "30", "40"} << QStringList{"wtarvo"};
        // A lead of one point over zeros is enough.
        QTest::newRow("slot 3 ahead") << QStringList{"0", "0", "1", "0"} << QStringList{"wmelko"};
        QTest::newRow("slot 4 ahead") << QStringList{"1", "2", "3", "4"} << QStringList{"woxbrin"};
    }
    void announcement() {
        QFETCH(QStringList, scores);
        QFETCH(QStringList, shown);
        Fixture f;
        startOnMenu(f);
        f.editScores(scores);
        f.click(ids::Presentation);
        f.doubleClick(ids::Presentation);
        QCOMPARE(f.page(), ids::Winner);
        QCOMPARE(shownPictures(f), shown);
        QVERIFY(f.find(ids::WinnerHeading)->isVisible());
        QCOMPARE(f.text(ids::WinnerHeading),
                 QStringLiteral("E o vencedor do primeiro zendrilo é..."));
        QVERIFY(f.failures.isEmpty());
        f.click(ids::WinnerHeading);
        QCOMPARE(f.page(), ids::Menu);
    }

    void picturesAreHiddenAtStart() {
        Fixture f;
        f.start(); // no banks: the window stays on the winner page it was built with
        QCOMPARE(f.page(), ids::Winner);
        QCOMPARE(shownPictures(f), QStringList{});
        QVERIFY(f.find(ids::WinnerHeading)->isVisible());
    }

    void secondAnnouncementAfterMorePoints() {
        Fixture f;
        startOnMenu(f);
        f.editScores({"10", "200", "30", "40"});
        f.click(ids::Presentation);
        f.doubleClick(ids::Presentation);
        QCOMPARE(shownPictures(f), QStringList{"wquenda"});
        // Team 4 catches up in the quote phase.
        f.click(ids::WinnerHeading);
        f.click(ids::menuPhase(3));
        // Six clicks of 30 points take slot 4 from 40 to 220, past the 200 of slot 2; five would
        // stop at 190.
        for (int i = 0; i < 6; ++i)
            f.click(ids::quotePoints(4));
        QCOMPARE(f.score(4), QStringLiteral("220"));
        f.doubleClick(ids::Presentation);
        QCOMPARE(f.page(), ids::Winner);
        // The whole list is compared, so the picture of the first announcement must be hidden
        // again.
        QCOMPARE(shownPictures(f), QStringList{"woxbrin"});
    }

    void invalidScoreStopsTheAnnouncement() {
        Fixture f;
        startOnMenu(f);
        f.editScores({"10", "200", "30", "40"});
        f.click(ids::Presentation);
        f.doubleClick(ids::Presentation);
        QCOMPARE(shownPictures(f), QStringList{"wquenda"});
        f.click(ids::WinnerHeading);
        f.editScores({"10", "200", "abc", "40"});
        f.doubleClick(ids::Presentation);
        // Exactly one message in the whole run: the first, valid announcement added none.
        QCOMPARE(f.failures, QStringList{"'abc' is not a valid integer value"});
        QCOMPARE(f.page(), ids::Menu);
        // The earlier winner must not stay up when the new announcement is stopped.
        QCOMPARE(shownPictures(f), QStringList{});
    }

    void doubleClickOutsidePresentationMode() {
        Fixture f;
        startOnMenu(f);
        f.editScores({"10", "200", "30", "40"});
        // A double click that arrives without its click leaves the window as it is.
        QWidget* hotSpot = f.find(ids::Presentation);
        // Sent straight to the hot spot, because f.doubleClick() delivers the click as well and
        // would turn the mode on.
        QTest::mouseDClick(hotSpot, Qt::LeftButton, {}, hotSpot->rect().center());
        QVERIFY(!zw::isFrameless(&f.window()));
        QCOMPARE(f.page(), ids::Menu);
        QCOMPARE(shownPictures(f), QStringList{});
        QVERIFY(f.failures.isEmpty());
    }

    void hostDoubleClickTurnsOnPresentationModeFirst() {
        Fixture f;
        startOnMenu(f);
        f.editScores({"10", "200", "30", "40"});
        // The click of the double click comes first and turns the mode on, so the
        // announcement that follows goes ahead.
        f.doubleClick(ids::Presentation);
        QVERIFY(zw::isFrameless(&f.window()));
        QCOMPARE(f.window().palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(f.page(), ids::Winner);
        QCOMPARE(shownPictures(f), QStringList{"wquenda"});
    }

    void hostDoubleClickInPresentationMode() {
        Fixture f;
        startOnMenu(f);
        f.editScores({"10", "200", "30", "40"});
        f.window().resize(1000, 700);
        f.click(ids::Presentation);
        QVERIFY(zw::isFrameless(&f.window()));
        const QPoint contestArea = f.find(ids::ContestArea)->pos();
        // The contest area, 792 by 566, is centred: a window of 1000 by 700 puts it at (104, 67).
        // The size is read after the click, so the sum holds even if the mode changes it.
        QCOMPARE(contestArea,
                 QPoint((f.window().width() - 792) / 2, (f.window().height() - 566) / 2));
        f.doubleClick(ids::Presentation);
        // The double click brings another click with it, which must not move the area.
        QCOMPARE(f.find(ids::ContestArea)->pos(), contestArea);
        QCOMPARE(f.page(), ids::Winner);
        QCOMPARE(shownPictures(f), QStringList{"wquenda"});
        QVERIFY(f.failures.isEmpty());
    }
};

QTEST_MAIN(TestWinner)
#include "test_winner.moc"
