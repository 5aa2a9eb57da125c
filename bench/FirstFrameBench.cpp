// FirstFrameBench [--runs N] GAME BARE: the time from starting a program to its first frame on
// screen, for the game and for a bare SDL window (BareWindow) side by side in one run, so that a
// busy or slow machine weighs on both alike.
//
// Each program is started as a new process (so the dynamic loader, the libraries' own start-up and
// the page cache count as a player sees them) and timed from just before it is spawned to the line
// it writes on standard error once its first frame is presented ("... the first frame is on screen"). Then
// it is asked to close (SIGTERM, which SDL turns into a quit event). The runs alternate, one pair
// of warm-up runs first; the medians are compared, and the fastest runs. The game runs on a scratch store, in English;
// the sound goes to SDL's dummy device unless SDL_AUDIODRIVER says otherwise.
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
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kSignal = "first frame is on screen";
constexpr auto kBound = std::chrono::seconds(60);  // far beyond any start; a hung program fails the run

// Milliseconds from spawning the program to its first frame, or nullopt (with the reason printed).
std::optional<double> timeFirstFrame(const std::vector<std::string>& command) {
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

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "first frame: cannot start %s\n", argv[0]);
        close(pipeFds[0]);
        return std::nullopt;
    }

    std::optional<double> millis;
    std::string text;
    bool asked = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(start + kBound - Clock::now());
        pollfd p{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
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
        if (!asked && text.find(kSignal) != std::string::npos) {
            millis = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            kill(pid, SIGTERM);
            asked = true;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!millis) {
        std::fprintf(stderr, "first frame: %s ended without a first frame; it wrote:\n%s\n", argv[0], text.c_str());
    }
    return millis;
}

struct Figures {
    double median = 0;
    double min = 0;
    double max = 0;
};

Figures figures(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    return {n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2, ms.front(), ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            programs.push_back(arg);
        }
    }
    if (programs.size() != 2) {
        std::fprintf(stderr, "usage: FirstFrameBench [--runs N] GAME BARE\n");
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
    const fs::path scratch = fs::temp_directory_path() / ("deepdeck-bench-first-frame-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const std::vector<std::string> game = {programs[0], "--store", (scratch / "store.sqlite").string(), "--lang",
                                           "en"};
    const std::vector<std::string> bare = {programs[1]};

    std::vector<double> gameMs;
    std::vector<double> bareMs;
    bool ok = true;
    for (int i = -1; i < runs && ok; ++i) {  // run -1: the warm-up pair, not counted
        const auto b = timeFirstFrame(bare);
        const auto g = timeFirstFrame(game);
        ok = b && g;
        if (ok && i >= 0) {
            bareMs.push_back(*b);
            gameMs.push_back(*g);
        }
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    if (!ok) {
        return 1;
    }
    const Figures b = figures(bareMs);
    const Figures g = figures(gameMs);
    std::printf("first frame: bare SDL window %.0f ms (median of %d; %.0f to %.0f)\n", b.median, runs, b.min, b.max);
    std::printf("first frame: %s %.0f ms (median of %d; %.0f to %.0f)\n", programs[0].c_str(), g.median, runs,
                g.min, g.max);
    // On a busy machine the medians carry the other work too; the fastest runs show the programs' own.
    std::printf("first frame: the game is %.0f ms behind the bare window (fastest runs: %.0f ms)\n",
                g.median - b.median, g.min - b.min);
    return 0;
}
