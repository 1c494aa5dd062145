/*
 * Drives the question page by clicking widgets by name in a freshly started window, then compares
 * what the page shows with expected values. Helpers write question banks with a chosen answer key,
 * open the menu, and boil the window's state down to short strings: one letter per answer
 * background or team frame, and one text per score. The table-driven tests feed click sequences
 * through these helpers and check header, backgrounds, scores, cues and failure messages together.
 * Every test builds its own Fixture, so scores, team choice and played tiles do not carry over
 * from one row to the next.
 */
#include "app/main_window.h"
#include "contest/cues.h"
#include "contest/question_round.h"
#include "contest/scores.h"
#include "pages/ids.h"
#include "pages/inspection_page.h"
#include "support/fixture.h"
#include "widgets/label.h"
#include "widgets/picture.h"
#include "widgets/shape.h"
#include "widgets/timer.h"

#include <QTest>

namespace {

// A question bank in which every text line says which line it is ("linha 55") and every
// key line holds the given key; lastLine > 0 cuts the file after that line.
QStringList questionBank(const QString& key, int lastLine = 0) {
    // The title takes index 0, so from here on a line's index equals its number and k can be used
    // directly in the expected texts.
    QStringList lines{QStringLiteral("banco de teste")};
    for (int k = 1; k <= 96; ++k)
        lines << (k % 6 == 0 ? key : QStringLiteral("linha %1").arg(k));
    if (lastLine > 0)
        lines = lines.mid(0, lastLine + 1);
    return lines;
}

// Starts the program on the two question banks and opens the menu.
void startOnTheMenu(Fixture& f, const QString& key, int lastLine = 0) {
    // The two question banks are written after the sample set and before the start, so the program
    // runs with these and with the sample version of the rest.
    f.writeSampleBanks();
    f.writeBank(1, questionBank(key, lastLine));
    f.writeBank(2, questionBank(key, lastLine));
    f.start();
    f.click(ids::IntroArtwork);
}

// Clicks as the host does; a requested cue is played as the sound timer's tick would.
void play(Fixture& f, const QStringList& clicks) {
    // Ticking by hand after each click makes the cues arrive in click order without waiting for
    // real time. A click that requests no cue leaves the timer stopped, and then nothing is
    // ticked.
    for (const QString& name : clicks) {
        f.click(name);
        if (f.window().cues().timerRunning())
            f.window().cues().tick();
    }
}

// What the four answer backgrounds show: N neutral, G grey, Y yellow, ? anything else.
QString backgrounds(const Fixture& f) {
    // The inspection page holds the pictures the answers are drawn from.
    const auto stock = [&](const char* name) {
        // A cache key is shared by copies of one picture, so equal keys mean that the answer shows
        // that very stock picture. The comparison needs no pixels, but an identical image loaded
        // separately would count as "?".
        return f.widget<zw::Picture>(name)->picture().cacheKey();
    };
    QString shown;
    // The letters come in the order A to D, so "NGNN" means that only B is grey.
    for (const char* name : {"botaoa", "botaob", "botaoc", "botaod"}) {
        const qint64 key = stock(name);
        shown += key == stock("bineutro")    ? u'N'
                 : key == stock("bicinza")   ? u'G'
                 : key == stock("biamarelo") ? u'Y'
                                             : u'?';
    }
    return shown;
}

// Scores stay texts here, so that an entry that is no number, such as "abc", can be compared as it
// stands.
QStringList scores(const Fixture& f) {
    return {f.score(1), f.score(2), f.score(3), f.score(4)};
}

// One letter per team in slot order: R for the red frame of the chosen team, W for a white one, ?
// for another colour. "WRWW" means team 2 is chosen.
QString frames(const Fixture& f) {
    QString shown;
    for (int slot = 1; slot <= 4; ++slot) {
        const QColor pen = f.widget<zw::Shape>(ids::teamFrame(slot))->penColor();
        shown += pen == QColor(Qt::red) ? u'R' : pen == QColor(Qt::white) ? u'W' : u'?';
    }
    return shown;
}

const QStringList noScores{"0", "0", "0", "0"};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row, and QFETCH finds a column by its name
// and exact type.
class TestQuestionPage : public QObject {
    Q_OBJECT
private slots:
    void pageLooks_data() {
        // An empty family marks a picture, whose font is not checked; its pixel size of 0 is a
        // filler. The height of 0 beside a width of -1 is likewise unused.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // a width of -1: sized to its text
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::newRow("headcap") << "headcap" << QRect(24, 24, -1, 0) << "Lemondrop" << 19;
        QTest::newRow("Image9") << "Image9" << QRect(24, 64, 416, 313) << "" << 0;
        QTest::newRow("perguntacap") << "perguntacap" << QRect(40, 80, 385, 281) << "Impact" << 32;
        // The backgrounds stand 80 pixels apart, and each caption begins 16 pixels right of and
        // below the corner of its own: botaoc at (456, 224), Ccap at (472, 240).
        QTest::newRow("botaoa") << "botaoa" << QRect(456, 64, 321, 65) << "" << 0;
        QTest::newRow("botaob") << "botaob" << QRect(456, 144, 321, 65) << "" << 0;
        QTest::newRow("botaoc") << "botaoc" << QRect(456, 224, 321, 65) << "" << 0;
        QTest::newRow("botaod") << "botaod" << QRect(456, 304, 321, 65) << "" << 0;
        QTest::newRow("Acap") << "Acap" << QRect(472, 80, -1, 0) << "Impact" << 27;
        QTest::newRow("Bcap") << "Bcap" << QRect(472, 160, -1, 0) << "Impact" << 27;
        QTest::newRow("Ccap") << "Ccap" << QRect(472, 240, -1, 0) << "Impact" << 27;
        QTest::newRow("Dcap") << "Dcap" << QRect(472, 320, -1, 0) << "Impact" << 27;
        QTest::newRow("Label18") << "Label18" << QRect(480, 8, 297, 44) << "Lemondrop" << 32;
    }
    void pageLooks() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        Fixture f;
        startOnTheMenu(f, QStringLiteral("1"));
        f.click(ids::menuPhase(1));
        f.click(ids::tile(1, 1, 1));
        QWidget* w = f.find(name);
        // Positions are relative to the parent, so the expected coordinates hold only if the
        // widget sits directly on the question page.
        QCOMPARE(w->parentWidget()->objectName(), QStringLiteral("pergunta"));
        QCOMPARE(w->pos(), geometry.topLeft());
        // QRect keeps a width of -1 as given, and its top left corner stays valid, so one column
        // can serve both kinds of row.
        if (geometry.width() >= 0)
            QCOMPARE(w->size(), geometry.size());
        else
            QCOMPARE(w->size(), w->sizeHint());
        if (!family.isEmpty()) {
            QCOMPARE(w->font().family(), family);
            QCOMPARE(w->font().pixelSize(), pixels);
            // A caption that filled its own background would hide the picture beneath it.
            QVERIFY(!w->autoFillBackground());
        }
    }

