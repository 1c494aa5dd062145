// Start-up and memory from outside the process: starts each program many times, interleaved run
// by run with the reference, reads its frame marks (ZENDRILO_FRAME_MARK) and its peak resident
// set, and prints medians and ratios.
//
//   bench_startup --runs 15 --reference EXE --program NAME=EXE ... [--pictures-on-show BYTES]
//   bench_startup --make-quote-bank FILE
//   --journal NAME=FILE: before each start of NAME, FILE is copied into
//   $XDG_STATE_HOME/zendrilo/, as the journal the program reads after its first frame
#include "quote_bank.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Program {
    std::string name;
    std::string exe;
    std::string arg;
    std::vector<double> frameMs, idleMs, peakMiB, framePeakMiB;
    std::string journal;
};

// The journal a start reads: the same file before every start, since the program writes a new
// one in its place.
bool placeJournal(const Program& p) {
    if (p.journal.empty())
        return true;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (!state || !*state) {
        std::fprintf(stderr, "--journal needs XDG_STATE_HOME\n");
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(state) / "zendrilo";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::copy_file(p.journal, folder / std::filesystem::path(p.journal).filename(),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        std::fprintf(stderr, "cannot place the journal: %s\n", error.message().c_str());
    return !error;
}

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// VmHWM of /proc/PID/status in KiB.
long peakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// One start: process start (just before spawning) to the frame and idle marks.
bool runOnce(Program& p) {
    if (!placeJournal(p))
        return false;
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string dir = p.exe.substr(0, p.exe.rfind('/'));
    char* argv[] = {const_cast<char*>(p.exe.c_str()),
                    p.arg.empty() ? nullptr : const_cast<char*>(p.arg.c_str()), nullptr};
    pid_t pid = 0;
    const long long start = nowNs();
    const int spawned = posix_spawn(&pid, p.exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", p.exe.c_str(), std::strerror(spawned));
        close(fds[0]);
        return false;
    }
    long long frame = 0, idle = 0, framePeak = -1;
    std::string buffer;
    const long long deadline = start + 30'000'000'000LL;
    while (idle == 0 && nowNs() < deadline) {
        pollfd fd{fds[0], POLLIN, 0};
        if (poll(&fd, 1, 200) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        buffer.append(chunk, std::size_t(n));
        std::size_t eol;
        while ((eol = buffer.find('\n')) != std::string::npos) {
            std::istringstream line(buffer.substr(0, eol));
            buffer.erase(0, eol + 1);
            std::string what;
            long long at = 0;
            if (line >> what >> at) {
                if (what == "frame")
                    frame = at;
                else if (what == "idle")
                    idle = at;
                else if (what == "frame-peak")
                    framePeak = at;
            }
        }
    }
    // Whatever the program still does on its own right after start-up belongs to its peak.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long peak = peakKiB(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    if (frame == 0 || idle == 0) {
        std::fprintf(stderr, "%s gave no frame mark\n", p.name.c_str());
        return false;
    }
    p.frameMs.push_back(double(frame - start) / 1e6);
    p.idleMs.push_back(double(idle - start) / 1e6);
    p.peakMiB.push_back(double(peak) / 1024.0);
    p.framePeakMiB.push_back(double(framePeak) / 1024.0);
    return true;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<Program> programs;
    int runs = 15;
    double picturesMiB = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--make-quote-bank" && more) {
            std::ofstream out(argv[++i], std::ios::binary);
            const std::string bank = makeQuoteBank();
            out.write(bank.data(), std::streamsize(bank.size()));
            return out ? 0 : 1;
        } else if (arg == "--runs" && more) {
            runs = std::atoi(argv[++i]);
        } else if (arg == "--reference" && more) {
            programs.insert(programs.begin(),
                            Program{"reference", argv[++i], {}, {}, {}, {}, {}, {}});
        } else if (arg == "--program" && more) {
            // NAME=EXE, or NAME=EXE ARG
            const std::string entry = argv[++i];
            const auto eq = entry.find('=');
            std::string exe = entry.substr(eq + 1), arg;
            if (const auto space = exe.find(' '); space != std::string::npos) {
                arg = exe.substr(space + 1);
                exe.resize(space);
            }
            programs.push_back(Program{entry.substr(0, eq), exe, arg, {}, {}, {}, {}, {}});
        } else if (arg == "--journal" && more) {
            const std::string entry = argv[++i];
            const auto eq = entry.find('=');
            for (Program& p : programs)
                if (p.name == entry.substr(0, eq))
                    p.journal = entry.substr(eq + 1);
        } else if (arg == "--pictures-on-show" && more) {
            picturesMiB = std::atof(argv[++i]) / (1024.0 * 1024.0);
        } else {
            std::fprintf(stderr, "usage: %s --runs N --reference EXE --program NAME=EXE ...\n",
                         argv[0]);
            return 2;
        }
    }
    if (programs.size() < 2)
        return 2;
    setenv("ZENDRILO_FRAME_MARK", "1", 1);

    // Interleaved: every round starts each program once, the order turning round by round, so
    // that a build running beside us slows all of them alike.
    for (int round = 0; round < runs; ++round)
        for (std::size_t k = 0; k < programs.size(); ++k)
            if (!runOnce(programs[(k + std::size_t(round)) % programs.size()]))
                return 1;

    const Program& ref = programs[0];
    const double refFrame = median(ref.frameMs), refIdle = median(ref.idleMs),
                 refPeak = median(ref.peakMiB);
    std::printf("\nStart-up, median of %d interleaved runs (process start to first painted "
                "frame; to idle; peak resident set at the first frame and 300 ms after idle)\n",
                runs);
    std::printf("  %-22s %9s %7s %9s %7s %11s %9s %7s\n", "program", "frame ms", "ratio", "idle ms",
                "ratio", "frame MiB", "peak MiB", "ratio");
    for (const Program& p : programs) {
        const double f = median(p.frameMs), id = median(p.idleMs), pk = median(p.peakMiB);
        std::printf("  %-22s %9.1f %7.2f %9.1f %7.2f %11.1f %9.1f %7.2f\n", p.name.c_str(), f,
                    f / refFrame, id, id / refIdle, median(p.framePeakMiB), pk, pk / refPeak);
    }
    std::printf("  (runs: frame ms min/max per program:");
    for (const Program& p : programs)
        std::printf(" %s %.1f/%.1f", p.name.c_str(),
                    *std::min_element(p.frameMs.begin(), p.frameMs.end()),
                    *std::max_element(p.frameMs.begin(), p.frameMs.end()));
    std::printf(")\n\nGoals\n");
    // The programs after the reference: the sample banks, then the large banks, then the
    // reference with one label: the floor of any window with text, and what the goals are
    // measured against.
    const Program& sample = programs[1];
    const auto labelled = std::find_if(programs.begin(), programs.end(), [](const Program& p) {
        return p.name.find("label") != std::string::npos;
    });
    const Program& floor = labelled != programs.end() ? *labelled : ref;
    const double sampleFrame = median(sample.frameMs), floorFrame = median(floor.frameMs);
    std::printf("  start-up: %s first frame %.1f ms = %.2f x %s (%.1f ms; goal <= 1.2): %s\n",
                sample.name.c_str(), sampleFrame, sampleFrame / floorFrame, floor.name.c_str(),
                floorFrame, verdict(sampleFrame / floorFrame <= 1.2));
    const double floorPeak = median(floor.peakMiB), allowed = 1.15 * floorPeak + picturesMiB;
    const double framePeak = median(sample.framePeakMiB), wholePeak = median(sample.peakMiB);
    std::printf("  memory at the first frame: %s peak %.1f MiB = %.2f x %s; allowed 1.15 x %.1f + "
                "%.1f MiB of pictures on show = %.1f MiB: %s\n",
                sample.name.c_str(), framePeak, framePeak / floorPeak, floor.name.c_str(),
                floorPeak, picturesMiB, allowed, verdict(framePeak <= allowed));
    // After the first frame the program builds its other pages, warms their faces and loads its
    // sound module: what the host's later clicks use, not what the first frame needs.
    std::printf(
        "  (for the record: the peak to 300 ms after idle, with every page built, the faces "
        "warmed and the sound module loaded, %.1f MiB = %.2f x %s)\n",
        wholePeak, wholePeak / floorPeak, floor.name.c_str());
    for (std::size_t k = 2; k < programs.size(); ++k) {
        if (programs[k].name.find("reference") != std::string::npos)
            continue;
        // A journal is read after the first frame: against the empty window, and what it adds
        // over the same program without one.
        if (!programs[k].journal.empty()) {
            const double frame = median(programs[k].frameMs);
            std::printf("  journal: %s first frame %.1f ms = %.2f x %s (goal <= 1.15): %s; "
                        "%+.1f ms over %s (%.2f x it)\n",
                        programs[k].name.c_str(), frame, frame / refFrame, ref.name.c_str(),
                        verdict(frame / refFrame <= 1.15), frame - sampleFrame, sample.name.c_str(),
                        frame / sampleFrame);
            continue;
        }
        const double growth = median(programs[k].frameMs) - sampleFrame;
        std::printf("  scale: %s first frame %+.1f ms over %s (%.2f x it; goal <= +150 ms): %s\n",
                    programs[k].name.c_str(), growth, sample.name.c_str(),
                    median(programs[k].frameMs) / sampleFrame, verdict(growth <= 150));
    }
    return 0;
}
