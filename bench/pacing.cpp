// The pacing of the letter scan: when each step runs against when it is due (1 ms after the
// step before, 1000 ms after a hit), for a scan without hits and one with two. The reference, in
// the same run: a bare 1 ms timer of the event loop, 39 ticks.
//
//   bench_pacing [--rounds N]
#include "support/fixture.h"

#include "app/main_window.h"
#include "contest/letter_puzzle.h"
#include "views/ids.h"
#include "widgets/cell.h"
#include "widgets/edit_box.h"
#include "widgets/timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Step {
    qint64 at;     // ns since the scan was started
    qint64 due;    // ns: when it should have run
    bool afterHit; // due 1000 ms after the step before
};

struct Result {
    std::vector<double> lateMs;    // every step
    std::vector<double> hitLateMs; // the steps that follow a hit
    int steps = 0;
};

// One scan from the "?" button to its last cell.
void scan(Fixture& f, const QString& letter, Result& out) {
    f.widget<zw::LineEdit>(ids::Guess)->setText(letter);
    zw::Timer* const letters = f.window().findChild<zw::Timer*>(ids::LetterTimer);
    QElapsedTimer clock;
    std::vector<Step> steps;
    qint64 due = 0;
    bool afterHit = false;
    QEventLoop loop;
    const auto c = QObject::connect(letters, &zw::Timer::timeout, &loop, [&] {
        // Runs right after the step itself: the interval is the one it left for the next.
        const qint64 now = clock.nsecsElapsed();
        steps.push_back({now, due, afterHit});
        const int interval = letters->interval();
        afterHit = interval > 1;
        due = now + qint64(interval) * 1000000;
        if (!letters->isActive())
            loop.quit();
    });
    clock.start();
    due = 1000000;
    f.click(ids::Scan);
    loop.exec();
    QObject::disconnect(c);
    for (const Step& s : steps) {
        const double late = double(s.at - s.due) / 1e6;
        out.lateMs.push_back(late);
        if (s.afterHit)
            out.hitLateMs.push_back(late);
    }
    out.steps += int(steps.size());
}

// A bare 1 ms precise timer, 39 ticks.
void reference(Result& out) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QElapsedTimer clock;
    QEventLoop loop;
    qint64 due = 1000000;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        out.lateMs.push_back(double(now - due) / 1e6);
        due = now + 1000000;
        if (++ticks == LetterPuzzle::CellCount) {
            timer.stop();
            loop.quit();
        }
    });
    clock.start();
    timer.start();
    loop.exec();
    out.steps += ticks;
}

double at(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

void print(const char* name, const Result& r, double refMedian) {
    const long over =
        std::count_if(r.lateMs.begin(), r.lateMs.end(), [](double late) { return late > 2.0; });
    const double m = at(r.lateMs, 0.5);
    std::printf("  %-26s %6d %9.3f %9.3f %9.3f %9.3f %6ld %7.2f\n", name, r.steps, m,
                at(r.lateMs, 0.99), at(r.lateMs, 1.0), at(r.hitLateMs, 1.0), over,
                refMedian > 0 ? m / refMedian : 0.0);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int rounds = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--rounds")
            rounds = std::atoi(argv[i + 1]);

    Fixture f;
    f.writeSampleBanks();
    f.start();
    f.click(ids::IntroArtwork);
    f.click(ids::menuPhase(4));

    // A letter that the first puzzle shows exactly twice, and one it does not show.
    QMap<QString, int> counts;
    for (int k = 1; k <= LetterPuzzle::CellCount; ++k)
        if (!f.window().puzzle().cell(k).letter.isEmpty())
            ++counts[f.window().puzzle().cell(k).letter];
    QString twice;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() == 2 && it.key() != QStringLiteral(" ")) {
            twice = it.key();
            break;
        }
    if (twice.isEmpty()) {
        std::fprintf(stderr, "the first sample puzzle has no letter shown twice\n");
        return 1;
    }
    const QString none = QStringLiteral("#");

    Result noHits, twoHits, bare;
    for (int round = 0; round < rounds; ++round) {
        reference(bare);
        scan(f, none, noHits);
        scan(f, twice, twoHits);
    }
    const double ref = at(bare.lateMs, 0.5);
    std::printf("\nLetter scan pacing, %d rounds (ms late against when each step is due; reference:"
                " a bare 1 ms timer)\n",
                rounds);
    std::printf("  %-26s %6s %9s %9s %9s %9s %6s %7s\n", "scan", "steps", "median", "p99", "latest",
                "hit+1000", ">2 ms", "ratio");
    print("reference 1 ms timer", bare, ref);
    print("no hits", noHits, ref);
    print(qPrintable(QStringLiteral("two hits (\"%1\")").arg(twice)), twoHits, ref);
    const double latest = std::max(at(noHits.lateMs, 1.0), at(twoHits.lateMs, 1.0));
    std::printf("\nGoal\n  every step within 2 ms of when it is due: latest %.3f ms: %s\n", latest,
                latest <= 2.0 ? "met" : "MISSED");
    return 0;
}
