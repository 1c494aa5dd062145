#include "app/main_window.h"
#include "contest/cues.h"
#include "contest/scores.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "views/score_editor.h"
#include "widgets/buttons.h"
#include "widgets/edit_box.h"
#include "widgets/failure_report.h"
#include "widgets/label.h"
#include "widgets/shape.h"
#include "widgets/timer.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

const QColor red(0xFF, 0, 0);
const QColor white(0xFF, 0xFF, 0xFF);

void setScore(Fixture& f, int slot, const QString& text) {
    f.window().scores().setText(slot, text);
}

// Opens a steal as the host does: a wrong answer to the first phase II challenge (its key is 2),
// worth 30 points. The wrong cue is played and forgotten.
void openSteal(Fixture& f) {
    f.click(ids::IntroArtwork);
    f.click(ids::menuPhase(2));
    f.click(ids::tile(2, 1, 1));
    f.click(ids::answer(0));
    QVERIFY(f.window().questions().stealOpen());
    f.window().cues().tick();
    f.sound.played.clear();
}

} // namespace

class TestScoreboard : public QObject {
    Q_OBJECT
private slots:

    // Points added to a caption as the host typed it in the score editor.
    void addPointsToAnEditedScore_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("failure");
        // The score rule itself is the model's: here, the panel showing it and the failure told.
        QTest::newRow("plain") << "0" << qint64(30) << "30"
                               << "";
        QTest::newRow("letters") << "abc" << qint64(5) << "abc"
                                 << "'abc' is not a valid integer value";
    }
    void addPointsToAnEditedScore() {
        QFETCH(QString, caption);
        QFETCH(qint64, amount);
        QFETCH(QString, shown);
        QFETCH(QString, failure);
        Fixture f;
        f.writeSampleBanks();
        f.start();
        setScore(f, 2, caption);
        zw::runGuarded([&] { f.window().scores().add(2, amount); });
        QCOMPARE(f.score(2), shown);
        QCOMPARE(f.failures, failure.isEmpty() ? QStringList() : QStringList{failure});
    }

    void scorePanelLooks() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        for (int slot = 1; slot <= Scores::Teams; ++slot) {
            const int left = 30 + 192 * (slot - 1);
            QCOMPARE(f.find(ids::teamFrame(slot))->geometry(), QRect(left, 6, 157, 93));
            QCOMPARE(f.find(ids::teamPicture(slot))->geometry(), QRect(left + 2, 8, 153, 89));
            auto* score = f.widget<zw::Label>(ids::score(slot));
            QCOMPARE(score->geometry(), QRect(left + 2, 96, 153, 51));
            QCOMPARE(score->text(), QStringLiteral("0"));
            QCOMPARE(score->font().pixelSize(), 37);
            // The frame's border shows around the team picture, white while idle.
            QCOMPARE(f.pixel(ids::ScorePanel, left, 50), white);
        }
        QCOMPARE(f.find(ids::EditScores)->geometry(), QRect(5, 101, 49, 49));
        QCOMPARE(f.find(ids::Presentation)->geometry(), QRect(736, 104, 49, 49));
    }

    void selectingATeam() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(ids::teamPicture(3));
        QCOMPARE(f.window().scores().selected(), 3);
        QCOMPARE(f.pixel(ids::ScorePanel, 30 + 192 * 2, 50), red);
        f.click(ids::teamPicture(3));
        f.click(ids::teamPicture(1));
        QCOMPARE(f.pixel(ids::ScorePanel, 30, 50), red);
        QCOMPARE(f.pixel(ids::ScorePanel, 30 + 192 * 2, 50), white);
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            QCOMPARE(f.score(slot), QStringLiteral("0"));
        QTest::qWait(50);
        QVERIFY(f.sound.played.isEmpty());
    }

    // With a steal open only the first team picture clicked takes the points.
    void stealIsPaidOnce() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        openSteal(f);
        f.click(ids::teamPicture(3));
        f.click(ids::teamPicture(4));
        QCOMPARE(f.score(3), QStringLiteral("30"));
        QCOMPARE(f.score(4), QStringLiteral("0"));
        QVERIFY(!f.window().questions().stealOpen());
        QCOMPARE(f.window().scores().selected(), 4);
        QTRY_COMPARE(f.sound.played, QStringList{QStringLiteral("acerto.wav")});
    }

    // A steal on a score that is not an integer: selected, but no points, no cue, still open.
    void stealOnAnInvalidScore() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        openSteal(f);
        setScore(f, 2, QStringLiteral("abc"));
        f.click(ids::teamPicture(2));
        QCOMPARE(f.failures, QStringList{QStringLiteral("'abc' is not a valid integer value")});
        QCOMPARE(f.score(2), QStringLiteral("abc"));
        QCOMPARE(f.window().scores().selected(), 2);
        QCOMPARE(f.pixel(ids::ScorePanel, 30 + 192, 50), red);
        QVERIFY(f.window().questions().stealOpen());
        QTest::qWait(50);
        QVERIFY(f.sound.played.isEmpty());
    }

    void playCueUsesTheProgramFolder() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        RecordingSound recorder(f.window().folder());
        Cues cues(recorder);
        cues.play(Cue::Letter);
        QCOMPARE(recorder.paths, QStringList{f.folder() + QStringLiteral("letra.wav")});
    }
};

