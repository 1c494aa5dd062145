/*
 * Drives the contest's main window and its score editor as the host would, by clicking and typing
 * into widgets found by object name, and compares the scores, failures, sounds and pixels that
 * result. A test builds its own Fixture, writes the sample banks, starts the window and then acts
 * on it. Failures raised by a handler gather in the fixture's list, and the sounds asked for
 * gather by file name, so both can be checked afterwards. The two test classes share one
 * application and run one after the other, each adding to the exit status.
 */
#include "app/main_window.h"
#include "app/score_editor.h"
#include "contest/cues.h"
#include "contest/integer_text.h"
#include "contest/scores.h"
#include "support/fixture.h"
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

// The frame of a selected team is red and that of the others white; the tests read one pixel of
// the frame to tell which.
const QColor red(0xFF, 0, 0);
const QColor white(0xFF, 0xFF, 0xFF);

// Sets the caption directly, without going through the score editor, so a test can start from any
// text, including text that is no integer.
void setScore(Fixture& f, int slot, const QString& text) {
    f.window().scores().setText(slot, text);
}

// Opens a steal as the host does: a wrong answer to the first phase II challenge (its key is 2),
// worth 30 points. The wrong cue is played and forgotten.
void openSteal(Fixture& f) {
    // The order matters: the challenge has to be on show before a wrong choice can be made, and
    // the last click confirms that choice and so opens the steal.
    f.click(QStringLiteral("Image16"));
    f.click(QStringLiteral("Label7"));
    f.click(QStringLiteral("f2t1b1"));
    f.click(QStringLiteral("Acap"));
    QVERIFY(f.window().questions().stealOpen());
    // Ticking by hand plays the pending cue now and stops its timer. Clearing the list without
    // this would let the wrong cue arrive later, in the middle of the caller's test.
    f.window().cues().tick();
    f.sound.played.clear();
}

} // namespace

