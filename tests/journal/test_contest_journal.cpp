// A contest kept in its journal without a window: a journal written by an earlier build of the
// program (a phase I tile answered right by Tarvo, then killed) read as it was and resumed or
// started anew as the host answers; the steps and pages of a contest written, and the end marked.
#include "banks/banks.h"
#include "journal/contest_journal.h"
#include "journal/journal_format.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString fixtureJournal =
    QStringLiteral(ZENDRILO_SOURCE_DIR "/tests/journal/data/tile_played.journal");

// A contest on the sample banks shipped with the program, silent.
struct SampleContest {
    Contest contest;
    SampleContest() {
        for (int bank = 1; bank <= Banks::Count; ++bank)
            contest.banks().load(bank, QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") +
                                           Banks::fileName(bank));
    }
};

QStringList scores(const Scores::State& state) {
    return QStringList(state.texts.begin(), state.texts.end());
}

} // namespace

class TestContestJournal : public QObject {
    Q_OBJECT
private slots:
    // The earlier build's bytes, read by this one: every state whole, the last on the board
    // with the tile played and Tarvo's 10 points, played with the sample banks.
    void earlierJournalReads() {
        const JournalReading reading = readJournal(fixtureJournal);
        QVERIFY(reading.found);
        QVERIFY(!reading.endedNormally);
        QCOMPARE(reading.problem, QString());
        SampleContest sample;
        QVERIFY(sameBanks(reading.fingerprint, sample.contest.banks()));
        QVERIFY(reading.history.states().size() >= 3);
        for (const QByteArray& bytes : reading.history.states())
            QVERIFY(Contest::stateFromBytes(bytes).has_value());
        const std::optional<Contest::State> last =
            Contest::stateFromBytes(reading.history.currentState());
        QVERIFY(last.has_value());
        QCOMPARE(scores(last->scores), (QStringList{"10", "0", "0", "0"}));
        QCOMPARE(last->page, ContestPage::PhaseOne);
        QCOMPARE(last->phase, Phase::DirectQuestions);
        QVERIFY(last->questions.played[0].test(1));
        QCOMPARE(last->questions.played[0].count(), std::size_t(1));
    }

    // Every state of the earlier build's journal, read and written again, gives back the very
    // bytes it came from: this build writes the same journal.
    void earlierJournalWrittenAgain() {
        const JournalReading reading = readJournal(fixtureJournal);
        QVERIFY(reading.found);
        QVERIFY(!reading.history.states().empty());
        for (const QByteArray& bytes : reading.history.states()) {
            const std::optional<Contest::State> state = Contest::stateFromBytes(bytes);
            QVERIFY(state.has_value());
            QCOMPARE(Contest::stateBytes(*state), bytes);
        }
    }

    // What the host answers to the box: "Retomar" brings the contest back with its steps to
    // undo; "Começar de novo" leaves the contest fresh and keeps the old journal beside.
    void earlierJournalResumed_data() {
        QTest::addColumn<bool>("resume");
        QTest::newRow("Retomar") << true;
        QTest::newRow("Começar de novo") << false;
    }
    void earlierJournalResumed() {
        QFETCH(bool, resume);
        QTemporaryDir state;
        const QString path = state.filePath(QStringLiteral("contest.journal"));
        QVERIFY(QFile::copy(fixtureJournal, path));
        SampleContest sample;
        Contest& contest = sample.contest;
        contest.showPage(ContestPage::Intro);
        QList<std::pair<QStringList, bool>> asked;
        ContestJournal kept(
            contest, QString(),
            [&](const ContestJournal::Offer& offer) {
                asked.append({scores(offer.last.scores), offer.banksChanged});
                return resume;
            },
            path);
        QSignalSpy pages(&contest, &Contest::pageChanged);
        kept.start();
        QCOMPARE(asked, (QList<std::pair<QStringList, bool>>{{{"10", "0", "0", "0"}, false}}));
        QVERIFY(kept.journal()->waitUntilWritten(5000));
        if (resume) {
            QCOMPARE(scores(contest.scores().state()), (QStringList{"10", "0", "0", "0"}));
            QCOMPARE(contest.page(), ContestPage::PhaseOne);
            QCOMPARE(pages.count(), 1);
            QVERIFY(contest.questions().played(1, 1));
            // The steps came back with it: the answer is taken back, then the tile.
            QVERIFY(contest.undoCount() >= 2);
            QVERIFY(contest.undo());
            QVERIFY(contest.undo());
            QCOMPARE(scores(contest.scores().state()), (QStringList{"0", "0", "0", "0"}));
            QVERIFY(!QFile::exists(path + QStringLiteral(".old")));
        } else {
            QCOMPARE(scores(contest.scores().state()), (QStringList{"0", "0", "0", "0"}));
            QCOMPARE(contest.page(), ContestPage::Intro);
            QCOMPARE(pages.count(), 0);
            QCOMPARE(contest.undoCount(), 0);
            QVERIFY(QFile::exists(path + QStringLiteral(".old")));
        }
    }

    // A contest played and ended: its steps and pages are in the journal, the last state is
    // the one on show, and the end is marked once (a second end adds nothing).
    void stepsWrittenAndEnded() {
        QTemporaryDir state;
        const QString path = state.filePath(QStringLiteral("contest.journal"));
        SampleContest sample;
        Contest& contest = sample.contest;
        contest.showPage(ContestPage::Intro);
        int asked = 0;
        ContestJournal kept(
            contest, QString(), [&](const ContestJournal::Offer&) { return ++asked, true; }, path);
        kept.start();
        contest.showPage(ContestPage::Menu);
        contest.enterPhase(Phase::DirectQuestions);
        contest.showPage(ContestPage::PhaseOne);
        contest.chooseQuestion(1, 1);
        contest.clickTeam(1);
        contest.judge(1);
        QVERIFY(kept.journal()->waitUntilWritten(5000));
        JournalReading reading = readJournal(path);
        QVERIFY(!reading.endedNormally);
        QCOMPARE(Contest::stateFromBytes(reading.history.currentState()), contest.state());
        QCOMPARE(scores(contest.scores().state()), (QStringList{"10", "0", "0", "0"}));

        QObject window;
        kept.endWhenClosed(&window);
        QEvent close(QEvent::Close);
        QCoreApplication::sendEvent(&window, &close);
        kept.endNormally();
        QVERIFY(kept.journal()->waitUntilWritten(5000));
        reading = readJournal(path);
        QVERIFY(reading.endedNormally);
        QCOMPARE(asked, 0);
    }
};

QTEST_GUILESS_MAIN(TestContestJournal)
#include "test_contest_journal.moc"
