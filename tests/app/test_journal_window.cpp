// The contest's journal through the window: after a contest that did not end normally, the box
// that asks to take it up, its texts, and what "Retomar" and "Começar de novo" bring back; a
// window closed normally leaves nothing to ask about; a journal that cannot be kept is told once
// in the title; the final's bets as typed brought back into their boxes.
#include "app/main_window.h"
#include "journal/contest_journal.h"
#include "support/fixture.h"
#include "views/ids.h"
#include "widgets/edit_box.h"
#include "widgets/picture.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The host's first steps: the menu, phase I, a question, a team, a wrong answer.
const QStringList firstSteps = {ids::IntroArtwork, ids::menuPhase(1), ids::tile(1, 1, 1),
                                ids::teamPicture(1), ids::answer(1)};

// The box as the host saw it, and the button the host chose.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QStringList buttons;
    QString defaultButton;
};

// Answers the next box that opens with `key` (Enter) or the button captioned `button`.
void answerBox(SeenBox& seen, const QString& button) {
    QTimer::singleShot(0, [&seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (button.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button)
                b->click();
    });
}

bool tilePlayed(const Fixture& f, const QString& tile) {
    return f.widget<zw::Picture>(tile)->picture().cacheKey() ==
           f.widget<zw::Picture>(ids::StockPictures[4])->picture().cacheKey();
}

// A contest played to a phase I question: tile 1 right for Tarvo, then the scores corrected;
// the window then goes as a crash takes it, without the normal end.
void playAndCrash(const QString& journal) {
    Fixture f;
    f.writeSampleBanks();
    f.start();
    const auto kept = f.window().makeJournal(journal);
    kept->start();
    for (const QString& name : firstSteps)
        f.click(name);
    f.editScores(
        {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("0")});
    QVERIFY(kept->journal()->waitUntilWritten(5000));
}

} // namespace

