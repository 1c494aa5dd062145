/*
 * Checks the frame around the contest: start-up, page order, navigation by clicks, presentation
 * mode and resizing. The tests share no state, as each run writes the sample banks and starts the
 * program on its own Fixture. Pages are recognised by object name, and positions are compared in
 * exact pixels.
 */
#include "app/main_window.h"
#include "banks/banks.h"
#include "contest/scores.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "widgets/label.h"
#include "widgets/page_stack.h"
#include "widgets/picture.h"
#include "widgets/window_frame.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void startsOnTheIntroWithTheBanksLoaded() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        QCOMPARE(f.page(), ids::Intro);
        QVERIFY(f.failures.isEmpty());
        QCOMPARE(f.window().windowTitle(), QStringLiteral("Zendrilo"));
        QCOMPARE(f.window().size(), QSize(792, 566));
        QCOMPARE(f.window().folder(), f.folder());
        QCOMPARE(f.window().banks().lineCount(1), 97);
    }

    void pagesInTheirStoredOrder() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        QStringList names;
        for (int i = 0; i < f.window().pages().count(); ++i)
            names << f.window().pages().widget(i)->objectName();
        // The order is that of the indexes in the page stack, so inserting or moving a page shows
        // up here. The intro is not first, although the program opens on it.
        QCOMPARE(names, (QStringList{"pergunta", "menu", "fase1", "lixo", "3palavras", "fase3",
                                     "fase2", "Intro", "final", "winner"}));
    }

    void navigation_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("page");
        QTest::newRow("intro to menu") << QStringList{"Image16"} << "menu";
        QTest::newRow("menu figure to inspection") << QStringList{"Image16", "Image11"} << "lixo";
        QTest::newRow("inspection OK to menu")
            << QStringList{"Image16", "Image11", "Button1"} << "menu";
        // The expected page is the one already open, so this row fails if the title ever starts to
        // navigate.
        QTest::newRow("menu title does nothing") << QStringList{"Image16", "Label1"} << "menu";
        QTest::newRow("phase I and back") << QStringList{"Image16", "Label6", "Label21"} << "menu";
        QTest::newRow("phase II and back") << QStringList{"Image16", "Label7", "Label15"} << "menu";
        QTest::newRow("phase III and back")
            << QStringList{"Image16", "Label8", "Label14"} << "menu";
        QTest::newRow("phase IV and back") << QStringList{"Image16", "Label9", "Label12"} << "menu";
        QTest::newRow("phase V and back") << QStringList{"Image16", "Label13", "Label34"} << "menu";
        QTest::newRow("phase I") << QStringList{"Image16", "Label6"} << "fase1";
        QTest::newRow("phase II") << QStringList{"Image16", "Label7"} << "fase2";
        QTest::newRow("phase III") << QStringList{"Image16", "Label8"} << "fase3";
        QTest::newRow("phase IV") << QStringList{"Image16", "Label9"} << "3palavras";
        QTest::newRow("phase V") << QStringList{"Image16", "Label13"} << "final";
    }
    void navigation() {
        QFETCH(QStringList, clicks);
        QFETCH(QString, page);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        for (const QString& name : clicks)
            f.click(name);
        QCOMPARE(f.page(), page);
        QVERIFY(f.failures.isEmpty());
    }

    // Presentation mode: black and frameless, the contest area centred by the outer size,
    // the texts of edit boxes kept; a second click changes nothing.
    void presentationMode() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        // Larger than the 792 by 566 contest area, so that centring has a visible effect. With no
        // frame at all the area would move to ((900 - 792) / 2, (700 - 566) / 2) = (54, 67).
        f.window().resize(900, 700);
        f.click(ids::IntroArtwork);
        f.click(ids::OpenInspection);
        auto* view = f.widget<QPlainTextEdit>(ids::bankView(3));
        view->appendPlainText(QStringLiteral("typed by the host"));
        const QString typed = view->toPlainText();
        // Must be read before the click, which removes the frame. It includes the title bar and
        // borders, and is the size the centring is worked out from.
        const QRect before = f.window().frameGeometry();
        f.click(ids::Presentation);
        QVERIFY(zw::isFrameless(&f.window()));
        // The window fills the place its frame took.
        QCOMPARE(f.window().geometry(), before);
        const QImage shot = f.window().grab().toImage();
        QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(before.width() - 1, before.height() - 1), QColor(Qt::black));
        const QPoint centred((before.width() - 792) / 2, (before.height() - 566) / 2);
        QCOMPARE(f.find(ids::ContestArea)->pos(), centred);
        // A point inside the contest area, offset by its new position. It must not be black, which
        // shows that the page is still painted and not just the backdrop.
        QVERIFY(shot.pixelColor(centred + QPoint(400, 300)) != QColor(Qt::black));
        QCOMPARE(view->toPlainText(), typed);
        // With the frame gone, the outer and inner sizes are equal. The second click must leave
        // the window and the area exactly where the first put them.
        f.click(ids::Presentation);
        QCOMPARE(f.find(ids::ContestArea)->pos(), centred);
        QCOMPARE(f.window().geometry(), before);
        QCOMPARE(f.page(), ids::Inspection);
        QVERIFY(f.failures.isEmpty());
    }

    // Resizing in normal mode moves and stretches nothing.
    void resizingMovesNothing() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.window().resize(1000, 800);
        // The parts fit with a one-pixel margin: pages take rows 1 to 406, the score panel starts
        // at 407 and ends at 564, leaving the last of the 566 rows free. Extra window space goes
        // to none of them.
        QCOMPARE(f.find(ids::ContestArea)->geometry(), QRect(0, 0, 792, 566));
        QCOMPARE(f.window().pages().geometry(), QRect(1, 1, 790, 406));
        QCOMPARE(f.find(ids::ScorePanel)->geometry(), QRect(1, 407, 790, 158));
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
