/*
 * Plays the question page as the host would and checks layout, stacking, answer colours, score
 * captions, cues and reported failures. Each test puts its own question banks on disk, starts the
 * program through a Fixture and reaches a question by clicking the intro, a phase and a tile. The
 * table-driven click tests send widget names through play() and compare the outcome as short
 * strings or lists built by backgrounds(), scores() and frames(). A Fixture is local to one run,
 * so no score or selection carries over.
 */
#include "app/main_window.h"
#include "contest/cues.h"
#include "contest/question_round.h"
#include "contest/scores.h"
#include "support/bank_lines.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "views/inspection_page.h"
#include "widgets/label.h"
#include "widgets/picture.h"
#include "widgets/shape.h"
#include "widgets/timer.h"

#include <QTest>

namespace {

// Starts the program on the two question banks and opens the menu.
void startOnTheMenu(Fixture& f, const QString& key, int lastLine = 0) {
    // The samples go first because banks 1 and 2 are then written again with the key the test
    // wants. All of it must be on disk before start(), when the program loads its banks.
    f.writeSampleBanks();
    f.writeBank(1, numberedQuestionBank(key, lastLine));
    f.writeBank(2, numberedQuestionBank(key, lastLine));
    f.start();
    f.click(ids::IntroArtwork);
}

// Clicks as the host does; a requested cue is played as the sound timer's tick would.
void play(Fixture& f, const QStringList& clicks) {
    // Ticking inside the loop records a cue before the next click, so f.sound.played keeps the
    // order of the answers without waiting on real time.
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
        // cacheKey() matches for a picture and its copies, not for two pictures that merely look
        // alike. An answer reads as N, G or Y only while it shares the stock picture itself.
        return f.widget<zw::Picture>(QString::fromLatin1(name))->picture().cacheKey();
    };
    QString shown;
    for (const char* name : {"botaoa", "botaob", "botaoc", "botaod"}) {
        const qint64 key = stock(name);
        shown += key == stock("bineutro")    ? u'N'
                 : key == stock("bicinza")   ? u'G'
                 : key == stock("biamarelo") ? u'Y'
                                             : u'?';
    }
    return shown;
}

QStringList scores(const Fixture& f) {
    return {f.score(1), f.score(2), f.score(3), f.score(4)};
}

// One letter per team from slot 1 up: R for a selected team's red frame, W for an idle white one.
QString frames(const Fixture& f) {
    QString shown;
    for (int slot = 1; slot <= Scores::Teams; ++slot) {
        const QColor pen = f.widget<zw::Shape>(ids::teamFrame(slot))->penColor();
        shown += pen == QColor(Qt::red) ? u'R' : pen == QColor(Qt::white) ? u'W' : u'?';
    }
    return shown;
}

const QStringList noScores{"0", "0", "0", "0"};

} // namespace