// Checks the score panel, the integer rules behind it, the payment of a steal and the cues, seen
// from the main window.
class TestScoreboard : public QObject {
    Q_OBJECT
private slots:
    // Spells out the accepted text: leading spaces, then either a decimal number with an optional
    // sign or an unsigned hex number after $, x or 0x. Trailing spaces, tabs and a lone prefix or
    // sign are refused. In the rows marked false the value is only a filler that the test doesn't
    // compare.
    void integerText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << "0" << true << 0;
        QTest::newRow("12") << "12" << true << 12;
        QTest::newRow("leading space") << " 12" << true << 12;
        QTest::newRow("trailing space") << "12 " << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("plus") << "+5" << true << 5;
        QTest::newRow("minus") << "-5" << true << -5;
        QTest::newRow("leading zeros") << "007" << true << 7;
        QTest::newRow("highest") << "2147483647" << true << 2147483647;
        QTest::newRow("beyond the highest") << "2147483648" << false << 0;
        // Written as a subtraction because C++ reads -2147483648 as a minus applied to 2147483648,
        // which doesn't fit a 32-bit int. The type must be int, as the column was declared so.
        QTest::newRow("lowest") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("below the lowest") << "-2147483649" << false << 0;
        QTest::newRow("dollar hex") << "$10" << true << 16;
        QTest::newRow("x hex") << "x1F" << true << 31;
        QTest::newRow("X hex") << "X1f" << true << 31;
        QTest::newRow("0x hex") << "0x10" << true << 16;
        QTest::newRow("0X hex") << "0X10" << true << 16;
        // Hex digits give the bits of a 32-bit number, so eight Fs are -1 and not 4294967295. The
        // nine-digit row below needs a 33rd bit and is refused.
        QTest::newRow("hex wraps") << "$FFFFFFFF" << true << -1;
        QTest::newRow("hex highest") << "$7FFFFFFF" << true << 2147483647;
        QTest::newRow("nine hex digits") << "$100000000" << false << 0;
        QTest::newRow("dollar alone") << "$" << false << 0;
        QTest::newRow("0x alone") << "0x" << false << 0;
        QTest::newRow("not a hex digit") << "$G" << false << 0;
        QTest::newRow("sign before hex") << "-$10" << false << 0;
        QTest::newRow("sign alone") << "+" << false << 0;
        QTest::newRow("space after sign") << "- 5" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("two numbers") << "1 2" << false << 0;
        QTest::newRow("tab") << "\t12" << false << 0;
        QTest::newRow("spaced hex") << "  $a" << true << 10;
        // Twenty characters, but the value is 12: the range limit applies to the number, not to
        // the length of the text.
        QTest::newRow("many leading zeros") << "00000000000000000012" << true << 12;
        // Unicode counts this character as a digit, so a parser built on a general digit test
        // would let it through; only the ASCII digits count here.
        QTest::newRow("full-width digit") << QString::fromUtf8("１") << false << 0;
    }
    void integerText() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const std::optional<qint32> parsed = parseIntegerText(text);
        QCOMPARE(parsed.has_value(), valid);
        // An empty optional must not be dereferenced, so the value is compared only where a number
        // is expected.
        if (valid)
            QCOMPARE(*parsed, value);
    }

    // Points added to a caption as the host typed it in the score editor.
    void addPointsToAnEditedScore_data() {
        // Each row gives the caption before, the points added, the caption after and the failure
        // expected, where an empty text means none. In the failing rows the caption after equals
        // the caption before: a failed addition leaves the score as it was, down to a trailing
        // space.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("failure");
        QTest::newRow("plain") << "0" << qint64(30) << "30"
                               << "";
        QTest::newRow("negative result") << "15" << qint64(-20) << "-5"
                                         << "";
        QTest::newRow("from negative") << "-5" << qint64(10) << "5"
                                       << "";
        QTest::newRow("leading space") << " 12" << qint64(1) << "13"
                                       << "";
        QTest::newRow("hex") << "$10" << qint64(0) << "16"
                             << "";
        QTest::newRow("leading zeros") << "007" << qint64(3) << "10"
                                       << "";
        QTest::newRow("trailing space") << "12 " << qint64(1) << "12 "
                                        << "'12 ' is not a valid integer value";
        QTest::newRow("letters") << "abc" << qint64(5) << "abc"
                                 << "'abc' is not a valid integer value";
        QTest::newRow("empty") << "" << qint64(5) << ""
                               << "'' is not a valid integer value";
        // The caption itself is one above the highest 32-bit integer, so it fails as text, before
        // any sum is made; the range message is for captions that do parse.
        QTest::newRow("edited beyond 32 bits") << "2147483648" << qint64(1) << "2147483648"
                                               << "'2147483648' is not a valid integer value";
        // The sum would be 2147483700, which is 53 above the highest score. Adding 47, as in the
        // last row, lands exactly on 2147483647 and is allowed.
        QTest::newRow("beyond the top") << "2147483600" << qint64(100) << "2147483600"
                                        << "Score 2147483600 plus 100 is out of range";
        QTest::newRow("below the bottom") << "-2147483648" << qint64(-1) << "-2147483648"
                                          << "Score -2147483648 plus -1 is out of range";
        QTest::newRow("up to the top") << "2147483600" << qint64(47) << "2147483647"
                                       << "";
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
        // The guard turns a failure thrown by the addition into an entry in the fixture's list, so
        // the test runs on and can check the caption too.
        runGuarded([&] { f.window().scores().add(2, amount); });
        QCOMPARE(f.score(2), shown);
        // No failure expected means an empty list, not a list holding one empty text.
        QCOMPARE(f.failures, failure.isEmpty() ? QStringList() : QStringList{failure});
    }

    void scorePanelLooks() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        for (int slot = 1; slot <= 4; ++slot) {
            // The panels stand 192 pixels apart, so their left edges are at 30, 222, 414 and 606.
            const int left = 30 + 192 * (slot - 1);
            QCOMPARE(f.find(QStringLiteral("thl%1").arg(slot))->geometry(),
                     QRect(left, 6, 157, 93));
            // The picture is inset by 2 pixels on every side of the 157 x 93 frame, which leaves
            // the border that the pixel check below reads.
            QCOMPARE(f.find(QStringLiteral("Image%1").arg(slot))->geometry(),
                     QRect(left + 2, 8, 153, 89));
            auto* score = f.widget<Label>(QStringLiteral("score%1").arg(slot));
            QCOMPARE(score->geometry(), QRect(left + 2, 96, 153, 51));
            QCOMPARE(score->caption(), QStringLiteral("0"));
            QCOMPARE(score->font().pixelSize(), 37);
            // The frame's border shows around the team picture, white while idle.
            QCOMPARE(f.pixel(QStringLiteral("scorepanel"), left, 50), white);
        }
        QCOMPARE(f.find(QStringLiteral("Image17"))->geometry(), QRect(5, 101, 49, 49));
        QCOMPARE(f.find(QStringLiteral("Image5"))->geometry(), QRect(736, 104, 49, 49));
    }

    void selectingATeam() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(QStringLiteral("Image3"));
        QCOMPARE(f.window().scores().selected(), 3);
        // The left edge of the third panel, 30 + 192 * 2 = 414, lies on its border and not on the
        // picture.
        QCOMPARE(f.pixel(QStringLiteral("scorepanel"), 30 + 192 * 2, 50), red);
        // A second click on the selected team comes first, so that moving to another team is also
        // checked after a repeated click.
        f.click(QStringLiteral("Image3"));
        f.click(QStringLiteral("Image1"));
        QCOMPARE(f.pixel(QStringLiteral("scorepanel"), 30, 50), red);
        QCOMPARE(f.pixel(QStringLiteral("scorepanel"), 30 + 192 * 2, 50), white);
        for (int slot = 1; slot <= 4; ++slot)
            QCOMPARE(f.score(slot), QStringLiteral("0"));
        // Cues are played from a timer, so the event loop has to run for a while before an empty
        // list shows that selecting a team asks for no sound.
        QTest::qWait(50);
        QVERIFY(f.sound.played.isEmpty());
    }

    // With a steal open only the first team picture clicked takes the points.
    void stealIsPaidOnce() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        openSteal(f);
        f.click(QStringLiteral("Image3"));
        // The steal was closed by the click before, so this one only moves the selection to team
        // 4.
        f.click(QStringLiteral("Image4"));
        QCOMPARE(f.score(3), QStringLiteral("30"));
        QCOMPARE(f.score(4), QStringLiteral("0"));
        QVERIFY(!f.window().questions().stealOpen());
        QCOMPARE(f.window().scores().selected(), 4);
        // The click only requests the cue; the sound follows when the timer ticks, hence the
        // retrying comparison.
        QTRY_COMPARE(f.sound.played, QStringList{QStringLiteral("acerto.wav")});
    }

    // A steal on a score that is not an integer: selected, but no points, no cue, still open.
    void stealOnAnInvalidScore() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        openSteal(f);
        // Set after the steal is open and before the click, so that the payment is what meets the
        // bad text.
        setScore(f, 2, QStringLiteral("abc"));
        f.click(QStringLiteral("Image2"));
        QCOMPARE(f.failures, QStringList{QStringLiteral("'abc' is not a valid integer value")});
        QCOMPARE(f.score(2), QStringLiteral("abc"));
        QCOMPARE(f.window().scores().selected(), 2);
        QCOMPARE(f.pixel(QStringLiteral("scorepanel"), 30 + 192, 50), red);
        // The selection has already moved, but the addition fails before the steal is closed, so
        // the points can still be given.
        QVERIFY(f.window().questions().stealOpen());
        QTest::qWait(50);
        QVERIFY(f.sound.played.isEmpty());
    }

    // Ticks by hand without letting the event loop run, so the real timer can't fire in between.
    // The second request replaces the first, and one tick plays only that one.
    void soundTimer() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        Cues& cues = f.window().cues();
        QVERIFY(!cues.timerRunning());
        cues.request(Cue::Wrong);
        cues.request(Cue::Right);
        QVERIFY(cues.timerRunning());
        cues.tick();
        QVERIFY(!cues.timerRunning());
        QCOMPARE(f.sound.played, QStringList{QStringLiteral("acerto.wav")});
        // Playing a cue doesn't clear it: it stays pending, which is why the further tick below
        // plays it again.
        QCOMPARE(cues.pending(), std::optional<Cue>(Cue::Right));
        // A tick with no new request plays the pending cue again; the timer stays off after it.
        cues.tick();
        QCOMPARE(f.sound.played.size(), 2);
    }

    // The real timer: two requests within its interval make one sound, the later one's.
    void soundTimerRuns() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.window().cues().request(Cue::Right);
        f.window().cues().request(Cue::Wrong);
        QTRY_COMPARE(f.sound.played, QStringList{QStringLiteral("erro.wav")});
        // Leaves time for a second sound to turn up, which the retrying comparison above would not
        // notice, as it stops at the first match.
        QTest::qWait(60);
        QCOMPARE(f.sound.played, QStringList{QStringLiteral("erro.wav")});
        QVERIFY(!f.window().cues().timerRunning());
    }

    void playCueUsesTheProgramFolder() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        // Keeps the whole path it is given, where the fixture's recorder is compared by bare file
        // name; the folder is the point of this test.
        struct PathRecorder : SoundOutput {
            QStringList paths;
            void play(const QString& path) override { paths << path; }
        } recorder;
        Cues cues(recorder, f.window().folder());
        cues.play(Cue::Letter);
        // Folder and file name are joined with no separator between them, so the folder has to end
        // with one.
        QCOMPARE(recorder.paths, QStringList{f.folder() + QStringLiteral("letra.wav")});
    }
};

