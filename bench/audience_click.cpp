// The host's click up to the host's repainted window, with the audience screen open and without,
// on the offscreen platform (a 1280 x 800 laptop and a 1920 x 1080 projector). Two programs run
// side by side, one with the audience screen open, and their clicks alternate, so that both meet
// the same load of the machine. After each click of the program with the audience screen, the
// audience's own repaint that follows is timed apart: from the host's repainted window to the
// audience's.
//
//   bench_audience_click [clicks]
#include "audience_screens.h"
#include "support/fixture.h"

#include "app/main_window.h"
#include "views/audience_screen.h"
#include "views/ids.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Times {
    std::vector<double> wall, cpu;
};

// Seconds pass between two clicks of a host, and the caches of the processor hold other things
// by then: both programs meet each click so, not only the one whose audience screen has just
// been drawn.
void evictCaches() {
    static std::vector<char> other(32 << 20);
    for (size_t i = 0; i < other.size(); i += 64)
        other[i] = char(other[i] + 1);
}

// One program on the sample contest, on a question of phase I.
struct Program {
    Fixture f;
    AudienceScreen* audience = nullptr;
    int tile = 0;

    explicit Program(bool withAudience) {
        f.writeSampleBanks();
        f.start();
        f.click(ids::IntroArtwork);
        f.click(ids::menuPhase(1));
        if (withAudience) {
            audience = f.window().openAudienceScreen();
            if (!QTest::qWaitForWindowExposed(audience))
                std::fputs("the audience screen was not shown\n", stderr);
        }
        QCoreApplication::processEvents();
    }

    // The next tile of the board, the board entered afresh once every tile has been played.
    QString nextTile() {
        if (tile == 16) {
            f.click(ids::PhaseOneTitle);
            f.click(ids::menuPhase(1));
            tile = 0;
        }
        const int n = tile++;
        return ids::tile(1, n / 4 + 1, n % 4 + 1);
    }

    // The click and the host's window repainted at once, as its next frame would.
    void timeClick(const QString& name, Times& host) {
        QCoreApplication::processEvents();
        evictCaches();
        const double cpu = threadCpuMs();
        const auto start = Clock::now();
        f.click(name);
        QCoreApplication::sendPostedEvents(&f.window(), QEvent::UpdateRequest);
        host.wall.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        host.cpu.push_back(threadCpuMs() - cpu);
    }

    // The audience screen's repaint that the host's repaint called for.
    void timeAudience(Times& times) {
        if (!audience)
            return;
        const double cpu = threadCpuMs();
        const auto start = Clock::now();
        QCoreApplication::sendPostedEvents(audience, QEvent::UpdateRequest);
        times.wall.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        times.cpu.push_back(threadCpuMs() - cpu);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    const QString config =
        useLaptopAndProjector(QStringLiteral("zendrilo-bench-click-screens.json"));
    if (config.isEmpty())
        return 1;
    QApplication app(argc, argv);
    const int clicks = argc > 1 ? std::max(4, atoi(argv[1])) : 200;

    Program with(true), without(false);
    // The host's actions: in place (a team chosen, an answer judged) and a change of page.
    const char* const kinds[] = {"team chosen", "answer judged", "board to question"};
    std::map<std::string, Times> hostWith, hostWithout, follow;
    for (int i = 0; i < clicks; ++i) {
        for (Program* p : {&with, &without}) {
            auto& host = p->audience ? hostWith : hostWithout;
            // A new question for each round of four answers.
            if (p->f.page() == QLatin1String("pergunta"))
                p->f.click(ids::QuestionTitle);
            p->timeClick(p->nextTile(), host[kinds[2]]);
            p->timeAudience(follow[kinds[2]]);
            p->timeClick(ids::teamPicture(i % 4 + 1), host[kinds[0]]);
            p->timeAudience(follow[kinds[0]]);
            p->timeClick(ids::answer(i % 4), host[kinds[1]]);
            p->timeAudience(follow[kinds[1]]);
            QCoreApplication::processEvents();
        }
    }
    std::printf("host's click to its repainted window, %d clicks each, median ms (CPU ms of "
                "this thread):\n",
                clicks);
    for (const char* kind : kinds) {
        const Times& a = hostWithout[kind];
        const Times& b = hostWith[kind];
        const Times& c = follow[kind];
        std::printf("  %-18s without %.2f (%.2f), with the audience screen %.2f (%.2f): %.2fx "
                    "(CPU %.2fx); the audience's repaint after it %.2f (%.2f)\n",
                    kind, median(a.wall), median(a.cpu), median(b.wall), median(b.cpu),
                    median(b.wall) / median(a.wall), median(b.cpu) / median(a.cpu), median(c.wall),
                    median(c.cpu));
    }
    QFile::remove(config);
    return 0;
}
