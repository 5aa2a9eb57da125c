// FirstFrameBench [--runs N] [--hold SECONDS] GAME BARE: the game beside a bare SDL window
// (BareWindow), each started as a process of its own, in alternating runs, so that a busy or slow
// machine weighs on both alike:
//  - the time from starting the program to its first frame on screen, with a sound device (SDL's
//    dummy driver, which takes samples in real time as a sound card does) and without one (ALSA asked
//    for a device that does not exist: the open fails as on a machine with no sound card);
//  - the peak resident memory (VmHWM) after the first frame and SECONDS of play (3 unless told), when
//    the music is made and playing, with and without the sound device.
// Every figure is printed for both programs, with the game's ratio to the bare window's (the median
// of the pairs' ratios and their spread) and its distance from it.
//
// Each program is timed from just before it is spawned (so the dynamic loader, the libraries' own
// start-up and the page cache count as a player sees them) to the line it writes on standard error
// once its first frame is presented ("... the first frame is on screen"); then it is asked to close
// (SIGTERM, which SDL turns into a quit event). The game runs on a scratch store, in English.
//
// Needs a display: make bench runs it under Xvfb when there is none (tools/on-display.sh).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kSignal = "first frame is on screen";
constexpr auto kBound = std::chrono::seconds(60);  // far beyond any start; a hung program fails the run

struct Run {
    double millis = 0;  // to the first frame
    double peakMb = 0;  // VmHWM when it was asked to close
};

// The environment with some variables set (a null value removes one).
std::vector<std::string> environment(const std::vector<std::pair<std::string, const char*>>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (std::none_of(changes.begin(), changes.end(), [&](const auto& c) { return c.first == name; })) {
            env.push_back(entry);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            env.push_back(name + "=" + value);
        }
    }
    return env;
}

double peakResidentMb(pid_t pid) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status) {
        return 0;
    }
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::atof(line + 6);
        }
    }
    std::fclose(status);
    return kb / 1024;
}

// Starts the program, waits for its first frame, lets it run `hold` longer and asks it to close.
// nullopt (with the reason printed) when it shows no first frame.
std::optional<Run> runOnce(const std::vector<std::string>& command, const std::vector<std::string>& env,
                           Clock::duration hold) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("first frame: pipe");
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "first frame: cannot start %s\n", argv[0]);
        close(pipeFds[0]);
        return std::nullopt;
    }

    std::optional<Run> run;
    std::optional<Clock::time_point> closeAt;
    std::string text;
    bool asked = false;
    for (;;) {
        const Clock::time_point deadline = closeAt && !asked ? *closeAt : start + kBound + hold;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = left.count() <= 0 ? 0 : poll(&p, 1, static_cast<int>(left.count()));
        if (ready <= 0) {
            if (closeAt && !asked) {
                run->peakMb = peakResidentMb(pid);
                kill(pid, SIGTERM);
                asked = true;
                continue;
            }
            std::fprintf(stderr, "first frame: %s showed no first frame within %lld s\n", argv[0],
                         static_cast<long long>(kBound.count()));
            kill(pid, SIGKILL);
            break;
        }
        char chunk[4096];
        const ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
        if (n <= 0) {
            break;  // the program ended (after being asked to, or by itself)
        }
        text.append(chunk, static_cast<std::size_t>(n));
        if (!closeAt && text.find(kSignal) != std::string::npos) {
            run = Run{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), 0};
            closeAt = Clock::now() + hold;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!run) {
        std::fprintf(stderr, "first frame: %s ended without a first frame; it wrote:\n%s\n", argv[0], text.c_str());
    } else if (!asked) {
        std::fprintf(stderr, "first frame: %s ended by itself; it wrote:\n%s\n", argv[0], text.c_str());
        return std::nullopt;
    }
    return run;
}

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

Spread spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return {n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values.front(), values.back()};
}

// Runs bare and game alternately (a warm-up pair first, not counted) and prints one figure.
bool compare(const char* what, const char* unit, const std::vector<std::string>& game,
             const std::vector<std::string>& bare, const std::vector<std::string>& env, int runs,
             Clock::duration hold, double (*figure)(const Run&), double goal) {
    std::vector<double> g;
    std::vector<double> b;
    std::vector<double> ratio;
    for (int i = -1; i < runs; ++i) {
        const auto rb = runOnce(bare, env, hold);
        const auto rg = runOnce(game, env, hold);
        if (!rb || !rg) {
            return false;
        }
        if (i >= 0) {
            b.push_back(figure(*rb));
            g.push_back(figure(*rg));
            ratio.push_back(figure(*rg) / figure(*rb));
        }
    }
    const Spread sb = spread(b);
    const Spread sg = spread(g);
    const Spread sr = spread(ratio);
    const double behind = sg.median - sb.median;
    std::printf("%-44s bare %6.1f %s (%.1f to %.1f)  game %6.1f %s (%.1f to %.1f)  game/bare %.2f (%.2f to %.2f)  "
                "+%.1f %s (goal %.0f): %s\n",
                what, sb.median, unit, sb.min, sb.max, sg.median, unit, sg.min, sg.max, sr.median, sr.min, sr.max,
                behind, unit, goal, behind <= goal ? "met" : "NOT MET");
    std::fflush(stdout);
    return true;
}

double firstFrame(const Run& run) {
    return run.millis;
}

double peak(const Run& run) {
    return run.peakMb;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    double holdSeconds = 3;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--hold" && i + 1 < argc) {
            holdSeconds = std::max(0.0, std::atof(argv[++i]));
        } else {
            programs.push_back(arg);
        }
    }
    if (programs.size() != 2) {
        std::fprintf(stderr, "usage: FirstFrameBench [--runs N] [--hold SECONDS] GAME BARE\n");
        return 2;
    }
    const fs::path scratch = fs::temp_directory_path() / ("deepdeck-bench-first-frame-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const std::vector<std::string> game = {programs[0], "--store", (scratch / "store.sqlite").string(), "--lang",
                                           "en"};
    const std::vector<std::string> bare = {programs[1]};
    const auto withDevice = environment({{"SDL_AUDIODRIVER", "dummy"}, {"AUDIODEV", nullptr}});
    const auto noDevice = environment({{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "deepdeck-no-such-device"}});
    const auto hold = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(holdSeconds));
    const int memoryRuns = std::max(1, runs / 3);
    char held[64];
    std::snprintf(held, sizeof held, "peak RSS after %.0f s, ", holdSeconds);

    const bool ok =
        compare("first frame, with a sound device (dummy)", "ms", game, bare, withDevice, runs, {}, firstFrame, 50) &&
        compare("first frame, no sound device (ALSA fails)", "ms", game, bare, noDevice, runs, {}, firstFrame, 50) &&
        compare((held + std::string("with sound (dummy)")).c_str(), "MB", game, bare, withDevice, memoryRuns, hold,
                peak, 32) &&
        compare((held + std::string("no sound device")).c_str(), "MB", game, bare, noDevice, memoryRuns, hold, peak,
                32);
    std::printf("(medians of %d runs each, %d for memory; in brackets the fastest and slowest run, and the spread of "
                "the pairs' ratios)\n",
                runs, memoryRuns);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return ok ? 0 : 1;
}
