// The evening's record: a scripted evening on the sample banks, every kind of entry written by
// the journal's thread and read back with its fields; a record cut by a crash, damaged in the
// middle, or not a record; a contest taken up again going on in its record, a new one beginning
// its own, and the folder's oldest records removed beyond the last contests.
#include "banks/banks.h"
#include "journal/contest_journal.h"
#include "journal/evening_record.h"
#include "journal/journal.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct SampleContest {
    Contest contest;
    SampleContest() {
        for (int bank = 1; bank <= Banks::Count; ++bank)
            contest.banks().load(bank, QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") +
                                           Banks::fileName(bank));
        contest.showPage(ContestPage::Intro);
    }
};

// The answer (0 to 3) that is right, or wrong, for the question on show.
int answer(Contest& contest, bool right) {
    for (int a = 0; a < BankLayout::Answers; ++a)
        if ((contest.questions().key() == BankLayout::keyOf(a)) == right)
            return a;
    return 0;
}

// A letter of the puzzle on show found in exactly `hits` cells, or empty.
QString letterWithHits(const Contest& contest, int hits) {
    QMap<QString, int> counts;
    for (const LetterPuzzle::Cell& cell : const_cast<Contest&>(contest).puzzle().state().cells)
        if (!cell.letter.isEmpty())
            ++counts[cell.letter];
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() == hits)
            return it.key();
    return {};
}