// Checks the score editor: its looks, when scores are copied in and out, and how it handles focus.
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
        for (int slot = 1; slot <= 4; ++slot) {
            // The last argument makes the fixture look in the editor instead of the main window.
            // The boxes have their tops at 16, 48, 80 and 112.
            auto* box = f.widget<EditBox>(QStringLiteral("s%1").arg(slot), true);
            QCOMPARE(box->geometry(), QRect(16, 16 + 32 * (slot - 1), 121, 35));
            // This text is there only until the editor is first opened, when the scores replace
            // it.
            QCOMPARE(box->text(), QStringLiteral("0000"));
        }
        QCOMPARE(f.find(QStringLiteral("Button1"), true)->geometry(), QRect(16, 152, 121, 41));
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
        f.click(QStringLiteral("Image17"));
        ScoreEditor& editor = f.editor();
        QVERIFY(editor.isVisible());
        QVERIFY(!editor.isModal());
        QCOMPARE(f.widget<EditBox>(QStringLiteral("s1"), true)->text(), QStringLiteral("40"));
        // The editor accepts any text. OK copies it to the scores unparsed, so the bad text raises
        // no failure until points are added to that score.
        f.type(QStringLiteral("s2"), QStringLiteral("abc"), true);
        f.type(QStringLiteral("s3"), QString(), true);
        f.type(QStringLiteral("s4"), QStringLiteral(" 12"), true);
        f.click(QStringLiteral("Button1"), true);
        QVERIFY(editor.isHidden());
        QCOMPARE(f.score(1), QStringLiteral("40"));
        QCOMPARE(f.score(2), QStringLiteral("abc"));
        QCOMPARE(f.score(3), QString());
        // What the host typed counts at the next change of that score.
        f.window().scores().add(4, 1);
        // The leading space is accepted, so 12 + 1 gives 13 and the caption is rewritten without
        // it.
        QCOMPARE(f.score(4), QStringLiteral("13"));
        runGuarded([&] { f.window().scores().add(2, 5); });
        QCOMPARE(f.failures, QStringList{QStringLiteral("'abc' is not a valid integer value")});
        QCOMPARE(f.score(2), QStringLiteral("abc"));
    }

    // OK writes back what the editor shows, even when a score changed behind it.
    void staleValuesAreWrittenBack() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        openSteal(f);
        // The editor takes its copy now, while score 3 is still 0. The steal then pays 30 in the
        // main window, and OK puts the old 0 back over it.
        f.click(QStringLiteral("Image17"));
        f.click(QStringLiteral("Image3")); // the main window stays usable
        QCOMPARE(f.score(3), QStringLiteral("30"));
        f.click(QStringLiteral("Button1"), true);
        QCOMPARE(f.score(3), QStringLiteral("0"));
    }

    void closingHidesWithoutCopying() {
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.click(QStringLiteral("Image17"));
        f.type(QStringLiteral("s1"), QStringLiteral("99"), true);
        QVERIFY(f.editor().close());
        QVERIFY(f.editor().isHidden());
        QCOMPARE(f.score(1), QStringLiteral("0"));
        // Closing leaves the typed text in the box; it is the next opening that overwrites it.
        QCOMPARE(f.widget<EditBox>(QStringLiteral("s1"), true)->text(), QStringLiteral("99"));
        // Opening again copies the scores in afresh, and stays where the host left it.
        f.editor().move(f.editor().pos() + QPoint(37, 21));
        // Taken after the move, so that a dialog placed afresh at each opening would be caught by
        // the comparison below.
        const QPoint left = f.editor().pos();
        f.click(QStringLiteral("Image17"));
        QCOMPARE(f.widget<EditBox>(QStringLiteral("s1"), true)->text(), QStringLiteral("0"));
        QCOMPARE(f.editor().pos(), left);
        // Opening while open only brings it forward after the copy.
        setScore(f, 1, QStringLiteral("7"));
        f.click(QStringLiteral("Image17"));
        QCOMPARE(f.widget<EditBox>(QStringLiteral("s1"), true)->text(), QStringLiteral("7"));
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
        // Checked first, so that a renamed slot is reported by its cause and not as a puzzling
        // count further down.
        QVERIFY2(qApp->metaObject()->indexOfSlot("_q_updateFocusObject(QObject*)") >= 0,
                 "Qt no longer has the slot that ScoreEditor::showEvent disconnects");
        Fixture f;
        f.writeSampleBanks();
        f.start();
        // Counts how often one focus change is announced. The first widget gets the focus before
        // the spy exists, so only the move to the second is counted.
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
            f.click(QStringLiteral("Image17"));
            // Activating a window is asynchronous, and its focus changes are announced only once
            // it is the focus window, so the test waits for that before counting.
            QTRY_COMPARE(QGuiApplication::focusWindow(), f.editor().windowHandle());
            QCOMPARE(told(f.find(QStringLiteral("s1"), true), f.find(QStringLiteral("s2"), true)),
                     1);
            QVERIFY(f.editor().close());
            plain.show();
            plain.activateWindow();
            QTRY_COMPARE(QGuiApplication::focusWindow(), plain.windowHandle());
            // The plain dialog is the control: one more connection stays behind at each opening,
            // so the count is 1, then 2, then 3, while the editor's stays at 1.
            QVERIFY2(told(first, second) == opening,
                     "Qt takes its connection away on hide now: ScoreEditor::showEvent can go");
            plain.close();
        }
    }
};

// Written out because two test classes run in one program. Each object lives in its own block and
// is destroyed before the next class starts.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int status = 0;
    {
        TestScoreboard scoreboard;
        // qExec returns 0 when all tests pass, so combining the results with a bitwise or keeps
        // the status nonzero if either class fails; the status is not a count of failures.
        status |= QTest::qExec(&scoreboard, argc, argv);
    }
    {
        TestScoreEditor editor;
        status |= QTest::qExec(&editor, argc, argv);
    }
    return status;
}

#include "test_scoreboard.moc"
