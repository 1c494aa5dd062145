// The host's undo and redo through the window: Ctrl+Z puts back what the window showed before
// the step, on the page where it was taken, silently; Ctrl+Shift+Z and Ctrl+Y show it done
// again; a screen reader is told what was undone or redone.
#include "app/main_window.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "views/puzzle_page.h"
#include "widgets/cell.h"
#include "widgets/edit_box.h"
#include "widgets/timer.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

using HostAction = std::function<void(Fixture&)>;

// What the host and the room see: the contest area (the page and the score panel) as painted,
// without the blinking cursor of a box with the focus, and the page's name.
struct Looks {
    QString page;
    QImage picture;
    bool operator==(const Looks&) const = default;
};

Looks looks(Fixture& f) {
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    return {f.page(), f.find(ids::ContestArea)->grab().toImage()};
}

// The keys go where the host's keys go: to the widget with the focus, or the window.
void press(Fixture& f, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &f.window(), key, modifiers);
}

void undoKey(Fixture& f) {
    press(f, Qt::Key_Z, Qt::ControlModifier);
}

QString announced(Fixture& f) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(f.find(ids::Announcement));
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

zw::Timer* letterTimer(Fixture& f) {
    return f.window().findChild<zw::Timer*>(ids::LetterTimer);
}

// The scan's ticks, one after another until its last cell.
void scanToTheEnd(Fixture& f) {
    auto* page = f.window().findChild<PuzzlePage*>();
    for (int tick = 0; letterTimer(f)->isActive() && tick < 100; ++tick)
        page->scanStep();
}

void openBets(Fixture& f) {
    f.click(ids::menuPhase(5));
    QTabBar* tabs = f.widget<QTabWidget>(ids::FinalTabs)->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    f.doubleClick(ids::SolutionFigure);
}

void clicks(Fixture& f, const QStringList& names) {
    for (const QString& name : names)
        f.click(name);
}

// The cues the sound timer still holds are heard.
void letCuesPlay() {
    QTest::qWait(40);
}

} // namespace

Q_DECLARE_METATYPE(HostAction)