class TestJournalWindow : public QObject {
    Q_OBJECT
private slots:
    void takenUpAfterACrash_data() {
        QTest::addColumn<QString>("button"); // empty: Enter
        QTest::addColumn<bool>("banksChanged");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<bool>("played");
        QTest::addColumn<bool>("oldKept");
        const QStringList before{"10", "0", "30", "0"}, fresh{"0", "0", "0", "0"};
        QTest::newRow("Enter") << QString() << false << "pergunta" << before << true << false;
        QTest::newRow("Retomar") << "Retomar" << false << "pergunta" << before << true << false;
        QTest::newRow("Começar de novo")
            << QString::fromUtf8("Começar de novo") << false << "inicio" << fresh << false << true;
        // The history not taken up stays in the old journal.
        QTest::newRow("banks changed") << QString() << true << "inicio" << before << true << true;
    }
    void takenUpAfterACrash() {
        QFETCH(QString, button);
        QFETCH(bool, banksChanged);
        QFETCH(QString, page);
        QFETCH(QStringList, scores);
        QFETCH(bool, played);
        QFETCH(bool, oldKept);
        QTemporaryDir state;
        const QString journal = state.filePath(QStringLiteral("contest.journal"));
        playAndCrash(journal);

        Fixture f;
        f.writeSampleBanks();
        if (banksChanged)
            f.writeBank(3, QStringList{QStringLiteral("Outras citações")});
        f.start();
        const QString startPage = f.page();
        const auto kept = f.window().makeJournal(journal);
        SeenBox seen;
        answerBox(seen, button);
        kept->start();

        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("Zendrilo"));
        QString text = QString::fromUtf8("O concurso anterior não terminou normalmente. Retomar o "
                                         "concurso?\n\nTarvo 10, Quenda 0, Melko 30, Oxbrin 0");
        if (banksChanged)
            text += QString::fromUtf8("\n\nOs bancos mudaram desde então: retomar traz de volta "
                                      "os pontos e as perguntas jogadas.");
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.buttons,
                 (QStringList{QStringLiteral("Retomar"), QString::fromUtf8("Começar de novo")}));
        QCOMPARE(seen.defaultButton, QStringLiteral("Retomar"));

        QCOMPARE(f.page(), page == QLatin1String("inicio") ? startPage : page);
        for (int slot = 1; slot <= 4; ++slot)
            QCOMPARE(f.score(slot), scores[slot - 1]);
        QCOMPARE(tilePlayed(f, ids::tile(1, 1, 1)), played);
        QCOMPARE(tilePlayed(f, ids::tile(1, 2, 1)), false);
        QVERIFY(kept->journal()->waitUntilWritten(5000));
        QCOMPARE(QFile::exists(journal + QStringLiteral(".old")), oldKept);
    }

    // What was taken up is kept: a second crash brings back the same, with its undo history.
    void takenUpContestIsKeptAndUndone() {
        QTemporaryDir state;
        const QString journal = state.filePath(QStringLiteral("contest.journal"));
        playAndCrash(journal);
        for (int start = 0; start < 2; ++start) {
            Fixture f;
            f.writeSampleBanks();
            f.start();
            const auto kept = f.window().makeJournal(journal);
            SeenBox seen;
            answerBox(seen, {});
            kept->start();
            QVERIFY(seen.shown);
            QCOMPARE(f.score(3), QStringLiteral("30"));
            QVERIFY(kept->journal()->waitUntilWritten(5000));
        }
        Fixture f;
        f.writeSampleBanks();
        f.start();
        const auto kept = f.window().makeJournal(journal);
        SeenBox seen;
        answerBox(seen, {});
        kept->start();
        QVERIFY(f.window().undo()); // the scores' correction
        QCOMPARE(f.score(3), QStringLiteral("0"));
        QCOMPARE(f.score(1), QStringLiteral("10"));
        QVERIFY(f.window().undo()); // the answer
        QCOMPARE(f.score(1), QStringLiteral("0"));
        QVERIFY(f.window().redo());
        QCOMPARE(f.score(1), QStringLiteral("10"));
    }

    // A window closed with the winner on show, and a contest that never began: no box, the
    // contest as today.
    void nothingToTakeUp_data() {
        QTest::addColumn<bool>("played");
        QTest::newRow("closed at the winner") << true;
        QTest::newRow("crashed before any step") << false;
    }
    void nothingToTakeUp() {
        QFETCH(bool, played);
        QTemporaryDir state;
        const QString journal = state.filePath(QStringLiteral("contest.journal"));
        {
            Fixture f;
            f.writeSampleBanks();
            f.start();
            const auto kept = f.window().makeJournal(journal);
            kept->start();
            if (played) {
                for (const QString& name : firstSteps)
                    f.click(name);
                f.editScores({"10", "20", "0", "0"});
                f.click(ids::Presentation);
                f.doubleClick(ids::Presentation);
                QCOMPARE(f.page(), ids::Winner);
                f.window().close();
            }
        }
        QVERIFY(QFile::exists(journal));
        Fixture f;
        f.writeSampleBanks();
        f.start();
        const QString startPage = f.page();
        const auto kept = f.window().makeJournal(journal);
        SeenBox seen;
        answerBox(seen, {});
        kept->start();
        QTest::qWait(0);
        QVERIFY(!seen.shown);
        QCOMPARE(f.page(), startPage);
        QCOMPARE(f.score(1), QStringLiteral("0"));
        QVERIFY(!tilePlayed(f, ids::tile(1, 1, 1)));
    }

    // A window closed in the middle of the contest keeps it: the next start offers it back in
    // words of its own, "Continuar" the default, and Enter brings it back where it was; closed
    // again there, it is offered again.
    void closedBeforeTheEnd() {
        QTemporaryDir state;
        const QString journal = state.filePath(QStringLiteral("contest.journal"));
        {
            Fixture f;
            f.writeSampleBanks();
            f.start();
            const auto kept = f.window().makeJournal(journal);
            kept->start();
            for (const QString& name : firstSteps)
                f.click(name);
            f.editScores({"10", "0", "30", "0"});
            f.window().close();
            QVERIFY(kept->journal()->waitUntilWritten(5000));
        }
        const QString offered =
            QString::fromUtf8("O concurso foi fechado antes do fim. Continuar de onde parou?\n\n"
                              "Tarvo 10, Quenda 0, Melko 30, Oxbrin 0");
        for (int start = 1; start <= 2; ++start) {
            Fixture f;
            f.writeSampleBanks();
            f.start();
            const auto kept = f.window().makeJournal(journal);
            SeenBox seen;
            answerBox(seen, {});
            kept->start();
            QVERIFY(seen.shown);
            QCOMPARE(seen.title, QStringLiteral("Zendrilo"));
            QCOMPARE(seen.text, offered);
            QCOMPARE(seen.buttons,
                     (QStringList{"Continuar", QString::fromUtf8("Começar de novo")}));
            QCOMPARE(seen.defaultButton, QStringLiteral("Continuar"));
            QCOMPARE(f.page(), QStringLiteral("pergunta"));
            QCOMPARE(f.score(3), QStringLiteral("30"));
            f.window().close();
            QVERIFY(kept->journal()->waitUntilWritten(5000));
        }
    }

    // The final's bets as the host typed them come back into their boxes, applied or not, after
    // a crash ("Retomar") and after a close ("Continuar"); undo then takes back the bet applied
    // and brings back the text it was applied with.
    void typedBetsComeBack_data() {
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("applied"); // "50" added to Melko's score, then "7" typed
        QTest::newRow("typed, crashed") << false << false;
        QTest::newRow("typed, closed") << true << false;
        QTest::newRow("applied and typed again, crashed") << false << true;
        QTest::newRow("applied and typed again, closed") << true << true;
    }
    void typedBetsComeBack() {
        QFETCH(bool, closed);
        QFETCH(bool, applied);
        QTemporaryDir state;
        const QString journal = state.filePath(QStringLiteral("contest.journal"));
        {
            Fixture f;
            f.writeSampleBanks();
            f.start();
            const auto kept = f.window().makeJournal(journal);
            kept->start();
            f.click(ids::IntroArtwork);
            f.click(ids::menuPhase(5));
            QTabBar* tabs = f.widget<QTabWidget>(ids::FinalTabs)->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            f.doubleClick(ids::SolutionFigure);
            f.type(ids::bet(1), QStringLiteral("12"));
            f.type(ids::bet(3), QStringLiteral("50"));
            if (applied) {
                f.click(ids::betAdd(3));
                f.type(ids::bet(3), QStringLiteral("7"));
            }
            if (closed)
                f.window().close();
            QVERIFY(kept->journal()->waitUntilWritten(5000));
        }
        Fixture f;
        f.writeSampleBanks();
        f.start();
        const auto kept = f.window().makeJournal(journal);
        SeenBox seen;
        answerBox(seen, {});
        kept->start();
        QVERIFY(seen.shown);
        QCOMPARE(seen.defaultButton,
                 closed ? QStringLiteral("Continuar") : QStringLiteral("Retomar"));
        QCOMPARE(f.page(), ids::Final);
        const auto box = [&](int slot) { return f.widget<zw::LineEdit>(ids::bet(slot))->text(); };
        QCOMPARE(box(1), QStringLiteral("12"));
        QCOMPARE(box(2), QStringLiteral("0"));
        QCOMPARE(box(3), applied ? QStringLiteral("7") : QStringLiteral("50"));
        QCOMPARE(f.score(3), applied ? QStringLiteral("50") : QStringLiteral("0"));
        QVERIFY(f.find(ids::betAdd(3))->isVisible());
        QVERIFY(f.window().undo());
        if (applied) {
            QCOMPARE(box(3), QStringLiteral("50"));
            QCOMPARE(f.score(3), QStringLiteral("0"));
            QVERIFY(f.find(ids::betAdd(3))->isVisible());
        } else {
            // The reveal, before any bet was typed.
            QCOMPARE(box(3), QStringLiteral("0"));
            QVERIFY(!f.find(ids::betAdd(3))->isVisible());
        }
        QCOMPARE(box(1), applied ? QStringLiteral("12") : QStringLiteral("0"));
        QVERIFY(f.failures.isEmpty());
    }

    // A state folder under a regular file cannot be made: the contest goes on, the title says
    // so once, after the sound's note where there is one.
    void noCopyToldOnceInTheTitle_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("alone") << "Zendrilo"
                               << QString::fromUtf8("Zendrilo — sem cópia de segurança");
        QTest::newRow("with no sound")
            << QString::fromUtf8("Zendrilo — sem som")
            << QString::fromUtf8("Zendrilo — sem som, sem cópia de segurança");
    }
    void noCopyToldOnceInTheTitle() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QTemporaryDir state;
        QFile file(state.filePath(QStringLiteral("a-file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Fixture f;
        f.writeSampleBanks();
        f.start();
        f.window().setWindowTitle(before);
        const auto kept =
            f.window().makeJournal(file.fileName() + QStringLiteral("/zendrilo/c.journal"));
        kept->start();
        QTRY_COMPARE(f.window().windowTitle(), after);
        for (const QString& name : firstSteps)
            f.click(name);
        QTest::qWait(200);
        QCOMPARE(f.window().windowTitle(), after);
        QCOMPARE(f.score(1), QStringLiteral("10"));
    }
};

QTEST_MAIN(TestJournalWindow)
#include "test_journal_window.moc"