// An evening through every kind of step, the entries the contest gave as it went.
std::vector<EveningEntry> playEvening(Contest& c, QString& rightLetter) {
    std::vector<EveningEntry> entries;
    QObject::connect(&c, &Contest::recorded,
                     [&entries](const EveningEntry& entry) { entries.push_back(entry); });
    c.enterPhase(Phase::DirectQuestions);
    c.showPage(ContestPage::PhaseOne);
    c.chooseQuestion(BankLayout::PhaseOneBank, 1);
    c.clickTeam(1);
    rightLetter = QChar(u'A' + answer(c, true));
    c.judge(answer(c, true));
    c.undo();
    c.redo();
    c.leaveQuestion();
    c.showPage(ContestPage::PhaseOne);
    c.chooseQuestion(BankLayout::PhaseOneBank, 2);
    const qint64 now = steadyNowNs();
    c.buzz(2, now, BuzzSource::Key);
    c.buzz(3, now + 1500000, BuzzSource::Controller);
    c.judge(answer(c, false));
    c.writeScores(
        {QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    c.enterPhase(Phase::Quotes);
    c.showPage(ContestPage::Quotes);
    c.nextQuote();
    c.revealAuthor();
    c.awardQuote(3);
    c.enterPhase(Phase::Puzzle);
    c.showPage(ContestPage::Puzzle);
    c.choosePuzzle(2);
    c.clickTeam(4);
    const QString letter = letterWithHits(c, 1);
    c.startScan(letter);
    // The page's timer steps the scan; here, the test does.
    while (c.puzzle().scanning())
        c.puzzle().step(letter);
    c.solvePuzzle();
    c.enterPhase(Phase::Final);
    c.showPage(ContestPage::Final);
    c.revealFinal();
    c.applyBet(2, +1, QStringLiteral("50"));
    return entries;
}

// Through a journal's thread into the record at `path`, and read back.
EveningRecord writeAndRead(const std::vector<EveningEntry>& entries, const QString& journal,
                           const QString& record) {
    Journal::Options options;
    options.recordPath = record;
    options.recordHeader = evening_record::header(QStringLiteral("/srv/quiz/sexta/"));
    {
        Journal written(journal, "fp", JournalHistory(), false, options);
        for (const EveningEntry& entry : entries)
            written.appendEntry([entry] { return evening_record::frame(entry); });
        written.stop();
    }
    return readEveningRecord(record);
}

QStringList recordNames(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.record-*")}, QDir::Files, QDir::Name);
}

} // namespace

class TestEveningRecord : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_entries = playEvening(m_sample.contest, m_rightLetter);
        QVERIFY(!m_entries.empty());
    }

    // Written by the journal's thread and read back, every entry as it was given.
    void readBackWhole() {
        const EveningRecord record =
            writeAndRead(m_entries, m_dir.filePath("whole.journal"), m_dir.filePath("whole.rec"));
        QVERIFY(record.found);
        QCOMPARE(record.problem, QString());
        QCOMPARE(record.folder, QStringLiteral("/srv/quiz/sexta/"));
        QCOMPARE(record.entries.size(), m_entries.size());
        QVERIFY(record.entries == m_entries);
        for (std::size_t k = 1; k < record.entries.size(); ++k)
            QVERIFY(record.entries[k].wallMs > 0);
    }

    // Each kind of entry, found in the evening's order, with its fields and its line.
    void eachEntry_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("team");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<QString>("text");
        using K = EveningEntry::Kind;
        using S = EveningEntry::Step;
        auto row = [](const char* name, K kind, S step, int team, qint64 points,
                      const QString& text) {
            QTest::newRow(name) << int(kind) << int(step) << team << points << text;
        };
        row("phase entered", K::Phase, S::None, 0, 0, QStringLiteral("Fase I - Diretas"));
        row("tile", K::Step, S::Question, 0, 0, QString());
        row("team clicked", K::Step, S::TeamChosen, 1, 0,
            QStringLiteral("escolha de Tarvo (clique)"));
        row("answer right", K::Step, S::Judged, 1, 10,
            QStringLiteral("resposta %1 de Tarvo: certa (+10)"));
        row("undo", K::Undo, S::None, 0, 0, QStringLiteral("desfeito: resposta %1 de Tarvo"));
        row("redo", K::Redo, S::None, 0, 0, QStringLiteral("refeito: resposta %1 de Tarvo"));
        row("team buzzed", K::Step, S::TeamChosen, 2, 0,
            QStringLiteral("escolha de Quenda (tecla)"));
        row("race", K::Race, S::None, 2, 0,
            QStringLiteral("corrida: Quenda (tecla) primeiro, Melko (controle) 1,5 ms depois"));
        row("answer wrong", K::Step, S::Judged, 2, 0, QString());
        row("scores corrected", K::Step, S::ScoresCorrected, 0, 0,
            QStringLiteral("placar editado: Tarvo 10 \u2192 5"));
        row("author shown", K::Step, S::AuthorShown, 0, 0, QString());
        row("quote awarded", K::Step, S::QuoteAwarded, 3, 30,
            QStringLiteral("30 pontos para Melko (+30)"));
        row("puzzle chosen", K::Step, S::PuzzleChosen, 0, 0, QStringLiteral("enigma 2"));
        row("letter", K::Step, S::Letter, 4, 5, QString());
        row("solved", K::Step, S::Solved, 4, 100,
            QStringLiteral("enigma resolvido por Oxbrin (+100)"));
        row("final shown", K::Step, S::FinalShown, 0, 0, QStringLiteral("solução mostrada"));
        row("bet applied", K::Step, S::BetApplied, 2, 50,
            QStringLiteral("aposta somada a Quenda (+50)"));
    }
    void eachEntry() {
        QFETCH(int, kind);
        QFETCH(int, step);
        QFETCH(int, team);
        QFETCH(qint64, points);
        QFETCH(QString, text);
        // In order: each row's entry comes after the row before's.
        static std::size_t from = 0;
        if (QByteArray(QTest::currentDataTag()) == "phase entered")
            from = 0;
        const auto found =
            std::find_if(m_entries.begin() + qsizetype(from), m_entries.end(), [&](const auto& e) {
                return int(e.kind) == kind && int(e.step) == step && e.team == team;
            });
        QVERIFY2(found != m_entries.end(), "no such entry after the one before");
        from = std::size_t(found - m_entries.begin()) + 1;
        QCOMPARE(found->points, points);
        if (!text.isEmpty())
            QCOMPARE(eveningEntryText(*found),
                     text.contains(u'%') ? text.arg(m_rightLetter) : text);
        if (found->step == EveningEntry::Step::Letter)
            QCOMPARE(found->hits, 1);
        if (found->kind == EveningEntry::Kind::Race) {
            QCOMPARE(found->presses.size(), std::size_t(2));
            QCOMPARE(found->presses[0].team, 2);
            QVERIFY(found->presses[0].won);
            QCOMPARE(found->presses[1].pressedAtNs - found->presses[0].pressedAtNs, 1500000);
        }
        // The scores after it: the last entry holds the evening's end.
        QCOMPARE(m_entries.back().scores,
                 (std::array<QString, 4>{QStringLiteral("5"), QStringLiteral("50"),
                                         QStringLiteral("30"), QStringLiteral("105")}));
    }

    // What a crash or a bad disk leaves: the whole entries are read, past damage too.
    void damaged_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("lost");
        QTest::addColumn<bool>("partLost");
        QTest::addColumn<bool>("problem");
        QTest::newRow("last entry torn") << "torn" << 1 << false << false;
        QTest::newRow("a byte flipped mid-file") << "flipped" << 1 << true << true;
        QTest::newRow("header damaged") << "header" << -1 << false << true;
        QTest::newRow("empty file") << "empty" << -1 << false << true;
    }
    void damaged() {
        QFETCH(QString, damage);
        QFETCH(int, lost);
        QFETCH(bool, partLost);
        QFETCH(bool, problem);
        const QString path = m_dir.filePath("damaged-" + damage + ".rec");
        writeAndRead(m_entries, m_dir.filePath("damaged-" + damage + ".journal"), path);
        QByteArray bytes = readAll(path);
        const qsizetype header = evening_record::header(QStringLiteral("/srv/quiz/sexta/")).size();
        if (damage == "torn")
            bytes.chop(3);
        else if (damage == "flipped")
            bytes[header + (bytes.size() - header) / 2] ^= 0x10;
        else if (damage == "header")
            bytes[10] ^= 0x01;
        else
            bytes.clear();
        writeAll(path, bytes);
        const EveningRecord record = readEveningRecord(path);
        QVERIFY(record.found);
        QCOMPARE(record.partLost, partLost);
        QCOMPARE(!record.problem.isEmpty(), problem);
        if (lost < 0) {
            QVERIFY(record.entries.empty());
            return;
        }
        QCOMPARE(record.entries.size(), m_entries.size() - std::size_t(lost));
        QVERIFY(record.entries.back() == m_entries[m_entries.size() - 1 - (partLost ? 0 : 1)]);
    }

    // A new contest begins its own record at its first entry; taken up again, it goes on in
    // it; begun afresh, it has a new one; a contest that did nothing leaves none.
    void oneRecordPerContest() {
        QTemporaryDir state;
        const QString journal = state.filePath("sexta.journal");
        auto run = [&](bool resume, auto play) {
            SampleContest sample;
            ContestJournal kept(
                sample.contest, QString(), [resume](const auto&) { return resume; }, journal);
            QVERIFY(kept.start());
            play(sample.contest);
            kept.endNormally();
        };
        run(false, [](Contest&) {});
        QCOMPARE(recordNames(state.path()), QStringList());
        run(false, [](Contest& c) {
            c.enterPhase(Phase::DirectQuestions);
            c.showPage(ContestPage::PhaseOne);
            c.chooseQuestion(BankLayout::PhaseOneBank, 1);
            c.clickTeam(3);
        });
        QCOMPARE(recordNames(state.path()).size(), 1);
        const QString first = state.filePath(recordNames(state.path()).front());
        run(true, [](Contest& c) { c.clickTeam(2); });
        QCOMPARE(recordNames(state.path()).size(), 1);
        const EveningRecord record = readEveningRecord(first);
        QStringList kinds;
        for (const EveningEntry& entry : record.entries)
            kinds << eveningEntryText(entry);
        QCOMPARE(kinds, (QStringList{"concurso começado", "Fase I - Diretas",
                                     kinds.value(2) /* the tile */, "escolha de Melko (clique)",
                                     "janela fechada antes do fim", "concurso retomado",
                                     "escolha de Quenda (clique)", "janela fechada antes do fim"}));
        QCOMPARE(record.entries.back().scores[0], QStringLiteral("0"));
        // "Começar de novo": a record of its own.
        QTest::qWait(1100);
        run(false, [](Contest& c) { c.writeScores({"1", "2", "3", "4"}); });
        QCOMPARE(recordNames(state.path()).size(), 2);
        QCOMPARE(readEveningRecord(first).entries.size(), record.entries.size());
    }

    // Beyond the folder's last contests, the oldest records go when a new one begins; other
    // folders' records stay.
    void oldRecordsRemoved() {
        QTemporaryDir state;
        const QString journal = state.filePath("sexta.journal");
        for (int day = 1; day <= 25; ++day) {
            writeAll(state.filePath(QStringLiteral("sexta.record-202611%1-200000")
                                        .arg(day, 2, 10, QLatin1Char('0'))),
                     "x");
        }
        writeAll(state.filePath("sabado.record-20261101-200000"), "x");
        SampleContest sample;
        ContestJournal kept(
            sample.contest, QString(), [](const auto&) { return false; }, journal);
        QVERIFY(kept.start());
        QCOMPARE(recordNames(state.path()).size(), 26); // nothing yet: no entry
        sample.contest.writeScores({"1", "2", "3", "4"});
        kept.journal()->stop();
        const QStringList names = recordNames(state.path());
        QCOMPARE(names.size(), evening_record::KeptContests + 1);
        QVERIFY(names.contains("sabado.record-20261101-200000"));
        QVERIFY(!names.contains("sexta.record-20261106-200000"));
        QVERIFY(names.contains("sexta.record-20261107-200000"));
        QVERIFY(readEveningRecord(kept.recordPath()).entries.size() == 2);
    }

    // A folder in the record's place: the contest and its journal go on, the record is not kept.
    void recordThatCannotBeMade() {
        QTemporaryDir state;
        const QString journal = state.filePath("sexta.journal");
        const QString record = state.filePath("sexta.rec");
        QVERIFY(QDir().mkpath(record));
        Journal::Options options;
        options.recordPath = record;
        options.recordHeader = evening_record::header(QStringLiteral("/srv/"));
        Journal written(journal, "fp", JournalHistory(), false, options);
        written.appendEntry([this] { return evening_record::frame(m_entries.front()); });
        written.append(JournalKind::Step, QByteArray("state"));
        QVERIFY(written.waitUntilWritten(5000));
        QVERIFY(QFileInfo(record).isDir());
        QVERIFY(!written.failed());
    }

private:
    QTemporaryDir m_dir;
    SampleContest m_sample;
    std::vector<EveningEntry> m_entries;
    QString m_rightLetter;
};

QTEST_GUILESS_MAIN(TestEveningRecord)
#include "test_evening_record.moc"
