// The host's actions in process: a click delivered to the widget, up to the repainted window
// (grab()). Google Benchmark with manual timing: the setup of each click is not timed, and every
// repetition is one click, so the median and the slowest are those of single clicks.
//
//   bench_response [--clicks=N] [--benchmark_filter=REGEX]
#include "quote_bank.h"
#include "support/fixture.h"

#include "app/main_window.h"
#include "contest/letter_puzzle.h"
#include "contest/quote_round.h"
#include "views/ids.h"
#include "views/inspection_page.h"
#include "views/puzzle_page.h"
#include "views/score_editor.h"
#include "widgets/edit_box.h"
#include "widgets/page_stack.h"
#include "widgets/picture.h"

#include <QApplication>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Built by sample() at the first call and then shared by the benchmarks on the small banks, so the
// page, scores and undo steps that one benchmark leaves are what the next one starts from. Each
// setup therefore puts its own page on show first.
std::unique_ptr<Fixture> sampleFixture;
std::unique_ptr<Fixture> bigFixture;
// Every single click of a benchmark, in milliseconds, for the summary.
std::map<std::string, std::vector<double>> samples;
// The same clicks in CPU time of this thread: without the time other processes took the core.
std::map<std::string, std::vector<double>> cpuSamples;

// The clock counts the calling thread alone, so work done on other threads is missing from the
// result. Only differences of two readings mean anything: 2 s and 500,000 ns read as 2000.5 ms.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
// The names in the order they first ran. The maps sort by name, so summary() walks this list to
// print its rows in running order.
std::vector<std::string> order;
// Set by the lambda in main() just before a benchmark runs and read by measure(). Bodies shared by
// several benchmarks, such as advanceQuote(), thus file their clicks under the right name without
// being told it.
std::string currentName;

qint64 picturesOnShow(const Fixture& f);
// Taken once, in sample(), and printed by main() after the benchmarks have run.
qint64 picturesAtStart = 0;

Fixture& sample() {
    if (!sampleFixture) {
        sampleFixture = std::make_unique<Fixture>();
        sampleFixture->writeSampleBanks();
        sampleFixture->start();
        // Counted straight after the start, before any benchmark changes the page: only visible
        // pictures count, so a later call would give the figure of another page.
        picturesAtStart = picturesOnShow(*sampleFixture);
    }
    return *sampleFixture;
}

QByteArray bigQuoteBank() {
    const std::string bank = makeQuoteBank();
    // The size is passed along, so a zero byte would not cut the bank short, and QByteArray takes
    // a copy, so the result outlives `bank`.
    return QByteArray(bank.data(), qsizetype(bank.size()));
}

// The sample banks, but a 16 MiB quote bank of 200,000 quotes.
std::unique_ptr<Fixture> startBig() {
    auto f = std::make_unique<Fixture>();
    f->writeSampleBanks();
    // Written after the sample banks and before start(), so that the big bank is the one in place
    // when the window comes up.
    f->writeBank(3, bigQuoteBank());
    f->start();
    return f;
}

Fixture& big() {
    if (!bigFixture)
        bigFixture = startBig();
    return *bigFixture;
}

// Times act() and the grab of `shown` (the main window unless given) after it.
void measure(benchmark::State& state, const std::function<void()>& setup,
             const std::function<void()>& act, const std::function<QWidget*()>& shown) {
    // A benchmark may be entered more than once under one name, as with --benchmark_repetitions.
    // Its clicks then go onto the same list, and the check below keeps it from getting a second
    // row.
    const std::string name = currentName;
    if (!samples.count(name))
        order.push_back(name);
    for (auto _ : state) {
        setup();
        // Handles what the setup left in the event queue, such as pending repaints, so that it is
        // not charged to the click.
        QCoreApplication::processEvents();
        // The CPU clock is read before the wall clock here and after it at the end, so the CPU
        // span encloses the wall span and includes a little of the bookkeeping.
        const double cpuStart = threadCpuMs();
        const auto start = Clock::now();
        act();
        // Without a widget the action alone is timed.
        if (QWidget* widget = shown()) {
            // grab() renders the widget and its children at once, without waiting for a paint
            // event, so the time includes the full repaint.
            const QPixmap frame = widget->grab();
            // The frame is not used otherwise; this keeps the compiler from treating the work as
            // without effect.
            benchmark::DoNotOptimize(frame.cacheKey());
        }
        // The pixmap has gone out of scope by now, so releasing it is part of the time. The clock
        // is read before anything is stored.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // UseManualTime() in main() makes this the time that the library reports. It wants
        // seconds, while the lists hold milliseconds: 0.0015 s is stored as 1.5.
        state.SetIterationTime(seconds);
        samples[name].push_back(seconds * 1e3);
        cpuSamples[name].push_back(threadCpuMs() - cpuStart);
    }
}

