// The evening's record: how large it grows over a very long evening, that it stays readable,
// and how long reading it takes for a report.
//
//   bench_record [--actions N] [--folder DIR] [--seed S]
//
// A seeded random host plays a contest on the sample banks (no window) for N actions (a
// million by default): tiles, team clicks, buzzer races, answers, quotes, letters, solutions,
// bets, score corrections, undo and redo. Every entry the contest gives goes through the
// journal's thread into the record, as in the program. Then the record is read back whole
// (every entry must be there), and an evening of 2,000 steps is read 20 times, as the report
// reads it.
#include "banks/banks.h"
#include "contest/contest.h"
#include "journal/evening_record.h"
#include "journal/journal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

struct Played {
    qint64 entries = 0;
    qint64 bytes = 0;
    double seconds = 0;
};

// N random actions through the record at `path`.
Played play(qint64 actions, const QString& folder, const QString& path, unsigned seed) {
    Contest contest;
    for (int bank = 1; bank <= Banks::Count; ++bank)
        contest.banks().load(bank, QStringLiteral(ZENDRILO_SOURCE_DIR "/content/") +
                                       Banks::fileName(bank));
    Journal::Options options;
    options.recordPath = path;
    options.recordHeader = evening_record::header(folder);
    Journal journal(folder + QStringLiteral("/bench.journal"), "bench", JournalHistory(), false,
                    options);
    Played played;
    QObject::connect(&contest, &Contest::recorded, [&](const EveningEntry& entry) {
        ++played.entries;
        journal.appendEntry([entry] { return evening_record::frame(entry); });
    });
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    QElapsedTimer clock;
    clock.start();
    for (qint64 k = 0; k < actions; ++k) {
        try {
            switch (pick(14)) {
            case 0:
                contest.enterPhase(Phase(1 + pick(5)));
                break;
            case 1:
                contest.showPage(ContestPage::PhaseOne);
                contest.chooseQuestion(BankLayout::PhaseOneBank + pick(2), 1 + pick(8));
                break;
            case 2:
                contest.clickTeam(1 + pick(4));
                break;
            case 3: {
                const qint64 now = steadyNowNs();
                contest.buzz(1 + pick(4), now, BuzzSource::Controller);
                contest.buzz(1 + pick(4), now + pick(3000000), BuzzSource::Key);
                break;
            }
            case 4:
                contest.judge(pick(4));
                break;
            case 5:
                contest.nextQuote();
                contest.revealAuthor();
                contest.awardQuote(1 + pick(4));
                break;
            case 6:
                contest.choosePuzzle(1 + pick(4));
                contest.showPage(ContestPage::Puzzle);
                break;
            case 7: {
                const QString letter = QString(QChar(u'A' + pick(26)));
                contest.startScan(letter);
                while (contest.puzzle().scanning())
                    contest.puzzle().step(letter);
                break;
            }
            case 8:
                contest.solvePuzzle();
                break;
            case 9:
                contest.revealFinal();
                contest.applyBet(1 + pick(4), pick(2) ? 1 : -1, QString::number(pick(200)));
                break;
            case 10:
                contest.writeScores({QString::number(pick(500)), QString::number(pick(500)),
                                     QString::number(pick(500)), QString::number(pick(500))});
                break;
            case 11:
                contest.undo();
                break;
            case 12:
                contest.redo();
                break;
            default:
                contest.revealAnswer();
                break;
            }
        } catch (...) {
            // A failure the host would see in the error box; the evening goes on.
        }
        // A host is far slower: the journal's queue never holds thousands.
        if (k % 512 == 0)
            journal.waitUntilWritten(10000, false);
    }
    journal.stop();
    played.seconds = double(clock.nsecsElapsed()) / 1e9;
    played.bytes = QFileInfo(path).size();
    return played;
}

double medianMs(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 actions = 1000000;
    unsigned seed = 7;
    QString folder;
    const QStringList args = app.arguments();
    for (qsizetype k = 1; k + 1 < args.size(); ++k) {
        if (args[k] == "--actions")
            actions = args[k + 1].toLongLong();
        else if (args[k] == "--folder")
            folder = args[k + 1];
        else if (args[k] == "--seed")
            seed = args[k + 1].toUInt();
    }
    QTemporaryDir temporary(folder.isEmpty() ? QDir::tempPath() + "/bench_record-XXXXXX"
                                             : folder + "/bench_record-XXXXXX");
    if (!temporary.isValid())
        return 1;

    const QString soakPath = temporary.filePath("soak.record");
    const Played soak = play(actions, temporary.path(), soakPath, seed);
    QElapsedTimer clock;
    clock.start();
    const EveningRecord soakRead = readEveningRecord(soakPath);
    const double soakReadMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("soak: %lld actions, %lld entries, %lld bytes (%.1f bytes an entry) in %.1f s\n",
                static_cast<long long>(actions), static_cast<long long>(soak.entries),
                static_cast<long long>(soak.bytes), double(soak.bytes) / double(soak.entries),
                soak.seconds);
    std::printf("soak read back: %zu entries%s, %s, in %.0f ms\n", soakRead.entries.size(),
                qint64(soakRead.entries.size()) == soak.entries ? " (all)" : " (SOME MISSING)",
                soakRead.problem.isEmpty() ? "no problem" : qPrintable(soakRead.problem),
                soakReadMs);

    // An evening of 2,000 steps, read as the report reads it.
    const QString eveningPath = temporary.filePath("evening.record");
    qint64 eveningActions = 0;
    Played evening;
    for (eveningActions = 2000; evening.entries < 2000; eveningActions += 500)
        evening = play(eveningActions, temporary.path(),
                       eveningPath + QString::number(eveningActions), seed);
    const QString readPath = eveningPath + QString::number(eveningActions - 500);
    std::vector<double> reads;
    std::size_t entries = 0;
    for (int k = 0; k < 20; ++k) {
        clock.restart();
        entries = readEveningRecord(readPath).entries.size();
        reads.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("evening of %zu entries (%lld bytes): read in median %.2f ms, worst %.2f ms\n",
                entries, static_cast<long long>(evening.bytes), medianMs(reads),
                *std::max_element(reads.begin(), reads.end()));
    return qint64(soakRead.entries.size()) == soak.entries ? 0 : 1;
}