class TestQuestionPage : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with pageLooks() by name and runs that once per row. Answers lie 80
    // pixels apart, each letter's text 16 pixels right and down from its background: botaob at
    // (456, 144), Bcap at (472, 160).
    void pageLooks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // a width of -1: sized to its text
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("pixels");
        QTest::newRow("headcap") << "headcap" << QRect(24, 24, -1, 0) << "Lemondrop" << 19;
        QTest::newRow("Image9") << "Image9" << QRect(24, 64, 416, 313) << "" << 0;
        QTest::newRow("perguntacap") << "perguntacap" << QRect(40, 80, 385, 281) << "Impact" << 32;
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
        QFETCH(QString, face);
        QFETCH(int, pixels);
        Fixture f;
        startOnTheMenu(f, QStringLiteral("1"));
        f.click(ids::menuPhase(1));
        f.click(ids::tile(1, 1, 1));
        QWidget* w = f.find(name);
        QCOMPARE(w->parentWidget()->objectName(), QStringLiteral("pergunta"));
        QCOMPARE(w->pos(), geometry.topLeft());
        // QRect keeps a width of -1 as given and its top left corner stays usable, so these rows
        // check the position but take the size from the widget's own hint.
        if (geometry.width() >= 0)
            QCOMPARE(w->size(), geometry.size());
        else
            QCOMPARE(w->size(), w->sizeHint());
        if (!face.isEmpty()) {
            QCOMPARE(faceOf(w->font()), faceOf(face));
            QCOMPARE(w->font().pixelSize(), pixels);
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
        for (const char* name : {"Acap", "Bcap", "Ccap", "Dcap"})
            QCOMPARE(f.textColor(QString::fromLatin1(name)), QColor(Qt::black));
        QCOMPARE(f.widget<zw::Picture>(ids::QuestionCard)->picture().size(), QSize(416, 313));

        // What lies on top where the host clicks: the texts over their backgrounds, the
        // question over the card.
        QWidget* page = f.find(ids::Question);
        for (const char* name : {"perguntacap", "Acap", "Bcap", "Ccap", "Dcap"}) {
            QWidget* w = f.find(QString::fromLatin1(name));
            // childAt() gives the topmost visible child at a point in page coordinates. geometry()
            // supplies such a point because the texts are direct children of the page, as
            // pageLooks() checks.
            QCOMPARE(page->childAt(w->geometry().center()), w);
        }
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

        // Team 2 is selected before answering. B and C are wrong, so each sounds erro.wav; A is
        // right, turns yellow, leaves the other three grey and pays the question's 20 points.
        QTest::newRow("40 points: wrong, wrong, right for team 2")
            << "1" << 0 << noScores
            << QStringList{"Label6", "f1t1b4", "Image2", "Bcap", "Ccap", "Acap"}
            << "Princípios Básicos - 20 pts"
            << "YGGG" << QStringList{"0", "20", "0", "0"} << QStringList{erro, erro, acerto}
            << QStringList{};
        QTest::newRow("a background takes no click")
            << "1" << 0 << noScores
            << QStringList{"Label6", "f1t1b1", "Image1", "botaoa", "botaob", "botaoc", "botaod"}
            << "Princípios Básicos - 10 pts"
            << "NNNN" << noScores << QStringList{} << QStringList{};
        // In phase II one wrong answer opens the question to another team: B turns grey, and the
        // click on Image3 pays team 3 its 30 points with the right cue. A is not coloured, hence
        // NGNN.
        QTest::newRow("phase II: wrong, team 3 takes the points")
            << "1" << 0 << noScores << QStringList{"Label7", "f2t1b1", "Bcap", "Image3"}
            << "Princípios Básicos - 30 pts"
            << "NGNN" << QStringList{"0", "0", "30", "0"} << QStringList{erro, acerto}
            << QStringList{};
        // The failed addition to abc must not undo the colours, so YGGG stays on show, but it must
        // stop the cue: the right answer sounds only once its points are in.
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
        for (int slot = 1; slot <= Scores::Teams; ++slot)
            f.window().scores().setText(slot, startScores.at(slot - 1));
        play(f, clicks);
        QCOMPARE(f.page(), ids::Question);
        QCOMPARE(f.text(ids::QuestionHeading), header);
        QCOMPARE(backgrounds(f), shown);
        QCOMPARE(scores(f), endScores);
        QCOMPARE(f.sound.played, cues);
        QCOMPARE(f.failures, failures);
    }

    // The sound timer plays the cue on its own, a moment after the answer.
    void rightCueSoundsByItself() {
        Fixture f;
        startOnTheMenu(f, QStringLiteral("2"));
        f.click(ids::menuPhase(1));
        f.click(ids::tile(1, 1, 1));
        // answer() counts from 0, so answer(1) is right for key 2. The click bypasses play(),
        // leaving the real timer to fire while QTRY_COMPARE keeps the event loop running.
        f.click(ids::answer(1));
        QTRY_COMPARE(f.sound.played, QStringList{QStringLiteral("acerto.wav")});
    }

    void reveal_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1") << "1"
                           << "YGGG";
        QTest::newRow("'2 '") << "2 "
                              << "NNNN";
    }
    // Clicking the question text shows the right answer without judging anyone. Team 1 is
    // selected, so points paid by mistake would show. The key with a trailing space matches no
    // answer and leaves all four neutral.
    void reveal() {
        QFETCH(QString, key);
        QFETCH(QString, shown);
        Fixture f;
        startOnTheMenu(f, key);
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
        QCOMPARE(frames(f), QStringLiteral("WRWW"));
        // The title leads back to the board of the phase the question came from, and leaving
        // clears the red frame: WRWW becomes WWWW.
        play(f, {ids::QuestionTitle});
        QCOMPARE(f.page(), board);
        QCOMPARE(frames(f), QStringLiteral("WWWW"));
        QVERIFY(f.sound.played.isEmpty());
    }
};

QTEST_MAIN(TestQuestionPage)
#include "test_question_page.moc"