QWidget* mainWindow(Fixture& f) {
    return &f.window();
}

// The reference: the window repainted with nothing clicked.
void BM_grab_only(benchmark::State& state) {
    Fixture& f = sample();
    // The action is empty, so only the grab is timed. The median of this run is what summary()
    // divides by for its ratio column.
    measure(
        state, [&] { f.showPage(ids::Question); }, [] {}, [&] { return mainWindow(f); });
}

void BM_board_tile_to_question(benchmark::State& state) {
    Fixture& f = sample();
    int n = 0;
    QString tile;
    measure(
        state,
        [&] {
            f.showPage(ids::PhaseOne);
            // The name is built in the setup, outside the timing. The last two numbers run through
            // 16 pairs: n = 6 gives tile(1, 2, 3), and n = 16 is back at tile(1, 1, 1).
            tile = ids::tile(1, n / 4 % 4 + 1, n % 4 + 1);
            ++n;
        },
        [&] { f.click(tile); }, [&] { return mainWindow(f); });
}

void BM_answer_judged(benchmark::State& state) {
    Fixture& f = sample();
    int n = 0;
    static const char* const answers[] = {"Acap", "Bcap", "Ccap", "Dcap"};
    measure(
        state,
        [&] {
            f.showPage(ids::PhaseOne);
            f.click(ids::tile(1, n / 4 % 4 + 1, n % 4 + 1));
            // n moves on only in the timed action, so the tile, the team and the answer of one
            // click come from the same n: for n = 6 they are tile(1, 2, 3), team 3 and "Ccap".
            f.click(ids::teamPicture(n % 4 + 1));
        },
        [&] { f.click(QString::fromLatin1(answers[n++ % 4])); }, [&] { return mainWindow(f); });
}

// A judged answer taken back with Ctrl+Z, and done again with Ctrl+Y.
void judgeToUndo(Fixture& f, int n) {
    static const char* const answers[] = {"Acap", "Bcap", "Ccap", "Dcap"};
    f.showPage(ids::PhaseOne);
    f.click(ids::tile(1, n / 4 % 4 + 1, n % 4 + 1));
    f.click(ids::teamPicture(n % 4 + 1));
    // The judgement has to be the last step made here, since the callers' single Ctrl+Z is meant
    // to take back just that.
    f.click(QString::fromLatin1(answers[n % 4]));
}

void BM_answer_judged_undone(benchmark::State& state) {
    Fixture& f = sample();
    int n = 0;
    measure(
        state, [&] { judgeToUndo(f, n++); },
        [&] { QTest::keyClick(&f.window(), Qt::Key_Z, Qt::ControlModifier); },
        [&] { return mainWindow(f); });
}

void BM_answer_judged_redone(benchmark::State& state) {
    Fixture& f = sample();
    int n = 0;
    measure(
        state,
        [&] {
            judgeToUndo(f, n++);
            // The undo belongs to the setup: it leaves a step to do again, and no other action may
            // come between it and the timed Ctrl+Y.
            QTest::keyClick(&f.window(), Qt::Key_Z, Qt::ControlModifier);
        },
        [&] { QTest::keyClick(&f.window(), Qt::Key_Y, Qt::ControlModifier); },
        [&] { return mainWindow(f); });
}

// The undos that repaint most: a tile chosen (the board comes back on show with the tile
// neutral) and a puzzle chosen (the grid of the puzzle before it comes back).
void BM_tile_undone(benchmark::State& state) {
    Fixture& f = sample();
    int n = 0;
    measure(
        state,
        [&] {
            f.showPage(ids::PhaseOne);
            f.click(ids::tile(1, n / 4 % 4 + 1, n % 4 + 1));
            ++n;
        },
        [&] { QTest::keyClick(&f.window(), Qt::Key_Z, Qt::ControlModifier); },
        [&] { return mainWindow(f); });
}

