// What the room hears: from the host's click to the first sound the sound server plays, for
// the real program under X beside paplay of the same file started from nothing, in one run.
//
// A keeper stream plays silence into the sink throughout, so that the sink never idles and its
// monitor gives a continuous timeline; the monitor is recorded through libpulse's simple API in
// short fragments, each stamped on the steady clock as it arrives. The clicks are XTEST button
// events on the real window, stamped just before the flush that sends them; paplay is stamped
// just before it is spawned. A sample's time on the sink's timeline is the earliest time the
// fragments around it allow: a fragment arrives once its last sample has been mixed, so each
// fragment bounds the timeline's start from above, and the least of those bounds is taken.
//
//   bench_room_latency --program DIR/zendrilo [--runs=N] [--sink=NAME] [--rate=HZ]
//                      [--fragment=MS] [--keeper=MS]
//
// The program runs from its own folder, with the contest there (the sample one: acerto.wav for
// the quote reveal, erro.wav for a wrong answer through the 10 ms sound timer). Needs $DISPLAY
// (no window manager: the window sits at its place) and a sound server with the sink.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The sink's own rate, so that the monitor is not resampled on its way (--rate), and the
// recording's fragment (--fragment, in ms).
int Rate = 44100;
int FragmentFrames = 441;
constexpr int Threshold = 328; // 1 % of full scale: the cue has begun
constexpr double SlackMs = 10;

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepMs(double ms) {
    std::this_thread::sleep_for(std::chrono::microseconds(std::int64_t(ms * 1000)));
}

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "bench_room_latency: %s\n", why.c_str());
    std::exit(1);
}

pa_simple* connect(pa_stream_direction_t direction, const std::string& device,
                   const pa_buffer_attr* attr, const char* name) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, std::uint32_t(Rate), 1};
    int error = 0;
    pa_simple* s = pa_simple_new(nullptr, "bench_room_latency", direction, device.c_str(), name,
                                 &format, nullptr, attr, &error);
    if (!s)
        die(std::string("no stream on ") + device + ": " + pa_strerror(error));
    return s;
}

// The silence that keeps the sink running. It asks for a short latency of its own (--keeper, in
// ms), which the sink then keeps however the other streams ask or whether they are corked: a
// sink whose latency changes as a stream is corked and uncorked mixes ahead by more at some
// times than at others, and the recording's timeline would move with it. 0: the server's
// default buffering, where the sink's pace is what the program and paplay set.
pa_buffer_attr keeperAttributes(double ms) {
    pa_buffer_attr attr{};
    attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = std::uint32_t(-1);
    attr.tlength = std::uint32_t(Rate * ms / 1000) * 2;
    return attr;
}
class Keeper {
public:
    Keeper(const std::string& sink, double ms)
        : m_attr(keeperAttributes(ms)),
          m_stream(connect(PA_STREAM_PLAYBACK, sink, ms > 0 ? &m_attr : nullptr, "keeper")) {
        m_thread = std::thread([this] {
            std::vector<std::int16_t> silence(Rate / 200);
            while (!m_stop)
                if (pa_simple_write(m_stream, silence.data(), silence.size() * 2, nullptr) < 0)
                    break;
        });
    }
    ~Keeper() {
        m_stop = true;
        m_thread.join();
        pa_simple_free(m_stream);
    }

private:
    pa_buffer_attr m_attr;
    pa_simple* m_stream;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class Recorder {
public:
    struct Fragment {
        std::int64_t end; // frames recorded up to the end of this fragment
        std::int64_t arrived;
    };

    explicit Recorder(const std::string& monitor) {
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.fragsize = FragmentFrames * 2;
        attr.tlength = attr.prebuf = attr.minreq = std::uint32_t(-1);
        m_stream = connect(PA_STREAM_RECORD, monitor, &attr, "monitor");
        m_samples.reserve(size_t(Rate) * 900);
        m_thread = std::thread([this] {
            std::vector<std::int16_t> chunk(FragmentFrames);
            while (!m_stop) {
                if (pa_simple_read(m_stream, chunk.data(), chunk.size() * 2, nullptr) < 0)
                    break;
                const std::int64_t now = steadyNs();
                std::lock_guard lock(m_lock);
                m_samples.insert(m_samples.end(), chunk.begin(), chunk.end());
                m_fragments.push_back({std::int64_t(m_samples.size()), now});
            }
        });
    }
    ~Recorder() {
        stop();
        pa_simple_free(m_stream);
    }
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    const std::vector<std::int16_t>& samples() const { return m_samples; }

    // The steady-clock time of the timeline's frame 0, from the fragments that arrived within
    // three seconds of the moment: the least bound they give.
    double originNs(std::int64_t around) const {
        double origin = INFINITY;
        for (const Fragment& f : m_fragments)
            if (std::llabs(f.arrived - around) < 3'000'000'000LL)
                origin = std::min(origin, double(f.arrived) - double(f.end) * 1e9 / Rate);
        return origin;
    }

private:
    pa_simple* m_stream;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::int16_t> m_samples;
    std::vector<Fragment> m_fragments;
    std::thread m_thread;
};

// XTEST, loaded at run time: only its library is installed here, not its header.
struct XTest {
    int (*motion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*button)(Display*, unsigned, Bool, unsigned long) = nullptr;
    XTest() {
        void* lib = dlopen("libXtst.so.6", RTLD_NOW);
        if (!lib)
            die("no XTEST library (libXtst.so.6)");
        motion = reinterpret_cast<decltype(motion)>(dlsym(lib, "XTestFakeMotionEvent"));
        button = reinterpret_cast<decltype(button)>(dlsym(lib, "XTestFakeButtonEvent"));
        if (!motion || !button)
            die("libXtst.so.6 lacks the XTEST calls");
    }
};

long windowPid(Display* display, Window w) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

// The program's visible window titled "Zendrilo", found among the root's children.
Window findWindow(Display* display, pid_t pid) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        char* name = nullptr;
        if (windowPid(display, children[i]) == pid &&
            XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            XFetchName(display, children[i], &name) && name && std::strcmp(name, "Zendrilo") == 0)
            found = children[i];
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return found;
}

class Window_ {
public:
    Window_(Display* display, Window w) : m_display(display), m_window(w) {}
    // A click at window coordinates; returns the steady-clock time just before it is flushed.
    std::int64_t click(int x, int y) {
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), x, y, &rx, &ry,
                              &child);
        m_xtest.motion(m_display, -1, rx, ry, CurrentTime);
        XSync(m_display, False); // the pointer is there before the press
        m_xtest.button(m_display, 1, True, CurrentTime);
        m_xtest.button(m_display, 1, False, CurrentTime);
        const std::int64_t at = steadyNs();
        XFlush(m_display);
        return at;
    }
    // A point of the page book, which sits 1 px inside the window's client.
    std::int64_t clickPage(int x, int y) { return click(1 + x, 1 + y); }