    void questionAndAnswersLook() {
        Fixture f;
        startOnTheMenu(f, QStringLiteral("1"));
        f.click(ids::menuPhase(1));
        f.click(ids::tile(1, 1, 1));
        auto* question = f.widget<zw::Label>(ids::QuestionText);
        QVERIFY(question->wordWrap());
        for (const QString& name : {ids::answer(0), ids::answer(1), ids::answer(2), ids::answer(3)})
            QCOMPARE(f.textColor(name), QColor(Qt::black));
        // The picture has the same size as the Image9 widget in the table above, so the card is
        // shown unscaled.
        QCOMPARE(f.widget<zw::Picture>(ids::QuestionCard)->picture().size(), QSize(416, 313));

        // What lies on top where the host clicks: the texts over their backgrounds, the
        // question over the card.
        QWidget* page = f.find(ids::Question);
        for (const QString& name : {QString(ids::QuestionText), ids::answer(0), ids::answer(1),
                                    ids::answer(2), ids::answer(3)}) {
            // childAt gives the topmost visible child at a point in the page's coordinates.
            // geometry() uses the same coordinates because the captions are direct children, so
            // the centre needs no mapping. A background on top would swallow the host's click,
            // since backgrounds do not judge.
            QWidget* w = f.find(name);
            QCOMPARE(page->childAt(w->geometry().center()), w);
        }
    }