void BM_puzzle_set_up_undone(benchmark::State& state) {
    Fixture& f = sample();
    int n = 0;
    static const char* const spots[] = {"Image6", "Image7", "Image8", "Image10"};
    measure(
        state,
        [&] {
            f.showPage(ids::Puzzle);
            // n moves on between the two clicks, so they hit neighbouring spots: "Image6" then
            // "Image7" at first, and "Image10" then "Image6" for n = 3. The timed undo takes back
            // the second and finds the first one's puzzle under it.
            f.click(QString::fromLatin1(spots[n++ % 4]));
            f.click(QString::fromLatin1(spots[n % 4]));
        },
        [&] { QTest::keyClick(&f.window(), Qt::Key_Z, Qt::ControlModifier); },
        [&] { return mainWindow(f); });
}

// What keeping a step for undo adds to a click: the same judgement through the contest, which
// takes the state before and after it and keeps the step, and through its round alone, which
// does not. The window is not repainted in either.
void judgeAlone(benchmark::State& state, bool kept) {
    Fixture& f = sample();
    int n = 0;
    // The last argument gives no widget, so measure() skips the grab. A repaint of the whole
    // window would drown the small difference between the two ways.
    measure(
        state,
        [&] {
            f.showPage(ids::PhaseOne);
            f.click(ids::tile(1, n / 4 % 4 + 1, n % 4 + 1));
            f.click(ids::teamPicture(n % 4 + 1));
        },
        [&] {
            const int answer = n++ % 4;
            if (kept)
                f.window().contest().judge(answer);
            else
                f.window().questions().judge(answer);
        },
        [] { return nullptr; });
}

void BM_judgement_kept_for_undo(benchmark::State& state) {
    // The table in main() holds plain functions that take only the state, so each value of `kept`
    // needs a function of its own.
    judgeAlone(state, true);
}

void BM_judgement_not_kept(benchmark::State& state) {
    judgeAlone(state, false);
}

void BM_team_selected(benchmark::State& state) {
    Fixture& f = sample();
    int n = 0;
    measure(
        state, [&] { f.showPage(ids::Question); }, [&] { f.click(ids::teamPicture(n++ % 4 + 1)); },
        [&] { return mainWindow(f); });
}

// The quote after `before`: quote 2 or quote 200,000.
void advanceQuote(benchmark::State& state, Fixture& f, int before) {
    // Lives as long as one run, so enter() is called in the first setup only and the quotes then
    // move on from click to click.
    bool entered = false;
    measure(
        state,
        [&] {
            if (!entered) {
                f.window().quotes().enter();
                entered = true;
            }
            f.showPage(ids::Quotes);
            // Each measurement shows the next quote: from `before` on, they cost alike.
            while (f.window().quotes().quoteNo() < before)
                f.window().quotes().next();
        },
        [&] { f.click(ids::Quote); }, [&] { return mainWindow(f); });
}

void BM_quote_advanced(benchmark::State& state) {
    advanceQuote(state, sample(), 1);
}
void BM_big_bank_quote_2(benchmark::State& state) {
    advanceQuote(state, big(), 1);
}
void BM_big_bank_quote_200000(benchmark::State& state) {
    // 199999 is the quote to be on show before the click, so the first timed click asks for quote
    // 200,000. The long walk there through next() happens in the setup and is not timed.
    advanceQuote(state, big(), 199999);
}

void BM_puzzle_set_up(benchmark::State& state) {
    Fixture& f = sample();
    int n = 0;
    static const char* const spots[] = {"Image6", "Image7", "Image8", "Image10"};
    measure(
        state, [&] { f.showPage(ids::Puzzle); },
        [&] { f.click(QString::fromLatin1(spots[n++ % 4])); }, [&] { return mainWindow(f); });
}