private:
    Display* m_display;
    Window m_window;
    XTest m_xtest;
};

pid_t spawn(const std::vector<std::string>& args, const char* folder) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (folder)
        posix_spawn_file_actions_addchdir_np(&actions, folder);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        die("cannot start " + args[0] + ": " + std::strerror(failed));
    return pid;
}

void reap(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

struct Series {
    explicit Series(const char* n) : name(n) {}
    const char* name;
    std::vector<std::int64_t> starts;
    std::vector<double> ms;
    // Left out: sound already there at the start (the cue before, or the sink's timeline lost
    // there), or nothing heard within half a second.
    int notQuiet = 0, notHeard = 0;
};

void measure(Series& series, const Recorder& recorder) {
    const auto& s = recorder.samples();
    for (const std::int64_t start : series.starts) {
        const double origin = recorder.originNs(start);
        const auto at = std::int64_t(std::floor((double(start) - origin) * Rate / 1e9));
        if (!std::isfinite(origin) || at < Rate / 10 || at + Rate / 2 > std::int64_t(s.size())) {
            ++series.notHeard;
            continue;
        }
        // The timeline places a sample to within a few milliseconds: a cue mixed at once may show
        // a little before its click, and is looked for from SlackMs before it.
        const std::int64_t slack = std::int64_t(Rate * SlackMs / 1000);
        bool quiet = true;
        for (std::int64_t i = at - Rate / 20; i < at - slack && quiet; ++i)
            quiet = std::abs(s[size_t(i)]) < Threshold;
        std::int64_t onset = -1;
        for (std::int64_t i = at - slack; i < at + Rate / 2 && onset < 0; ++i)
            if (std::abs(s[size_t(i)]) >= Threshold)
                onset = i;
        if (!quiet || onset < 0) {
            ++(quiet ? series.notHeard : series.notQuiet);
            continue;
        }
        series.ms.push_back((origin + double(onset) * 1e9 / Rate - double(start)) / 1e6);
    }
}

struct Figures {
    double median = NAN, worst = NAN;
};

Figures report(const Series& series) {
    std::vector<double> ms = series.ms;
    std::sort(ms.begin(), ms.end());
    Figures f;
    if (!ms.empty()) {
        f.median =
            ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
        f.worst = ms.back();
    }
    std::printf("  %-52s median %6.1f ms  best %6.1f  worst %6.1f  (%zu", series.name, f.median,
                ms.empty() ? NAN : ms.front(), f.worst, ms.size());
    if (series.notQuiet)
        std::printf("; %d left out, not quiet at the start", series.notQuiet);
    if (series.notHeard)
        std::printf("; %d left out, nothing heard", series.notHeard);
    std::printf(")\n");
    return f;
}

void goal(const char* what, double value, double limit) {
    std::printf("  %-52s %6.1f ms, at most %6.1f ms: %s\n", what, value, limit,
                value <= limit ? "met" : "MISSED");
}

} // namespace