    // A bank that ends at line 60 holds questions 1 to 10; the later ones show empty captions.
    void shortBankShowsEmptyQuestions() {
        Fixture f;
        startOnTheMenu(f, QStringLiteral("3"), 60);
        f.click(ids::menuPhase(1));
        f.click(ids::tile(1, 3, 2));
        QCOMPARE(f.text(ids::QuestionText), QStringLiteral("linha 55"));
        // The title leads back to the board, where the next tile can be clicked.
        f.click(ids::QuestionTitle);
        f.click(ids::tile(1, 3, 3));
        for (const QString& name : {QString(ids::QuestionText), ids::answer(0), ids::answer(1),
                                    ids::answer(2), ids::answer(3)})
            QCOMPARE(f.text(name), QString());
        QCOMPARE(f.page(), ids::Question);
        QVERIFY(f.failures.isEmpty());
    }

    void judging_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<QStringList>("startScores");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("endScores");
        QTest::addColumn<QStringList>("cues");
        QTest::addColumn<QStringList>("failures");

        const QString erro = QStringLiteral("erro.wav");
        const QString acerto = QStringLiteral("acerto.wav");

        QTest::newRow("40 points: wrong, wrong, right for team 2")
            << "1" << 0 << noScores
            << QStringList{"Label6", "f1t1b4", "Image2", "Bcap", "Ccap", "Acap"}
            << "Princípios Básicos - 20 pts"
            << "YGGG" << QStringList{"0", "20", "0", "0"} << QStringList{erro, erro, acerto}
            << QStringList{};
        QTest::newRow("10 points: one wrong answer")
            << "1" << 0 << noScores << QStringList{"Label6", "f1t1b1", "Bcap"}
            << "Princípios Básicos - 5 pts"
            << "NGNN" << noScores << QStringList{erro} << QStringList{};
        // Judging needs no team: the pictures change and the cue plays, but nobody is credited.
        QTest::newRow("right answer with no team selected")
            << "1" << 0 << noScores << QStringList{"Label6", "f1t1b1", "Acap"}
            << "Princípios Básicos - 10 pts"
            << "YGGG" << noScores << QStringList{acerto} << QStringList{};
        // The 10 points already credited stay with team 1; the later wrong answer only halves the
        // header to 5.
        QTest::newRow("key 4: D right, then A wrong halves")
            << "4" << 0 << noScores << QStringList{"Label6", "f1t1b1", "Image1", "Dcap", "Acap"}
            << "Princípios Básicos - 5 pts"
            << "GGGY" << QStringList{"10", "0", "0", "0"} << QStringList{acerto, erro}
            << QStringList{};
        // The trailing space counts, so not even B is right. Four wrong answers still halve only
        // once, from 10 to 5.
        QTest::newRow("key '2 ' matches no answer")
            << "2 " << 0 << noScores
            << QStringList{"Label6", "f1t1b1", "Image1", "Acap", "Bcap", "Ccap", "Dcap"}
            << "Princípios Básicos - 5 pts"
            << "GGGG" << noScores << QStringList{erro, erro, erro, erro} << QStringList{};
        QTest::newRow("key line missing from the bank")
            << "3" << 59 << noScores
            << QStringList{"Label6", "f1t3b2", "Image1", "Acap", "Bcap", "Ccap", "Dcap"}
            << "História e Filosofia - 10 pts"
            << "GGGG" << noScores << QStringList{erro, erro, erro, erro} << QStringList{};
        // Question 11 has no lines at all, yet its empty captions still take clicks and are
        // judged, halving 30 to 15.
        QTest::newRow("bank ends at line 60: question 11 all wrong")
            << "3" << 60 << noScores
            << QStringList{"Label6", "f1t3b3", "Image1", "Acap", "Bcap", "Ccap", "Dcap"}
            << "História e Filosofia - 15 pts"
            << "GGGG" << noScores << QStringList{erro, erro, erro, erro} << QStringList{};
        QTest::newRow("a background takes no click")
            << "1" << 0 << noScores
            << QStringList{"Label6", "f1t1b1", "Image1", "botaoa", "botaob", "botaoc", "botaod"}
            << "Princípios Básicos - 10 pts"
            << "NNNN" << noScores << QStringList{} << QStringList{};
        // Opening the tile again restores the 40 points and the neutral backgrounds: B's grey is
        // gone, only C is grey, and the header is back to 20 after one new mistake.
        QTest::newRow("played tile again: full points, halved anew")
            << "1" << 0 << noScores
            << QStringList{"Label6", "f1t1b4", "Bcap", "Label18", "f1t1b4", "Ccap"}
            << "Princípios Básicos - 20 pts"
            << "NNGN" << noScores << QStringList{erro, erro} << QStringList{};
        // Team 2 was chosen on the first tile only, so the right answer on the second brings it
        // nothing.
        QTest::newRow("leaving the page clears the team")
            << "1" << 0 << noScores
            << QStringList{"Label6", "f1t1b1", "Image2", "Label18", "f1t1b2", "Acap"}
            << "Princípios Básicos - 20 pts"
            << "YGGG" << noScores << QStringList{acerto} << QStringList{};
        // In phase II a wrong answer opens a steal: the next click on a team's picture credits
        // that team with the full 30 points and plays the right-answer cue, instead of merely
        // choosing it.
        QTest::newRow("phase II: wrong, team 3 takes the points")
            << "1" << 0 << noScores << QStringList{"Label7", "f2t1b1", "Bcap", "Image3"}
            << "Princípios Básicos - 30 pts"
            << "NGNN" << QStringList{"0", "0", "30", "0"} << QStringList{erro, acerto}
            << QStringList{};
        QTest::newRow("phase II: wrong answers never halve")
            << "1" << 0 << noScores
            << QStringList{"Label7", "f2t4b2", "Image4", "Bcap", "Ccap", "Dcap", "Acap"}
            << "Clínica e Aplicação - 30 pts"
            << "YGGG" << QStringList{"0", "0", "0", "30"} << QStringList{erro, erro, erro, acerto}
            << QStringList{};
        // With the steal closed by the new tile, clicking team 3 gives no points and no cue.
        QTest::newRow("phase II: the next tile closes the steal")
            << "1" << 0 << noScores
            << QStringList{"Label7", "f2t1b1", "Bcap", "Label18", "f2t1b2", "Image3"}
            << "Princípios Básicos - 30 pts"
            << "NNNN" << noScores << QStringList{erro} << QStringList{};
        // B opens the steal and A then pays team 1 its 30 points, after which team 3 can still
        // take 30 as well. The second acerto.wav belongs to the steal.
        QTest::newRow("phase II: a right answer leaves the steal open")
            << "1" << 0 << noScores
            << QStringList{"Label7", "f2t1b1", "Image1", "Bcap", "Acap", "Image3"}
            << "Princípios Básicos - 30 pts"
            << "YGGG" << QStringList{"30", "0", "30", "0"} << QStringList{erro, acerto, acerto}
            << QStringList{};
        // Team 2's score cannot be read as a number, so the addition fails with a message and
        // leaves the text untouched. The backgrounds have changed all the same.
        QTest::newRow("invalid score: pictures change, no points, no cue")
            << "1" << 0 << QStringList{"0", "abc", "0", "0"}
            << QStringList{"Label6", "f1t1b1", "Image2", "Acap"} << "Princípios Básicos - 10 pts"
            << "YGGG" << QStringList{"0", "abc", "0", "0"} << QStringList{}
            << QStringList{"'abc' is not a valid integer value"};
    }
    void judging() {
        QFETCH(QString, key);
        QFETCH(int, lastLine);
        QFETCH(QStringList, startScores);
        QFETCH(QStringList, clicks);
        QFETCH(QString, header);
        QFETCH(QString, shown);
        QFETCH(QStringList, endScores);
        QFETCH(QStringList, cues);
        QFETCH(QStringList, failures);
        Fixture f;
        startOnTheMenu(f, key, lastLine);
        // The starting scores go in directly, before any click, which lets a row begin with a text
        // such as "abc". Slots count from 1, the list from 0.
        for (int slot = 1; slot <= 4; ++slot)
            f.window().scores().setText(slot, startScores.at(slot - 1));
        play(f, clicks);
        QCOMPARE(f.page(), ids::Question);
        QCOMPARE(f.text(ids::QuestionHeading), header);
        QCOMPARE(backgrounds(f), shown);
        QCOMPARE(scores(f), endScores);
        // The whole list is compared, so a cue too many or in the wrong order fails as much as a
        // missing one.
        QCOMPARE(f.sound.played, cues);
        QCOMPARE(f.failures, failures);
    }

    // The sound timer plays the cue on its own, a moment after the answer.
    void rightCueSoundsByItself() {
        Fixture f;
        startOnTheMenu(f, QStringLiteral("2"));
        f.click(ids::menuPhase(1));
        f.click(ids::tile(1, 1, 1));
        // answer() counts from 0 while keys count from 1, so answer(1) is B, the right one for key
        // "2". Plain clicks are used instead of play(), which would tick the timer by hand.
        f.click(ids::answer(1));
        // QTRY_COMPARE keeps the event loop running while it retries, which gives the real timer
        // its chance to fire.
        QTRY_COMPARE(f.sound.played, QStringList{QStringLiteral("acerto.wav")});
    }

    void reveal_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1") << "1"
                           << "YGGG";
        QTest::newRow("2") << "2"
                           << "GYGG";
        QTest::newRow("3") << "3"
                           << "GGYG";
        QTest::newRow("4") << "4"
                           << "GGGY";
        // A key that matches no answer leaves the backgrounds neutral here, whereas clicking the
        // answers with such a key greys them.
        QTest::newRow("'2 '") << "2 "
                              << "NNNN";
        QTest::newRow("empty") << ""
                               << "NNNN";
    }
    void reveal() {
        QFETCH(QString, key);
        QFETCH(QString, shown);
        Fixture f;
        startOnTheMenu(f, key);
        // Team 1 is chosen first, so that the unchanged scores show that revealing pays nobody,
        // even with a team ready to be credited. The click on the question text does the
        // revealing.
        play(f, {ids::menuPhase(1), ids::tile(1, 1, 1), ids::teamPicture(1), ids::QuestionText});
        QCOMPARE(backgrounds(f), shown);
        QCOMPARE(f.text(ids::QuestionHeading), QStringLiteral("Princípios Básicos - 10 pts"));
        QCOMPARE(scores(f), noScores);
        QVERIFY(!f.window().cues().timerRunning());
    }

    void backToTheBoard_data() {
        QTest::addColumn<QString>("phaseLabel");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("board");
        QTest::newRow("phase I") << "Label6"
                                 << "f1t2b2"
                                 << "fase1";
        QTest::newRow("phase II") << "Label7"
                                  << "f2t2b2"
                                  << "fase2";
    }
    void backToTheBoard() {
        QFETCH(QString, phaseLabel);
        QFETCH(QString, tile);
        QFETCH(QString, board);
        Fixture f;
        startOnTheMenu(f, QStringLiteral("1"));
        play(f, {phaseLabel, tile, ids::teamPicture(2)});
        // The frame is checked while team 2 is chosen, so that the four white frames afterwards
        // prove that leaving the page cleared the choice.
        QCOMPARE(frames(f), QStringLiteral("WRWW"));
        play(f, {ids::QuestionTitle});
        // The title returns to the board of the phase the tile came from, not to the menu.
        QCOMPARE(f.page(), board);
        QCOMPARE(frames(f), QStringLiteral("WWWW"));
        QVERIFY(f.sound.played.isEmpty());
    }
};

// Provides main() with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestQuestionPage)
#include "test_question_page.moc"