void BM_scan_step(benchmark::State& state) {
    Fixture& f = sample();
    int n = 0;
    measure(
        state,
        [&] {
            LetterPuzzle& puzzle = f.window().puzzle();
            // The puzzle and the guess are set before the first step only; the later steps carry
            // on with the same scan.
            if (n++ == 0) {
                puzzle.setUp(1);
                f.widget<zw::LineEdit>(ids::Guess)->setText(QStringLiteral("A"));
            }
            f.showPage(ids::Puzzle);
            // A cell outside 1 to CellCount means that no scan is under way, either not yet begun
            // or run to its end. Starting one here gives each timed step a cell to work on.
            if (puzzle.scanCell() < 1 || puzzle.scanCell() > LetterPuzzle::CellCount)
                puzzle.startScan();
        },
        [&] { f.widget<PuzzlePage>(ids::Puzzle)->scanStep(); }, [&] { return mainWindow(f); });
}

void BM_score_editor_opened(benchmark::State& state) {
    Fixture& f = sample();
    // The editor is hidden first so that the click really has to open it, and it is the editor
    // that is grabbed, not the main window.
    measure(
        state, [&] { f.editor().hide(); }, [&] { f.click(ids::EditScores); },
        [&] { return static_cast<QWidget*>(&f.editor()); });
}

// The inspection page with the 16 MiB quote bank, opened the first time on a fresh window.
void BM_big_bank_inspection_first_open(benchmark::State& state) {
    std::unique_ptr<Fixture> f;
    measure(
        state,
        [&] {
            // The old window goes before the new one is built. Assigning alone would build the
            // second while the first still held its 16 MiB bank.
            f.reset();
            f = startBig();
            f->click(ids::IntroArtwork);
        },
        [&] { f->click(ids::OpenInspection); }, [&] { return mainWindow(*f); });
    f.reset();
}

void openInspection(Fixture& f) {
    // Text in the view of bank 3 is taken as the sign that the page has been opened before. The
    // call then does nothing, so it can stand in a setup that runs for each click.
    if (f.widget<zw::PlainTextEdit>(ids::bankView(3))->document()->isEmpty()) {
        f.showPage(ids::Inspection);
        QCoreApplication::processEvents();
    }
}

void BM_big_bank_inspection_reopened(benchmark::State& state) {
    Fixture& f = big();
    measure(
        state,
        [&] {
            // Only the first setup pays for filling the page, so the timed click meets a page that
            // already has its text.
            openInspection(f);
            f.showPage(ids::Menu);
        },
        [&] { f.click(ids::OpenInspection); }, [&] { return mainWindow(f); });
}

void BM_big_bank_inspection_ok(benchmark::State& state) {
    Fixture& f = big();
    measure(
        state, [&] { f.showPage(ids::Inspection); }, [&] { f.click(ids::InspectionOk); },
        [&] { return mainWindow(f); });
}

// A key typed into the bank on show.
void BM_big_bank_inspection_typing(benchmark::State& state) {
    Fixture& f = big();
    measure(
        state,
        [&] {
            f.showPage(ids::Inspection);
            // The focus is given in the setup, so the timed part is the key alone. The letters
            // stay in the document, which grows by one with each click.
            f.widget<zw::PlainTextEdit>(ids::bankView(2))->setFocus();
        },
        [&] { QTest::keyClick(f.widget<zw::PlainTextEdit>(ids::bankView(2)), Qt::Key_X); },
        [&] { return mainWindow(f); });
}

void BM_big_bank_quote_2_after_inspection(benchmark::State& state) {
    // Done before measure(), so it is not timed, and done here again so that the benchmark also
    // holds when a filter leaves out the other inspection ones.
    openInspection(big());
    advanceQuote(state, big(), 1);
}
void BM_big_bank_quote_200000_after_inspection(benchmark::State& state) {
    openInspection(big());
    advanceQuote(state, big(), 199999);
}

// Takes a copy because it sorts, and needs at least one value. The rank is rounded to the nearest
// index: of 200 values, p = 0.5 gives index 100 and p = 0.99 index 197; of 5 values, p = 0.5 gives
// index 2, the middle one.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// The decoded size of the pictures on show once the window is up (one per picture shared).
qint64 picturesOnShow(const Fixture& f) {
    QSet<qint64> seen;
    qint64 bytes = 0;
    for (const zw::Picture* p : f.window().findChildren<zw::Picture*>())
        if (p->isVisible() && p->hasPicture() && !seen.contains(p->picture().cacheKey())) {
            // Copies that share one decoded image have the same cacheKey(), so an image shown in
            // four places adds its bytes once.
            seen.insert(p->picture().cacheKey());
            bytes += p->picture().sizeInBytes();
        }
    return bytes;
}

