// Start-up builds what the first frame shows: the window, the page on show and the score panel.
// Every other page is built when it is first shown, or in idle time after the first frame, and
// looks and reads exactly as a page built before the window showed.
#include "app/main_window.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "views/score_editor.h"
#include "widgets/page_stack.h"
#include "widgets/picture.h"

#include <QApplication>
#include <QTest>

namespace {

const QStringList storedOrder = {"pergunta", "menu",  "fase1", "lixo",  "3palavras",
                                 "fase3",    "fase2", "Intro", "final", "winner"};

// A widget of each page, and of the score editor, that only a built page has.
const QStringList builtLater = {"Acap",   "Label6", "f1t1b1", "bqfase1", "p1l1", "tobcap",
                                "f2t1b1", "bet1",   "Memo1",  "wtarvo",  "s1"};

// A contest under way: a question of each board played, a quote and a puzzle on show, the final
// solution revealed. Built or not, the pages show it.
void playSome(MainWindow& w) {
    w.questions().enterBoard(1);
    w.questions().choose(1, 3);
    w.questions().judge(2);
    w.questions().leave();
    w.questions().enterBoard(2);
    w.questions().choose(2, 5);
    w.quotes().enter();
    w.quotes().next();
    w.quotes().reveal();
    w.puzzle().setUp(2);
    w.finalRound().enter();
    w.finalRound().reveal();
}

QImage shot(MainWindow& w) {
    return w.grab().toImage();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A steady cursor, so that two pictures of the same edit box compare equal.
        QApplication::setCursorFlashTime(0);
    }

    void firstFrameBuildsWhatItShows() {
        Fixture f;
        f.writeSampleBanks();
        MainWindow window(f.sound, f.folder());
        QStringList pages;
        for (int k = 0; k < window.pages().count(); ++k)
            pages << window.pages().widget(k)->objectName();
        QCOMPARE(pages, storedOrder);
        QVERIFY(window.findChild<QWidget*>(ids::score(1)));
        for (const QString& name : builtLater)
            QVERIFY2(!window.findChild<QWidget*>(name), qPrintable(name));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pages().currentName(), ids::Intro);
        QVERIFY(window.findChild<QWidget*>(ids::IntroArtwork)->isVisible());
        // The rest comes in idle time, without a click.
        QTRY_VERIFY(window.startUpFinished());
        QVERIFY(window.pages().allBuilt());
        // Every picture is decoded by then, the winners' too, hidden until an announcement.
        const QList<zw::Picture*> pictures = window.findChildren<zw::Picture*>();
        QVERIFY(pictures.size() > 20);
        for (const zw::Picture* picture : pictures)
            QVERIFY2(picture->isDecoded(), qPrintable(picture->objectName()));
        QVERIFY(!window.findChild<zw::Picture*>(ids::winnerPicture(2))->picture().isNull());
        for (const QString& name : builtLater)
            QVERIFY2(window.findChild<QWidget*>(name) ||
                         window.scoreEditor().findChild<QWidget*>(name),
                     qPrintable(name));
        QVERIFY(f.failures.isEmpty());
    }

    // A bank that fails to load leaves the window on the winner page: that page is the one
    // built for the first frame.
    void failedBankShowsTheWinnerPage() {
        Fixture f;
        MainWindow window(f.sound, f.folder());
        QCOMPARE(f.failures.size(), 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pages().currentName(), ids::Winner);
        QVERIFY(window.findChild<QWidget*>(ids::WinnerHeading)->isVisible());
        QVERIFY(!window.findChild<QWidget*>(ids::winnerPicture(1))->isVisible());
    }

    // Each page built late, with the contest's changes made before it was built, against the
    // same page built before the window showed.
    void pageBuiltLateLooksTheSame_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("withTheWindow"); // shown as the window shows, or into it
        for (const QString& page : storedOrder) {
            QTest::addRow("%s, shown with the window", qPrintable(page)) << page << true;
            QTest::addRow("%s, shown into the window", qPrintable(page)) << page << false;
        }
    }
    void pageBuiltLateLooksTheSame() {
        QFETCH(QString, page);
        QFETCH(bool, withTheWindow);
        Fixture f;
        f.writeSampleBanks();
        QImage early;
        {
            MainWindow window(f.sound, f.folder());
            window.buildAllPages();
            playSome(window);
            window.pages().setCurrentWidget(window.findChild<QWidget*>(page));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            early = shot(window);
        }
        MainWindow window(f.sound, f.folder());
        auto* shown = window.findChild<zw::Page*>(page);
        QVERIFY(shown && (!shown->isBuilt() || page == QLatin1String("Intro")));
        playSome(window);
        if (withTheWindow) {
            window.pages().setCurrentWidget(shown);
            window.show();
        } else {
            // The window on show, the page not built yet: it is built as it is shown.
            window.show();
            QVERIFY(!shown->isBuilt() || page == QLatin1String("Intro"));
            window.pages().setCurrentWidget(shown);
        }
        QVERIFY(shown->isBuilt());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(shot(window), early);
        QVERIFY(f.failures.isEmpty());
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