int main(int argc, char* argv[]) {
    std::string program, sink = "nullsink";
    int runs = 100;
    double fragmentMs = 10, keeperMs = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--program" && i + 1 < argc)
            program = argv[++i];
        else if (arg.rfind("--runs=", 0) == 0)
            runs = std::stoi(arg.substr(7));
        else if (arg.rfind("--sink=", 0) == 0)
            sink = arg.substr(7);
        else if (arg.rfind("--rate=", 0) == 0)
            Rate = std::stoi(arg.substr(7));
        else if (arg.rfind("--fragment=", 0) == 0)
            fragmentMs = std::stod(arg.substr(11));
        else if (arg.rfind("--keeper=", 0) == 0)
            keeperMs = std::stod(arg.substr(9));
        else
            die("usage: bench_room_latency --program DIR/zendrilo [--runs=N] [--sink=NAME] "
                "[--rate=HZ] [--fragment=MS] [--keeper=MS]");
    }
    if (program.empty())
        die("--program is needed");
    FragmentFrames = std::max(1, int(Rate * fragmentMs / 1000));
    const std::string folder = program.substr(0, program.rfind('/'));
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        die("no X display");

    Keeper keeper(sink, keeperMs);
    Recorder recorder(sink + ".monitor");
    sleepMs(1000); // the first fragments of a new recording come late and in bursts

    const pid_t pid = spawn({program}, folder.c_str());
    Window found = 0;
    for (int i = 0; i < 300 && !(found = findWindow(display, pid)); ++i)
        sleepMs(100);
    if (!found) {
        reap(pid);
        die("no window of " + program);
    }
    Window_ window(display, found);
    sleepMs(3000); // the idle steps after the first frame: the pages, the sound device

    std::mt19937 random(35);
    std::uniform_real_distribution<double> jitter(0, 50);
    const auto paplay = [&](Series& series, const std::string& file) {
        const std::int64_t at = steadyNs();
        const pid_t player = spawn({"/usr/bin/paplay", file}, nullptr);
        series.starts.push_back(at);
        return player;
    };
    // Each cue whole before the next one, the clicks at every phase of the device's period.
    const auto pair = [&](Series& cue, int x, int y, Series& reference, const std::string& file,
                          double apartMs) {
        cue.starts.push_back(window.clickPage(x, y));
        sleepMs(apartMs + jitter(random));
        const pid_t player = paplay(reference, file);
        sleepMs(apartMs + jitter(random));
        reap(player);
    };

    Series reveal("direct cue (quote reveal, acerto.wav)");
    Series revealPaplay("paplay acerto.wav, started from nothing");
    Series wrong("through the sound timer (wrong answer, erro.wav)");
    Series wrongPaplay("paplay erro.wav, started from nothing");

    window.clickPage(400, 200); // intro to menu
    sleepMs(1000);
    window.clickPage(82, 209); // "Fase III - Tolvask ou Brenmyr?"
    sleepMs(1000);
    for (int i = 0; i < runs; ++i)
        pair(reveal, 360, 100, revealPaplay, folder + "/acerto.wav", 900); // "ou"
    window.clickPage(630, 30);                                             // menu
    sleepMs(1000);
    window.clickPage(60, 80); // "Fase I - Diretas"
    sleepMs(1000);
    window.clickPage(232, 160); // the first tile
    sleepMs(1000);
    window.click(109, 459); // team 1
    sleepMs(1000);
    for (int i = 0; i < runs; ++i)
        pair(wrong, 492, 94, wrongPaplay, folder + "/erro.wav", 800); // answer A, wrong
    sleepMs(500);
    recorder.stop();
    reap(pid);
    XCloseDisplay(display);

    for (Series* s : {&reveal, &revealPaplay, &wrong, &wrongPaplay})
        measure(*s, recorder);
    std::printf("  from the click (or paplay's start) to the first sound the sink plays, %d "
                "each:\n",
                runs);
    const Figures direct = report(reveal), directRef = report(revealPaplay);
    const Figures timer = report(wrong), timerRef = report(wrongPaplay);
    goal("direct cue's median, at most 1.0 x paplay's", direct.median, directRef.median);
    goal("direct cue's worst, at most 2 x paplay's", direct.worst, 2 * directRef.worst);
    goal("timer cue's median, at most paplay's + 12 ms", timer.median, timerRef.median + 12);
    return 0;
}