void summary() {
    auto med = [](const std::string& n) { return percentile(samples[n], 0.5); };
    // Stays 0 when a filter left the reference out; the ratio and the reference's slowest are then
    // printed as 0 instead of being worked out from nothing.
    const double ref = samples.count("BM_grab_only") ? med("BM_grab_only") : 0;
    std::printf(
        "\nResponse: one click up to the repainted window (ms; reference: the grab alone)\n");
    std::printf("  %-42s %8s %8s %8s %7s %10s %10s\n", "action", "median", "p99", "slowest",
                "ratio", "CPU first", "CPU rest");
    double slowest = 0, worstMedian = 0, slowestCpu = 0;
    for (const std::string& n : order) {
        const std::vector<double>& v = samples[n];
        const double m = med(n), mx = *std::max_element(v.begin(), v.end());
        const std::vector<double>& c = cpuSamples[n];
        const double cpu = *std::max_element(c.begin(), c.end());
        // The first click of a kind may load a face or fill a glyph cache.
        const double rest = c.size() > 1 ? *std::max_element(c.begin() + 1, c.end()) : 0.0;
        // The + 3 skips the "BM_" that each name begins with.
        std::printf("  %-42s %8.3f %8.3f %8.3f %7.2f %10.3f %10.3f\n", n.c_str() + 3, m,
                    percentile(v, 0.99), mx, ref > 0 ? m / ref : 0.0, c.front(), rest);
        // These two keep their rows but stay out of the click goals: the first has no click in it,
        // and the second has a goal of its own, 500 ms, further down.
        if (n == "BM_grab_only" || n.find("inspection_first_open") != std::string::npos)
            continue;
        slowest = std::max(slowest, mx);
        slowestCpu = std::max(slowestCpu, cpu);
        worstMedian = std::max(worstMedian, m);
    }
    std::printf("\nGoals\n  every median under 2 ms: worst %.3f ms: %s\n", worstMedian,
                worstMedian < 2 ? "met" : "MISSED");
    if (samples.count("BM_judgement_kept_for_undo") && samples.count("BM_judgement_not_kept")) {
        // Both runs go without a grab, so the difference is the cost of the step itself: medians
        // of 0.05 and 0.02 ms give 0.03 ms. Noise can bring it below zero, which counts as met.
        const double added = med("BM_judgement_kept_for_undo") - med("BM_judgement_not_kept");
        std::printf("  keeping a step for undo adds %.4f ms to a click (median; goal under "
                    "0.1 ms): %s\n",
                    added, added < 0.1 ? "met" : "MISSED");
    }
    std::printf("  the slowest under 8 ms: %.3f ms: %s\n", slowest, slowest < 8 ? "met" : "MISSED");
    std::printf(
        "  the slowest in CPU time under 8 ms: %.3f ms: %s (the rest of the wall time is "
        "other processes on the cores; the reference's slowest is %.3f ms)\n",
        slowestCpu, slowestCpu < 8 ? "met" : "MISSED",
        ref > 0 ? *std::max_element(samples["BM_grab_only"].begin(), samples["BM_grab_only"].end())
                : 0.0);
    // Both have to have run, since a filter may drop either and percentile() cannot work on an
    // empty list.
    if (samples.count("BM_big_bank_quote_2") && samples.count("BM_big_bank_quote_200000")) {
        // The goal has two sides: 3 ms against 1 ms gives 3.00 and misses, and so does 0.4, where
        // quote 2 would be the slow one.
        const double r = med("BM_big_bank_quote_200000") / med("BM_big_bank_quote_2");
        std::printf("  quote 200,000 against quote 2: %.2f x (goal within 2 x): %s\n", r,
                    r <= 2 && r >= 0.5 ? "met" : "MISSED");
    }
    if (samples.count("BM_big_bank_quote_2_after_inspection")) {
        const double r = med("BM_big_bank_quote_200000_after_inspection") /
                         med("BM_big_bank_quote_2_after_inspection");
        std::printf("  the same with the inspection page opened: %.2f x: %s\n", r,
                    r <= 2 && r >= 0.5 ? "met" : "MISSED");
    }
    if (samples.count("BM_big_bank_inspection_first_open")) {
        const double open = med("BM_big_bank_inspection_first_open");
        std::printf("  inspection page with the 16 MiB bank opens in %.1f ms (median; goal under "
                    "500 ms): %s\n",
                    open, open < 500 ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // Widgets and pixmaps need the application object, so it comes before the first fixture and
    // has to outlive the last.
    QApplication app(argc, argv);
    int clicks = 200;
    // The 9 is the length of "--clicks=". If the option is given twice, the last one counts.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--clicks=", 9) == 0)
            clicks = std::atoi(argv[i] + 9);
    struct Entry {
        const char* name;
        void (*run)(benchmark::State&);
        int iterations;
    };
    // The table's order is the running order. The first pair of big-bank quote benchmarks stands
    // before those that open the inspection page on the shared big window, so that the later pair
    // can be set against it.
    const Entry entries[] = {
        {"BM_grab_only", BM_grab_only, clicks},
        {"BM_board_tile_to_question", BM_board_tile_to_question, clicks},
        {"BM_answer_judged", BM_answer_judged, clicks},
        {"BM_answer_judged_undone", BM_answer_judged_undone, clicks},
        {"BM_answer_judged_redone", BM_answer_judged_redone, clicks},
        {"BM_tile_undone", BM_tile_undone, clicks},
        {"BM_puzzle_set_up_undone", BM_puzzle_set_up_undone, clicks},
        {"BM_judgement_kept_for_undo", BM_judgement_kept_for_undo, clicks},
        {"BM_judgement_not_kept", BM_judgement_not_kept, clicks},
        {"BM_team_selected", BM_team_selected, clicks},
        {"BM_quote_advanced", BM_quote_advanced, clicks},
        {"BM_puzzle_set_up", BM_puzzle_set_up, clicks},
        {"BM_scan_step", BM_scan_step, clicks},
        {"BM_score_editor_opened", BM_score_editor_opened, clicks},
        {"BM_big_bank_quote_2", BM_big_bank_quote_2, clicks},
        {"BM_big_bank_quote_200000", BM_big_bank_quote_200000, clicks},
        // Each opening needs a fresh window with the big bank: a few are enough.
        {"BM_big_bank_inspection_first_open", BM_big_bank_inspection_first_open, 5},
        {"BM_big_bank_inspection_reopened", BM_big_bank_inspection_reopened, clicks},
        {"BM_big_bank_inspection_ok", BM_big_bank_inspection_ok, clicks},
        {"BM_big_bank_inspection_typing", BM_big_bank_inspection_typing, clicks},
        {"BM_big_bank_quote_2_after_inspection", BM_big_bank_quote_2_after_inspection, clicks},
        {"BM_big_bank_quote_200000_after_inspection", BM_big_bank_quote_200000_after_inspection,
         clicks},
    };
    // Every click is one timed iteration; the summary has the median and the slowest of them.
    for (const Entry& e : entries)
        benchmark::RegisterBenchmark(e.name,
                                     [e](benchmark::State& state) {
                                         // Set when the benchmark runs, not when it is registered.
                                         // The lambda has its own copy of the entry and does not
                                         // depend on the table.
                                         currentName = e.name;
                                         e.run(state);
                                     })
            ->Iterations(e.iterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    // Takes the library's own options, such as the filter, out of argv. It leaves --clicks there,
    // and nothing afterwards rejects it.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The comma calls sample() before picturesAtStart is read, so the figure is there even if a
    // filter let no benchmark on the sample banks run.
    std::printf("\npictures on show after start-up: %lld bytes\n",
                (sample(), static_cast<long long>(picturesAtStart)));
    summary();
    // Both fixtures are globals and would otherwise be destroyed after main() returns, when the
    // QApplication their windows need is already gone.
    bigFixture.reset();
    sampleFixture.reset();
    benchmark::Shutdown();
    return 0;
}