class TestScoreEditor : public QObject {
    Q_OBJECT
private slots:
    void looks() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        ScoreEditor& editor = f.editor();
        QVERIFY(editor.isHidden());
        QCOMPARE(editor.windowTitle(), QStringLiteral("Placar"));
        QCOMPARE(editor.size(), QSize(150, 202));
        QCOMPARE(editor.font().pixelSize(), 19);
        for (int slot = 1; slot <= Scores::Teams; ++slot) {
            auto* box = f.widget<zw::LineEdit>(ids::scoreBox(slot), true);
            QCOMPARE(box->geometry(), QRect(16, 16 + 32 * (slot - 1), 121, 35));
            QCOMPARE(box->text(), QStringLiteral("0000"));
        }
        QCOMPARE(f.find(ids::ScoreEditorOk, true)->geometry(), QRect(16, 152, 121, 41));
        QCOMPARE(editor.palette().color(QPalette::Window), QColor(Qt::black));
        // Tab order s1, s2, s3, s4, OK.
        const auto box = [&](const char* name) { return f.find(QString::fromLatin1(name), true); };
        QCOMPARE(box("s1")->nextInFocusChain(), box("s2"));
        QCOMPARE(box("s3")->nextInFocusChain(), box("s4"));
        QCOMPARE(box("s4")->nextInFocusChain(), box("Button1"));
    }

    void editAndWriteBack() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        setScore(f, 1, QStringLiteral("40"));
        f.click(ids::EditScores);
        ScoreEditor& editor = f.editor();
        QVERIFY(editor.isVisible());
        QVERIFY(!editor.isModal());
        QCOMPARE(f.widget<zw::LineEdit>(ids::scoreBox(1), true)->text(), QStringLiteral("40"));
        f.type(QStringLiteral("s2"), QStringLiteral("abc"), true);
        f.type(QStringLiteral("s3"), QString(), true);
        f.type(QStringLiteral("s4"), QStringLiteral(" 12"), true);
        f.click(ids::ScoreEditorOk, true);
        QVERIFY(editor.isHidden());
        QCOMPARE(f.score(1), QStringLiteral("40"));
        QCOMPARE(f.score(2), QStringLiteral("abc"));
        QCOMPARE(f.score(3), QString());
        // What the host typed counts at the next change of that score.
        f.window().scores().add(4, 1);
        QCOMPARE(f.score(4), QStringLiteral("13"));
        zw::runGuarded([&] { f.window().scores().add(2, 5); });
        QCOMPARE(f.failures, QStringList{QStringLiteral("'abc' is not a valid integer value")});
        QCOMPARE(f.score(2), QStringLiteral("abc"));
    }

    // OK writes back what the editor shows, even when a score changed behind it.
    void staleValuesAreWrittenBack() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        openSteal(f);
        f.click(ids::EditScores);
        f.click(ids::teamPicture(3)); // the main window stays usable
        QCOMPARE(f.score(3), QStringLiteral("30"));
        f.click(ids::ScoreEditorOk, true);
        QCOMPARE(f.score(3), QStringLiteral("0"));
    }

    void closingHidesWithoutCopying() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(ids::EditScores);
        f.type(QStringLiteral("s1"), QStringLiteral("99"), true);
        QVERIFY(f.editor().close());
        QVERIFY(f.editor().isHidden());
        QCOMPARE(f.score(1), QStringLiteral("0"));
        QCOMPARE(f.widget<zw::LineEdit>(ids::scoreBox(1), true)->text(), QStringLiteral("99"));
        // Opening again copies the scores in afresh, and stays where the host left it.
        f.editor().move(f.editor().pos() + QPoint(37, 21));
        const QPoint left = f.editor().pos();
        f.click(ids::EditScores);
        QCOMPARE(f.widget<zw::LineEdit>(ids::scoreBox(1), true)->text(), QStringLiteral("0"));
        QCOMPARE(f.editor().pos(), left);
        // Opening while open only brings it forward after the copy.
        setScore(f, 1, QStringLiteral("7"));
        f.click(ids::EditScores);
        QCOMPARE(f.widget<zw::LineEdit>(ids::scoreBox(1), true)->text(), QStringLiteral("7"));
        QVERIFY(f.editor().isVisible());
    }

    // A change of focus in the editor is told to the input method and the accessibility bridge
    // once, however often the editor was opened. Qt 6.4.2 connects a window's focus changes to
    // the application when it is activated and keeps that connection when the window is hidden,
    // so a plain dialog opened three times tells every change three times; the editor takes
    // Qt's leftover away when it is shown again. When the plain dialog tells it once, Qt mends
    // this itself and the editor's showEvent can go; when the editor tells it more than once,
    // Qt renamed the slot that showEvent disconnects.
    void focusChangesToldOnce() {
        QVERIFY2(qApp->metaObject()->indexOfSlot("_q_updateFocusObject(QObject*)") >= 0,
                 "Qt no longer has the slot that ScoreEditor::showEvent disconnects");
        Fixture f;
        f.writeSampleBanks();
        f.start();
        const auto told = [](QWidget* from, QWidget* to) {
            from->setFocus();
            QSignalSpy spy(qApp, &QGuiApplication::focusObjectChanged);
            to->setFocus();
            return spy.count();
        };
        QDialog plain;
        auto* first = new QLineEdit(&plain);
        auto* second = new QLineEdit(&plain);
        for (int opening = 1; opening <= 3; ++opening) {
            f.click(ids::EditScores);
            QTRY_COMPARE(QGuiApplication::focusWindow(), f.editor().windowHandle());
            QCOMPARE(told(f.find(ids::scoreBox(1), true), f.find(ids::scoreBox(2), true)), 1);
            QVERIFY(f.editor().close());
            plain.show();
            plain.activateWindow();
            QTRY_COMPARE(QGuiApplication::focusWindow(), plain.windowHandle());
            QVERIFY2(told(first, second) == opening,
                     "Qt takes its connection away on hide now: ScoreEditor::showEvent can go");
            plain.close();
        }
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int status = 0;
    {
        TestScoreboard scoreboard;
        status |= QTest::qExec(&scoreboard, argc, argv);
    }
    {
        TestScoreEditor editor;
        status |= QTest::qExec(&editor, argc, argv);
    }
    return status;
}

#include "test_scoreboard.moc"
