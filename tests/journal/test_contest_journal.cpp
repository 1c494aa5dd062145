// A contest kept in its journal without a window: a journal written by an earlier build of the
// program (a phase I tile answered right by Tarvo, then killed) read as it was and resumed or
// started anew as the host answers; the steps and pages of a contest written, and the end marked;
// one program per folder; a journal that cannot be read whole kept aside byte for byte; a
// contest found again by its banks when its folder's path changed; the final's bets as typed,
// in the states of both versions.
#include "banks/banks.h"
#include "banks/contest_setup.h"
#include "journal/contest_journal.h"
#include "journal/journal_format.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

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

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The files of a folder whose names start with `prefix`.
QStringList filesStarting(const QString& folder, const QString& prefix) {
    return QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name);
}

// The contest on the sample banks, resumed from the journal at `path` as the host answers
// `resume`; what the host was offered.
struct Resumed {
    SampleContest sample;
    QList<ContestJournal::Offer> offers;
    std::unique_ptr<ContestJournal> kept;
    Resumed(const QString& path, bool resume = true) {
        sample.contest.showPage(ContestPage::Intro);
        kept = std::make_unique<ContestJournal>(
            sample.contest, QString(),
            [this, resume](const ContestJournal::Offer& offer) {
                offers << offer;
                return resume;
            },
            path);
    }
};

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

    // Every state of the earlier build's journal (version 1), read and written again, gives back
    // the very bytes it came from as version 2: the version, and the boxes' text (each box its
    // bet as applied) after the final's bets, before the phase and the page.
    void earlierJournalWrittenAgain() {
        const JournalReading reading = readJournal(fixtureJournal);
        QVERIFY(reading.found);
        QVERIFY(!reading.history.states().empty());
        for (const QByteArray& bytes : reading.history.states()) {
            QCOMPARE(bytes.mid(4, 2), QByteArray("\x00\x01", 2));
            const std::optional<Contest::State> state = Contest::stateFromBytes(bytes);
            QVERIFY(state.has_value());
            QCOMPARE(state->final.typed, state->final.bets);
            QByteArray typed;
            QDataStream out(&typed, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            for (const QString& bet : state->final.bets)
                out << bet;
            QByteArray expected = bytes;
            expected[5] = char(2);
            expected.insert(expected.size() - 2, typed);
            QCOMPARE(Contest::stateBytes(*state), expected);
        }
    }

    // A state of version 1, with bets applied, reads with each box holding its bet as applied;
    // a state of version 2 keeps the boxes' text as typed, whatever was applied.
    void typedBetsRead_data() {
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<QStringList>("typed"); // empty: written as version 1
        QTest::addColumn<QStringList>("read");
        const QStringList bets{"50", "-20", "$10", "abc"};
        QTest::newRow("version 1") << bets << QStringList() << bets;
        QTest::newRow("version 1, no bets applied")
            << QStringList{"0", "0", "0", "0"} << QStringList() << QStringList{"0", "0", "0", "0"};
        QTest::newRow("version 2") << bets << QStringList{"7", "", "$10", "2147483648"}
                                   << QStringList{"7", "", "$10", "2147483648"};
        QTest::newRow("version 2, typed as applied") << bets << bets << bets;
    }
    void typedBetsRead() {
        QFETCH(QStringList, applied);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, read);
        Contest::State state;
        state.scores.texts = {"10", "0", "30", "0"};
        state.final.answersShown = true;
        state.final.betsOpen = true;
        std::copy(applied.begin(), applied.end(), state.final.bets.begin());
        state.phase = Phase::Final;
        state.page = ContestPage::Final;
        QByteArray bytes;
        if (typed.isEmpty()) {
            // As the earlier build wrote it: the final without the boxes' text.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            out << quint32(0x5a737431) << quint16(1) << state.scores << state.questions
                << state.quotes << state.puzzle;
            out << state.final.answersShown << state.final.betsOpen;
            for (const QString& bet : state.final.bets)
                out << bet;
            out << quint8(state.phase) << quint8(state.page);
        } else {
            std::copy(typed.begin(), typed.end(), state.final.typed.begin());
            bytes = Contest::stateBytes(state);
            QCOMPARE(bytes.mid(4, 2), QByteArray("\x00\x02", 2));
        }
        const std::optional<Contest::State> back = Contest::stateFromBytes(bytes);
        QVERIFY(back.has_value());
        QCOMPARE(QStringList(back->final.typed.begin(), back->final.typed.end()), read);
        QCOMPARE(QStringList(back->final.bets.begin(), back->final.bets.end()), applied);
        QVERIFY(back->final.answersShown && back->final.betsOpen);
        QCOMPARE(scores(back->scores), (QStringList{"10", "0", "30", "0"}));
        QCOMPARE(back->page, ContestPage::Final);
        // Written again, as version 2, it reads back the same.
        QCOMPARE(Contest::stateFromBytes(Contest::stateBytes(*back)), back);
        // The final's bytes of one version are not read as the other's.
        QByteArray otherVersion = bytes;
        otherVersion[5] = char(typed.isEmpty() ? 2 : 1);
        QVERIFY(!Contest::stateFromBytes(otherVersion));
    }

    // A bet typed is written as the state on show, no step: resumed, the box holds it, and the
    // steps to undo are the same.
    void typedBetWritten() {
        QTemporaryDir state;
        const QString path = state.filePath(QStringLiteral("contest.journal"));
        int steps = 0;
        {
            SampleContest sample;
            Contest& contest = sample.contest;
            contest.showPage(ContestPage::Intro);
            ContestJournal kept(
                contest, QString(), [](const ContestJournal::Offer&) { return true; }, path);
            kept.start();
            contest.showPage(ContestPage::Menu);
            contest.enterPhase(Phase::Final);
            contest.showPage(ContestPage::Final);
            contest.revealFinal();
            contest.typeBet(3, QStringLiteral("5"));
            contest.typeBet(3, QStringLiteral("50"));
            steps = contest.undoCount();
            QVERIFY(kept.journal()->waitUntilWritten(5000));
            const JournalReading reading = readJournal(path);
            QCOMPARE(Contest::stateFromBytes(reading.history.currentState()), contest.state());
        }
        Resumed resumed(path);
        QVERIFY(resumed.kept->start());
        QCOMPARE(resumed.offers.size(), 1);
        Contest& contest = resumed.sample.contest;
        QCOMPARE(contest.finalRound().typedBet(3), QStringLiteral("50"));
        QCOMPARE(contest.finalRound().appliedBet(3), QStringLiteral("0"));
        QCOMPARE(contest.page(), ContestPage::Final);
        QCOMPARE(contest.undoCount(), steps);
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

    // A second program on the folder neither reads nor writes the first's journal, and says so;
    // once the first is gone, the next takes the folder, also from a program that died holding
    // it.
    void oneProgramPerFolder() {
        QTemporaryDir state;
        const QString path = state.filePath(QStringLiteral("contest.journal"));
        QVERIFY(QFile::copy(fixtureJournal, path));
        {
            Resumed first(path);
            QVERIFY(first.kept->start());
            QCOMPARE(first.offers.size(), 1);
            first.sample.contest.writeScores({"10", "20", "0", "0"});
            QVERIFY(first.kept->journal()->waitUntilWritten(5000));
            const QByteArray before = fileBytes(path);

            Resumed second(path);
            QSignalSpy told(second.kept.get(), &ContestJournal::alreadyOpen);
            QVERIFY(!second.kept->start());
            QCOMPARE(told.count(), 1);
            QVERIFY(second.offers.isEmpty());
            QVERIFY(!second.kept->journal());
            second.kept->endNormally();
            QCOMPARE(fileBytes(path), before);
            // The first plays on, into the same file.
            first.sample.contest.writeScores({"10", "30", "0", "0"});
            QVERIFY(first.kept->journal()->waitUntilWritten(5000));
            QCOMPARE(
                scores(Contest::stateFromBytes(readJournal(path).history.currentState())->scores),
                (QStringList{"10", "30", "0", "0"}));
        }
        // A program that died holding the lock: its lock names a process that is gone.
        const pid_t child = fork();
        if (child == 0) {
            QLockFile lock(path + QStringLiteral(".lock"));
            lock.tryLock(0);
            _exit(lock.isLocked() ? 0 : 1);
        }
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFile::exists(path + QStringLiteral(".lock")));
        Resumed next(path);
        QVERIFY(next.kept->start());
        QCOMPARE(next.offers.size(), 1);
        QCOMPARE(scores(next.offers.first().last.scores), (QStringList{"10", "30", "0", "0"}));
    }

    // A journal that cannot be read whole is kept aside as it was before a new one takes its
    // place, and the host is told; what can be read of it is still offered.
    void damagedJournalKeptAside_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("partLost");
        QTest::newRow("a bit of the header") << "header" << false << false;
        QTest::newRow("a later format") << "format" << false << false;
        QTest::newRow("a byte in the middle") << "middle" << true << true;
    }
    void damagedJournalKeptAside() {
        QFETCH(QString, damage);
        QTemporaryDir state;
        const QString path = state.filePath(QStringLiteral("contest.journal"));
        QByteArray bytes = fileBytes(fixtureJournal);
        if (damage == u"header") {
            bytes[20] = char(bytes[20] ^ 0x04);
        } else if (damage == u"format") {
            const QByteArray fingerprint = readJournal(fixtureJournal).fingerprint;
            const QByteArray header = journal_format::header(fingerprint);
            bytes = journal_format::header(fingerprint, 2) + bytes.mid(header.size());
        } else {
            // Inside the first state's record: the later ones are whole.
            const qsizetype first =
                journal_format::header(readJournal(fixtureJournal).fingerprint).size();
            bytes[first + 40] = char(bytes[first + 40] ^ 0x10);
        }
        writeBytes(path, bytes);

        Resumed resumed(path);
        QSignalSpy aside(resumed.kept.get(), &ContestJournal::keptAside);
        QVERIFY(resumed.kept->start());
        QFETCH(bool, offered);
        QCOMPARE(resumed.offers.size(), offered ? 1 : 0);
        if (offered) {
            QFETCH(bool, partLost);
            QCOMPARE(resumed.offers.first().partLost, partLost);
            QCOMPARE(scores(resumed.offers.first().last.scores),
                     (QStringList{"10", "0", "0", "0"}));
            QVERIFY(qAbs(resumed.offers.first().kept.secsTo(QDateTime::currentDateTime())) < 60);
        }
        QVERIFY(resumed.kept->journal()->waitUntilWritten(5000));
        const QStringList kept =
            filesStarting(state.path(), QStringLiteral("contest.journal.damaged-"));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(aside.count(), 1);
        QCOMPARE(aside.first().first().toString(), state.filePath(kept.first()));
        QCOMPARE(fileBytes(state.filePath(kept.first())), bytes);
        // The new journal in its place reads whole.
        const JournalReading fresh = readJournal(path);
        QCOMPARE(fresh.problem, QString());
        QVERIFY(!fresh.damaged);
    }

    // The banks' fingerprint is of the lines the contest reads: an author's new heading is the
    // same banks, a changed question is not.
    void headingIsNotTheBanks() {
        QTemporaryDir folder;
        SampleContest sample;
        const QByteArray before = banksFingerprint(sample.contest.banks());
        const QString bank = QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") + Banks::fileName(1);
        QByteArray bytes = fileBytes(bank);
        const qsizetype lineEnd = bytes.indexOf('\n');
        const QString copy = folder.filePath(Banks::fileName(1));
        writeBytes(copy, "Outro cabe\xe7"
                         "alho\r" +
                             bytes.mid(lineEnd));
        sample.contest.banks().load(1, copy);
        QCOMPARE(banksFingerprint(sample.contest.banks()), before);
        writeBytes(copy, bytes.left(lineEnd + 1) + "Outra pergunta" + bytes.mid(lineEnd + 1));
        sample.contest.banks().load(1, copy);
        QVERIFY(banksFingerprint(sample.contest.banks()) != before);
    }

    // The contest's own file counts as a bank: a name, an author or the final changed is other
    // banks; a file that changes nothing (the sample's, all commented out) is the same banks.
    void contestFileIsABank_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("same");
        QTest::newRow("commented out") << commentedBuiltInSetup() << true;
        QTest::newRow("the built-in values") << QByteArray("[equipe1]\nnome=Tarvo\n") << true;
        QTest::newRow("a name") << QByteArray("[equipe1]\nnome=Leões\n") << false;
        QTest::newRow("a picture") << QByteArray("[equipe2]\nimagem=q.png\n") << false;
        QTest::newRow("an author") << QByteArray("[citacoes]\nautor2=Pessoa\n") << false;
        QTest::newRow("the scenario") << QByteArray("[final]\nlinha1=Outro\n") << false;
        QTest::newRow("an answer") << QByteArray("[final]\nresposta4=Outra\n") << false;
    }
    void contestFileIsABank() {
        QFETCH(QByteArray, file);
        SampleContest sample;
        const QByteArray before = banksFingerprint(sample.contest.banks());
        ContestSetup::makeCurrent(ContestSetup::fromBytes(file, QStringLiteral("concurso.ini")));
        const QByteArray with = banksFingerprint(sample.contest.banks());
        ContestSetup::makeCurrent(ContestSetup::builtIn());
        QTEST(with == before, "same");
        QCOMPARE(sameBanks(before, sample.contest.banks()), true);
    }

    // A folder whose path changed (mounted elsewhere) has no journal of its own: a contest
    // left unfinished within a day, with the same banks, is offered from its old journal.
    void foundByItsBanksElsewhere_data() {
        QTest::addColumn<int>("hoursAgo");
        QTest::addColumn<bool>("offered");
        QTest::newRow("an hour ago") << 1 << true;
        QTest::newRow("two days ago") << 48 << false;
    }
    void foundByItsBanksElsewhere() {
        QFETCH(int, hoursAgo);
        QTemporaryDir state;
        const QString old = state.filePath(QStringLiteral("old-path.journal"));
        QVERIFY(QFile::copy(fixtureJournal, old));
        QFile file(old);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * hoursAgo),
                                 QFileDevice::FileModificationTime));
        file.close();
        Resumed resumed(state.filePath(QStringLiteral("new-path.journal")));
        QVERIFY(resumed.kept->start());
        QFETCH(bool, offered);
        QCOMPARE(resumed.offers.size(), offered ? 1 : 0);
        if (offered) {
            QVERIFY(resumed.offers.first().foundElsewhere);
            QCOMPARE(scores(resumed.sample.contest.scores().state()),
                     (QStringList{"10", "0", "0", "0"}));
        }
        // The old journal is left as it was.
        QCOMPARE(fileBytes(old), fileBytes(fixtureJournal));
    }
};

QTEST_GUILESS_MAIN(TestContestJournal)
#include "test_contest_journal.moc"