class TestHostUndo : public QObject {
    Q_OBJECT
private slots:
    void undoShowsTheLooksBefore_data() {
        QTest::addColumn<HostAction>("setUp");
        QTest::addColumn<HostAction>("step");
        QTest::addColumn<QString>("told"); // what a screen reader hears after "Desfeito: "

        const auto row = [](const char* name, const HostAction& setUp, const HostAction& step,
                            const char* told) {
            QTest::newRow(name) << setUp << step << QString::fromUtf8(told);
        };
        const HostAction tarvoOnQuestionOne = [](Fixture& f) {
            clicks(f, {ids::menuPhase(1), ids::tile(1, 1, 1), ids::teamPicture(1)});
        };
        row(
            "wrong answer", tarvoOnQuestionOne, [](Fixture& f) { f.click(ids::answer(0)); },
            "resposta A de Tarvo");
        row(
            "right answer", tarvoOnQuestionOne, [](Fixture& f) { f.click(ids::answer(1)); },
            "resposta B de Tarvo");
        row(
            "right answer clicked again",
            [](Fixture& f) {
                clicks(f, {ids::menuPhase(1), ids::tile(1, 1, 1), ids::teamPicture(1),
                           ids::answer(1)});
            },
            [](Fixture& f) { f.click(ids::answer(1)); }, "resposta B de Tarvo");
        row(
            "tile chosen by mistake", [](Fixture& f) { f.click(ids::menuPhase(1)); },
            [](Fixture& f) { f.click(ids::tile(1, 3, 2)); }, "pergunta HFBR 20");
        row(
            "team chosen",
            [](Fixture& f) {
                clicks(f, {ids::menuPhase(1), ids::tile(1, 1, 1), ids::teamPicture(1)});
            },
            [](Fixture& f) { f.click(ids::teamPicture(2)); }, "escolha de Quenda");
        row(
            "steal",
            [](Fixture& f) {
                clicks(f, {ids::menuPhase(2), ids::tile(2, 1, 1), ids::answer(0)});
            },
            [](Fixture& f) { f.click(ids::teamPicture(3)); }, "pontos tomados por Melko");
        row(
            "letter scan",
            [](Fixture& f) {
                clicks(f, {ids::menuPhase(4), ids::teamPicture(2)});
                f.type(ids::Guess, "O");
            },
            [](Fixture& f) {
                f.click(ids::Scan);
                scanToTheEnd(f);
            },
            "letra O de Quenda");
        row(
            "puzzle solved",
            [](Fixture& f) {
                clicks(f, {ids::menuPhase(4), ids::teamPicture(4)});
            },
            [](Fixture& f) { f.click(ids::Clue); }, "enigma resolvido por Oxbrin");
        row(
            "quote revealed",
            [](Fixture& f) {
                clicks(f, {ids::menuPhase(3), ids::Quote});
            },
            [](Fixture& f) { f.click(ids::QuoteOr); }, "autor mostrado");
        row(
            "solution revealed",
            [](Fixture& f) {
                f.click(ids::menuPhase(5));
                QTabBar* tabs = f.widget<QTabWidget>(ids::FinalTabs)->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            },
            [](Fixture& f) { f.doubleClick(ids::SolutionFigure); }, "solução mostrada");
        row(
            "bet",
            [](Fixture& f) {
                openBets(f);
                f.type(ids::bet(3), "50");
            },
            [](Fixture& f) { f.click(ids::betAdd(3)); }, "aposta somada a Melko");
        row(
            "score editor's OK",
            [](Fixture& f) {
                clicks(f, {ids::menuPhase(1), ids::tile(1, 1, 1), ids::teamPicture(1)});
            },
            [](Fixture& f) {
                f.editScores({"abc", "12", "", "$10"});
            },
            "placar editado");
    }
    void undoShowsTheLooksBefore() {
        QFETCH(HostAction, setUp);
        QFETCH(HostAction, step);
        QFETCH(QString, told);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(ids::IntroArtwork);
        setUp(f);
        letCuesPlay();
        const Looks before = looks(f);
        step(f);
        letCuesPlay();
        const Looks after = looks(f);
        QVERIFY(after != before);
        const QStringList heard = f.sound.played;

        undoKey(f);
        QCOMPARE(looks(f).page, before.page);
        QVERIFY(looks(f) == before);
        QCOMPARE(announced(f), QStringLiteral("Desfeito: ") + told);
        press(f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(looks(f).page, after.page);
        QVERIFY(looks(f) == after);
        QCOMPARE(announced(f), QStringLiteral("Refeito: ") + told);
        undoKey(f);
        QVERIFY(looks(f) == before);
        press(f, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(looks(f) == after);

        // Neither undo nor redo is heard; the window keeps its title.
        letCuesPlay();
        QCOMPARE(f.sound.played, heard);
        QCOMPARE(f.window().windowTitle(), QStringLiteral("Zendrilo"));
        QVERIFY(f.failures.isEmpty());
    }

    // Undo shows the page where the step was taken, wherever the host has gone since.
    void undoShowsWhereTheStepWasTaken() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        clicks(f, {ids::IntroArtwork, ids::menuPhase(1), ids::tile(1, 1, 1), ids::teamPicture(1)});
        const Looks judging = looks(f);
        f.click(ids::answer(1));
        clicks(f, {ids::QuestionTitle, ids::PhaseOneTitle, ids::menuPhase(3)});
        QCOMPARE(f.page(), ids::Quotes);
        undoKey(f);
        QVERIFY(looks(f) == judging);
        QCOMPARE(f.score(1), QStringLiteral("0"));
        // The page is the host's again: the answer still judges.
        f.click(ids::answer(1));
        QCOMPARE(f.score(1), QStringLiteral("10"));
    }

    // Undo during a running scan stops it and takes back the whole guess, unheard; redo gives the
    // whole guess, every letter found.
    void undoDuringAScan() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        clicks(f, {ids::IntroArtwork, ids::menuPhase(4), ids::teamPicture(1)});
        f.type(ids::Guess, "O"); // REFORÇO, EXTINÇÃO, PUNIÇÃO: four O
        const Looks before = looks(f);
        f.click(ids::Scan);
        auto* page = f.window().findChild<PuzzlePage*>();
        for (int tick = 0; f.score(1) == QStringLiteral("0"); ++tick)
            page->scanStep();
        QCOMPARE(f.score(1), QStringLiteral("5"));
        QVERIFY(letterTimer(f)->isActive());
        const QStringList heard = f.sound.played;

        undoKey(f);
        QVERIFY(!letterTimer(f)->isActive());
        QVERIFY(looks(f) == before);
        QCOMPARE(f.sound.played, heard);
        QCOMPARE(announced(f), QStringLiteral("Desfeito: letra O de Tarvo"));

        press(f, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(!letterTimer(f)->isActive());
        QCOMPARE(f.score(1), QStringLiteral("20"));
        int uncovered = 0;
        for (zw::Cell* cell : f.window().findChildren<zw::Cell*>())
            if (cell->text() == QStringLiteral("O") && cell->textColor() == QColor(Qt::black))
                ++uncovered;
        QCOMPARE(uncovered, 4);
        letCuesPlay();
        QCOMPARE(f.sound.played, heard);
    }

    // In a bet box with typing of its own, Ctrl+Z takes the typing back first; once the box has
    // none left, it takes back the contest's last step.
    void undoInABetBox() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(ids::IntroArtwork);
        openBets(f);
        f.type(ids::bet(2), "40");
        f.click(ids::betAdd(2));
        QCOMPARE(f.score(2), QStringLiteral("40"));
        auto* box = f.widget<zw::LineEdit>(ids::bet(2));
        f.type(ids::bet(2), "15");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(box->text() != QStringLiteral("15"), qPrintable(box->text()));
        QCOMPARE(f.score(2), QStringLiteral("40"));
        for (int typing = 0; box->isUndoAvailable() && typing < 10; ++typing)
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        const QString typed = box->text();
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.score(2), QStringLiteral("0"));
        QCOMPARE(box->text(), typed);
        // Ctrl+Y gives the box's own undone typing back first, then the bet.
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.score(2), QStringLiteral("0"));
        for (int typing = 0; box->isRedoAvailable() && typing < 10; ++typing)
            QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("15"));
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.score(2), QStringLiteral("40"));
    }

    // With nothing done yet, the keys change nothing and tell nothing.
    void nothingToUndo() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(ids::IntroArtwork);
        const Looks menu = looks(f);
        undoKey(f);
        press(f, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(looks(f) == menu);
        QCOMPARE(announced(f), QString());
    }
};

QTEST_MAIN(TestHostUndo)
#include "test_host_undo.moc"
