// The host's undo and redo through the window: Ctrl+Z puts back what the window showed before
// the step, on the page where it was taken, silently; Ctrl+Shift+Z and Ctrl+Y show it done
// again; a screen reader is told what was undone or redone.
#include "app/main_window.h"
#include "pages/puzzle_page.h"
#include "support/fixture.h"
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
    return {f.page(), f.find(QStringLiteral("aapanel"))->grab().toImage()};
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
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(f.find(QStringLiteral("anuncio")));
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

zw::Timer* letterTimer(Fixture& f) {
    return f.window().findChild<zw::Timer*>(QStringLiteral("letrastimer"));
}

// The scan's ticks, one after another until its last cell.
void scanToTheEnd(Fixture& f) {
    auto* page = f.window().findChild<PuzzlePage*>();
    for (int tick = 0; letterTimer(f)->isActive() && tick < 100; ++tick)
        page->scanStep();
}

void openBets(Fixture& f) {
    f.click(QStringLiteral("Label13"));
    QTabBar* tabs = f.widget<QTabWidget>(QStringLiteral("finalbook"))->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    f.doubleClick(QStringLiteral("Image18"));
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

        const auto row = [](const char* name, HostAction setUp, HostAction step, const char* told) {
            QTest::newRow(name) << setUp << step << QString::fromUtf8(told);
        };
        const HostAction tarvoOnQuestionOne = [](Fixture& f) {
            clicks(f, {"Label6", "f1t1b1", "Image1"});
        };
        row(
            "wrong answer", tarvoOnQuestionOne, [](Fixture& f) { f.click("Acap"); },
            "resposta A de Tarvo");
        row(
            "right answer", tarvoOnQuestionOne, [](Fixture& f) { f.click("Bcap"); },
            "resposta B de Tarvo");
        row(
            "right answer clicked again",
            [](Fixture& f) {
                clicks(f, {"Label6", "f1t1b1", "Image1", "Bcap"});
            },
            [](Fixture& f) { f.click("Bcap"); }, "resposta B de Tarvo");
        row(
            "tile chosen by mistake", [](Fixture& f) { f.click("Label6"); },
            [](Fixture& f) { f.click("f1t3b2"); }, "pergunta HFBR 20");
        row(
            "team chosen",
            [](Fixture& f) {
                clicks(f, {"Label6", "f1t1b1", "Image1"});
            },
            [](Fixture& f) { f.click("Image2"); }, "escolha de Quenda");
        row(
            "steal",
            [](Fixture& f) {
                clicks(f, {"Label7", "f2t1b1", "Acap"});
            },
            [](Fixture& f) { f.click("Image3"); }, "pontos tomados por Melko");
        row(
            "letter scan",
            [](Fixture& f) {
                clicks(f, {"Label9", "Image2"});
                f.type("essatem", "O");
            },
            [](Fixture& f) {
                f.click("Button2");
                scanToTheEnd(f);
            },
            "letra O de Quenda");
        row(
            "puzzle solved",
            [](Fixture& f) {
                clicks(f, {"Label9", "Image4"});
            },
            [](Fixture& f) { f.click("perg3pcap"); }, "enigma resolvido por Oxbrin");
        row(
            "quote revealed",
            [](Fixture& f) {
                clicks(f, {"Label8", "tobcap"});
            },
            [](Fixture& f) { f.click("Label16"); }, "autor mostrado");
        row(
            "solution revealed",
            [](Fixture& f) {
                f.click("Label13");
                QTabBar* tabs = f.widget<QTabWidget>("finalbook")->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            },
            [](Fixture& f) { f.doubleClick("Image18"); }, "solução mostrada");
        row(
            "bet",
            [](Fixture& f) {
                openBets(f);
                f.type("bet3", "50");
            },
            [](Fixture& f) { f.click("bf3c"); }, "aposta somada a Melko");
        row(
            "score editor's OK",
            [](Fixture& f) {
                clicks(f, {"Label6", "f1t1b1", "Image1"});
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
        f.click(QStringLiteral("Image16"));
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
        clicks(f, {"Image16", "Label6", "f1t1b1", "Image1"});
        const Looks judging = looks(f);
        f.click("Bcap");
        clicks(f, {"Label18", "Label21", "Label8"});
        QCOMPARE(f.page(), QStringLiteral("fase3"));
        undoKey(f);
        QVERIFY(looks(f) == judging);
        QCOMPARE(f.score(1), QStringLiteral("0"));
        // The page is the host's again: the answer still judges.
        f.click("Bcap");
        QCOMPARE(f.score(1), QStringLiteral("10"));
    }

    // Undo during a running scan stops it and takes back the whole guess, unheard; redo gives the
    // whole guess, every letter found.
    void undoDuringAScan() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        clicks(f, {"Image16", "Label9", "Image1"});
        f.type("essatem", "O"); // REFORÇO, EXTINÇÃO, PUNIÇÃO: four O
        const Looks before = looks(f);
        f.click("Button2");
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
        f.click(QStringLiteral("Image16"));
        openBets(f);
        f.type("bet2", "40");
        f.click("bf2c");
        QCOMPARE(f.score(2), QStringLiteral("40"));
        auto* box = f.widget<zw::LineEdit>("bet2");
        f.type("bet2", "15");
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
        f.click(QStringLiteral("Image16"));
        const Looks menu = looks(f);
        undoKey(f);
        press(f, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(looks(f) == menu);
        QCOMPARE(announced(f), QString());
    }
};

QTEST_MAIN(TestHostUndo)
#include "test_host_undo.moc"
