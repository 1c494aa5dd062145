// The host's click up to the host's repainted window, with the contest's journal on and off, on
// the offscreen platform. Two programs run side by side on the sample contest, one journalling
// every step to a state folder of its own, and their clicks alternate, so that both meet the
// same load of the machine.
//
//   bench_journal_click [clicks] [--neither]
//
// --neither runs the same with the journal off in both: the ratio the side-by-side itself gives
// on this machine, against which the journal's ratio is read.
#include "app/main_window.h"
#include "journal/contest_journal.h"
#include "support/fixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    Fixture f;
    std::unique_ptr<ContestJournal> journal;
    std::vector<double> ms;
    int tile = 0;

    Program(const QString& journalPath) {
        f.writeSampleBanks();
        f.start();
        if (!journalPath.isEmpty()) {
            journal = f.window().makeJournal(journalPath);
            journal->start();
        }
        f.click(QStringLiteral("Image16"));
        f.click(QStringLiteral("Label6"));
        QCoreApplication::processEvents();
    }
    ~Program() { journal.reset(); }

    QString nextTile() {
        if (tile == 16) {
            f.click(QStringLiteral("Label21"));
            f.click(QStringLiteral("Label6"));
            tile = 0;
        }
        const int n = tile++;
        return QStringLiteral("f1t%1b%2").arg(n / 4 + 1).arg(n % 4 + 1);
    }
    void timeClick(const QString& name) {
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        f.click(name);
        QCoreApplication::sendPostedEvents(&f.window(), QEvent::UpdateRequest);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double worst(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Beside the worst, which is one click and mostly the machine's.
double p99(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::size_t(0.99 * double(v.size() - 1))];
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool neither = args.contains(QStringLiteral("--neither"));
    const int clicks = args.size() > 1 && args[1] != QStringLiteral("--neither")
                           ? std::max(4, args[1].toInt())
                           : 200;
    QTemporaryDir state;
    Program on(neither ? QString() : state.filePath(QStringLiteral("zendrilo/bench.journal"))),
        off({});
    for (int i = 0; i < clicks; ++i) {
        // Each goes first every other time.
        for (Program* p : i % 2 ? std::array{&off, &on} : std::array{&on, &off}) {
            if (p->f.page() == QLatin1String("pergunta"))
                p->f.click(QStringLiteral("Label18"));
            p->timeClick(p->nextTile());
            p->timeClick(QStringLiteral("Image%1").arg(i % 4 + 1));
            p->timeClick(QStringLiteral("%1cap").arg(QChar(u'A' + i % 4)));
        }
    }
    const double ratioMedian = median(on.ms) / median(off.ms);
    const double ratioWorst = worst(on.ms) / worst(off.ms);
    std::printf(
        "host's click to its repainted window, %zu clicks each (tile, team, answer), ms%s\n",
        on.ms.size(), neither ? ", journal off in both (the bench's own ratio)" : "");
    std::printf("  journal off: median %.3f, p99 %.3f, worst %.3f\n", median(off.ms), p99(off.ms),
                worst(off.ms));
    std::printf("  journal on:  median %.3f, p99 %.3f, worst %.3f\n", median(on.ms), p99(on.ms),
                worst(on.ms));
    std::printf("  ratio: median %.3f, p99 %.3f, worst %.3f (goal <= 1.1, median and worst: %s)\n",
                ratioMedian, p99(on.ms) / p99(off.ms), ratioWorst,
                ratioMedian <= 1.1 && ratioWorst <= 1.1 ? "met" : "MISSED");
    return 0;
}
