// What the desktop game costs the machine it runs on:
//
// - the time from the program's start to its first drawn frame, step by step as the desktop takes
//   them (the desktop set of services, which makes no sound yet; the scene, built on a thread of its
//   own while the window opens; the first draw; then the sound device), and the resident memory
//   after each step;
// - the real desktop loop idle on the title page in each sound state (no sound device, SDL's dummy
//   device, a PulseAudio server of the bench's own, the sound muted): the process's CPU and its
//   wake-ups (context switches of every thread) over 10 s, by thread, beside the bare window
//   (BareWindow) idle over the same seconds;
// - a battle in the real window, the real loop on the real clock played through the window's
//   events, five series, each beside the bare window clearing and presenting at 60 a second
//   (BareWindow --present): the presents a second while something moves, the gaps between them,
//   and the CPU per present of the whole process (every thread) and of the main thread;
// - the peak memory of the process (ru_maxrss);
// - then, as benchmarks, the CPU time of one frame on the main page with an open monster card and
//   during a whole battle: the frame step alone ("step"), and the step with the draw, offscreen with
//   SDL's software renderer as the headless driver's screenshots ("offscreen") or in a window with
//   the renderer SDL picks ("window"). Process CPU time, so a GL driver's own threads count;
// - the CPU per presented frame of a battle in the window, the renderer redrawing the whole picture
//   for every present and keeping it to redraw only what changed, each against a bare program's
//   clear and present in a window beside it; and whether the two give the same pictures, and the
//   X server's copy of the window the picture drawn.
//
// The window figures need a display: run under Xvfb where there is none (make bench does, through
// tools/on-display.sh). --offscreen-only leaves them out; --only idle or --only battle runs the start
// and that part alone. The sound goes to SDL's dummy device unless
// SDL_AUDIODRIVER says otherwise, so a machine without a sound card measures the same work.

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/DesktopApp.h"
#include "app/FramePacer.h"
#include "app/KeyboardControl.h"
#include "app/GameLoop.h"
#include "app/GameScene.h"
#include "app/HeadlessDriver.h"
#include "app/Runtime.h"
#include "backends/sdl/OffscreenCanvas.h"
#include "backends/sdl/SceneRenderer.h"
#include "backends/sdl/SdlWindow.h"
#include "platform/AssetFolder.h"

using namespace deepdeck;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The asset folder the build makes beside the program.
const platform::AssetFolder kAssets(DEEPDECK_BENCH_ASSETS_DIR);
const std::string kIcons = kAssets.file(platform::assetfile::icons);
const std::string kFont = kAssets.file(platform::assetfile::font);

double millisSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// What the threads of a process have used so far, read from /proc/PID/task: CPU seconds (schedstat's
// run time, to the nanosecond, where stat counts whole ticks of 10 ms) and context switches
// (status: voluntary, each a wake-up from a blocking wait, and the others, the thread preempted), by
// thread name ("llvmpipe-3" counts as "llvmpipe"), leaving out one thread (the bench's own watcher).
// Threads that have ended are not there: the process's own totals come from getrusage.
struct ThreadUse {
    double cpu = 0;
    long long switches = 0;
    int threads = 0;
};

std::map<std::string, ThreadUse> useByThread(pid_t pid, pid_t leaveOut = 0) {
    std::map<std::string, ThreadUse> out;
    std::error_code ignored;
    std::ifstream programFile("/proc/" + std::to_string(pid) + "/comm");
    std::string program;
    std::getline(programFile, program);
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
        if (leaveOut != 0 && task.path().filename() == std::to_string(leaveOut)) {
            continue;
        }
        std::ifstream commFile(task.path() / "comm");
        std::string name;
        std::getline(commFile, name);
        while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '-' ||
                                 name.back() == ':')) {
            name.pop_back();
        }
        // The main thread, and the threads that were never named, which carry the program's name.
        if (task.path().filename() == std::to_string(pid)) {
            name = "main";
        } else if (name == program) {
            name = "unnamed";
        }
        ThreadUse& use = out[name.empty() ? "?" : name];
        ++use.threads;
        std::ifstream schedstat(task.path() / "schedstat");
        double ns = 0;
        if (schedstat >> ns) {
            use.cpu += ns / 1e9;
        }
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:")) {
                use.switches += std::stoll(line.substr(line.find(':') + 1));
            }
        }
    }
    return out;
}

ThreadUse total(const std::map<std::string, ThreadUse>& byThread) {
    ThreadUse sum;
    for (const auto& [name, use] : byThread) {
        sum.cpu += use.cpu;
        sum.switches += use.switches;
        sum.threads += use.threads;
    }
    return sum;
}

// The differences from one reading to a later one, by thread name.
std::map<std::string, ThreadUse> since(const std::map<std::string, ThreadUse>& before,
                                       const std::map<std::string, ThreadUse>& after) {
    std::map<std::string, ThreadUse> out;
    for (const auto& [name, use] : after) {
        const auto b = before.find(name);
        ThreadUse d = use;
        if (b != before.end()) {
            d.cpu -= b->second.cpu;
            d.switches -= b->second.switches;
        }
        out[name] = d;
    }
    return out;
}

double residentMegabytes() {
    std::ifstream in("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    in >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A store file of its own, removed with its companions when the measurement ends.
struct ScratchStore {
    fs::path dir = fs::temp_directory_path() / ("deepdeck-bench-desktop-" + std::to_string(::getpid()));
    ScratchStore() { fs::create_directories(dir); }
    ~ScratchStore() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string file() const { return (dir / "store.sqlite").string(); }
};

Runtime::Config desktopConfig(const ScratchStore& store) {
    Runtime::Config config;
    config.headless = false;
    config.storePath = store.file();
    config.language = platform::Language::english;
    config.seed = 5;
    config.assetsDir = kAssets.folder();
    return config;
}

// The steps the desktop front-end takes before its first frame, each timed from main(), overlapped
// as DesktopApp::open() overlaps them (SDL's video started first, then the services, the icon set
// and the scene on a thread while the window opens); the sound device opens after the frame, as there.
bool measureFirstFrame(Clock::time_point start) {
    ScratchStore store;
    platform::Log log(false);
    std::string error;
    const double videoMs = millisSince(start);
    std::unique_ptr<Runtime> runtime;
    double servicesMs = 0;  // these written by the building thread, read once it is joined
    double servicesMb = 0;
    double iconsMs = 0;
    double sceneMs = 0;
    sdl::SceneRenderer::IconBodies icons;
    std::future<std::unique_ptr<GameScene>> building = std::async(std::launch::async, [&]() -> std::unique_ptr<GameScene> {
        runtime = Runtime::create(desktopConfig(store), log, error);
        servicesMs = millisSince(start);
        servicesMb = residentMegabytes();
        if (!runtime) {
            return nullptr;
        }
        icons = sdl::SceneRenderer::readIcons(kIcons, runtime->log());
        iconsMs = millisSince(start);
        auto built = std::make_unique<GameScene>(runtime->services(), kAssets.file(platform::assetfile::scene));
        sceneMs = millisSince(start);
        return built;
    });
    std::string windowError;
    auto window = sdl::SdlWindow::open("Deepdeck", platform::kReferenceLayout, windowError);
    const double windowMs = millisSince(start);
    std::unique_ptr<GameScene> scene;
    try {
        scene = building.get();
    } catch (const std::exception& e) {
        std::printf("desktop: cannot build the scene: %s\n", e.what());
        return false;
    }
    if (!runtime) {
        std::printf("desktop: cannot start the services: %s\n", error.c_str());
        return false;
    }
    if (!window) {
        std::printf("desktop: %s; the start-up and idle figures need a display (run under Xvfb)\n",
                    windowError.c_str());
        return false;
    }
    window->setLayout(scene->scene().layoutSize());
    const double windowMb = residentMegabytes();
    const double bothMs = std::max(windowMs, sceneMs);
    scene->start();
    GameLoop loop(*runtime);
    loop.setScene(scene.get());
    sdl::SceneRenderer renderer(window->renderer(), kFont, std::move(icons), runtime->log());
    loop.beginFrame();
    while (window->poll(0)) {
    }
    loop.endFrame();
    renderer.draw(scene->scene(), runtime->clock());
    window->present();
    const double frameMs = millisSince(start);
    const bool sound = runtime->audio() && runtime->audio()->start();
    const double soundMs = millisSince(start);

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(static_cast<SDL_Renderer*>(window->renderer()), &info);
    const char* audioDriver = sound ? SDL_GetCurrentAudioDriver() : nullptr;
    std::printf("desktop: video driver %s, renderer %s, audio %s\n", SDL_GetCurrentVideoDriver(), info.name,
                audioDriver ? audioDriver : "none (silent)");
    std::printf("desktop: start to first drawn frame %.0f ms (SDL's video started by %.0f; then on a thread the "
                "services %.0f, the icon set %.0f and the scene %.0f while the window opens in %.0f; first frame "
                "%.0f); the sound device %.0f ms after it\n",
                frameMs, videoMs, servicesMs - videoMs, iconsMs - servicesMs, sceneMs - iconsMs, windowMs - videoMs,
                frameMs - bothMs, soundMs - frameMs);
    std::printf("desktop: resident memory %.0f MB after the services, %.0f MB with the window and the scene, %.0f MB "
                "after the first frame\n",
                servicesMb, windowMb, residentMegabytes());
    loop.setScene(nullptr);
    scene.reset();
    runtime->store().flush();
    return true;
}

// Whether LP_NUM_THREADS came from the bench's own environment: otherwise the game's start set it
// (EarlyVideo), and the programs run beside the game get SDL's and Mesa's defaults without it.
bool userThreadCount = false;

// A program run beside the game (the bare window, a sound server), its standard output and error in
// files of a folder of its own; ended by SIGTERM when it is dropped (SDL turns that into a quit),
// and killed if it has not gone within 3 s.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args,
          const std::vector<std::pair<std::string, std::string>>& env = {}) {
        fs::create_directories(dir_);
        std::vector<std::string> words{program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            if (userThreadCount || !std::string_view(*e).starts_with("LP_NUM_THREADS=")) {
                vars.emplace_back(*e);
            }
        }
        for (const auto& [name, value] : env) {
            vars.push_back(name + "=" + value);
        }
        std::vector<char*> envp;
        for (std::string& v : vars) {
            envp.push_back(v.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = (dir_ / "out").string();
        const std::string err = (dir_ / "err").string();
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        end();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    const fs::path& dir() const { return dir_; }
    // Waits up to `seconds` for its standard error to hold `text`; false if it ends or the time runs out.
    bool awaitError(const std::string& text, double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until && pid_ != 0) {
            if (error().find(text) != std::string::npos) {
                return true;
            }
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return error().find(text) != std::string::npos;
    }
    // Waits for it to end by itself, at most `seconds`; its standard output.
    std::string awaitEnd(double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (pid_ != 0 && Clock::now() < until) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return read(dir_ / "out");
    }
    std::string error() const { return read(dir_ / "err"); }
    void end() {
        if (pid_ == 0) {
            return;
        }
        kill(pid_, SIGTERM);
        for (int i = 0; i < 300; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static inline std::atomic<int> count_{0};
    fs::path dir_ = fs::temp_directory_path() / ("deepdeck-bench-child-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(count_++));
    pid_t pid_ = 0;
};

// A PulseAudio server of the bench's own, on a socket in its folder, playing into a null sink (which
// takes the samples in real time, as a sound card does): a desktop's sound server, on a machine with
// no sound card. Not running (why() says why) where it cannot start.
class PulseServer {
public:
    PulseServer() {
        const char* candidates[] = {"/usr/bin/pulseaudio", "/bin/pulseaudio"};
        std::string program;
        for (const char* c : candidates) {
            if (access(c, X_OK) == 0) {
                program = c;
                break;
            }
        }
        if (program.empty()) {
            why_ = "no pulseaudio program (Debian's package pulseaudio; make bench installs it)";
            return;
        }
        const fs::path dir = fs::temp_directory_path() / ("deepdeck-bench-pulse-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        dir_ = dir;
        socket_ = (dir / "native").string();
        server_ = std::make_unique<Child>(
            program,
            std::vector<std::string>{"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                     "--log-target=stderr", "-L", "module-null-sink",
                                     "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
            std::vector<std::pair<std::string, std::string>>{{"XDG_RUNTIME_DIR", dir.string()},
                                                             {"HOME", dir.string()}});
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until && !fs::exists(socket_)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!fs::exists(socket_)) {
            why_ = "pulseaudio did not open its socket within 10 s: " + server_->error();
            server_.reset();
        }
    }
    ~PulseServer() {
        server_.reset();
        std::error_code ignored;
        if (!dir_.empty()) {
            fs::remove_all(dir_, ignored);
        }
    }
    bool running() const { return server_ != nullptr; }
    const std::string& why() const { return why_; }
    std::string address() const { return "unix:" + socket_; }

private:
    std::unique_ptr<Child> server_;
    fs::path dir_;
    std::string socket_;
    std::string why_;
};

// The sound states the title page idles in: no sound card (ALSA asked for a device that does not
// exist, which fails as on a machine or container without one), SDL's dummy driver (which takes the
// samples in real time), a PulseAudio server, and both volumes at 0 (nothing sounds: the device is
// closed after its time of silence).
struct SoundState {
    const char* name;
    const char* driver;  // SDL_AUDIODRIVER
    const char* device;  // AUDIODEV, or null to leave it unset
    bool muted;
    bool pulse;
};

constexpr SoundState kSoundStates[] = {
    {"no sound device (ALSA fails)", "alsa", "deepdeck-no-such-device", false, false},
    {"SDL's dummy device, music playing", "dummy", nullptr, false, false},
    {"PulseAudio, music playing", "pulseaudio", nullptr, false, true},
    {"the sound muted", "dummy", nullptr, true, false},
};

// Where the bench's own programs are (the bare window beside the benchmark).
fs::path benchFolder() {
    std::error_code ignored;
    return fs::read_symlink("/proc/self/exe", ignored).parent_path();
}

// The real desktop loop on the title page in one sound state: after the music has been made,
// nothing moves, and what it uses is the cost of waiting (music mixing included), beside the bare
// window, idle in its event wait over the same seconds. For the game: the process's CPU and
// context switches from getrusage (every thread, those that ended too), less the watcher's own;
// for the bare window: /proc/PID/task. The loop's own count of steps gives its wake-ups: the
// watcher ends the window with a quit, left out.
void measureIdle(const SoundState& state, double settleSeconds, double idleSeconds, const PulseServer& pulse) {
    const char* page = state.name;
    if (state.pulse && !pulse.running()) {
        std::printf("desktop: idle %.0f s on the title page, %s: not measured: %s\n", idleSeconds, page,
                    pulse.why().c_str());
        return;
    }
    setenv("SDL_AUDIODRIVER", state.driver, 1);
    if (state.device) {
        setenv("AUDIODEV", state.device, 1);
    } else {
        unsetenv("AUDIODEV");
    }
    if (state.pulse) {
        setenv("PULSE_SERVER", pulse.address().c_str(), 1);
    } else {
        unsetenv("PULSE_SERVER");
    }
    ScratchStore store;
    platform::Log log(false);
    std::string error;
    auto runtime = Runtime::create(desktopConfig(store), log, error);
    if (!runtime) {
        std::printf("desktop: cannot start the services: %s\n", error.c_str());
        return;
    }
    if (state.muted) {
        runtime->store().setFloat("BgmVolume", 0);
        runtime->store().setFloat("SoundEffectVolume", 0);
    }
    Child bare((benchFolder() / "BareWindow").string(), {});
    const bool bareShown = bare.awaitError("the first frame is on screen", 20);
    clockid_t mainClock{};
    pthread_getcpuclockid(pthread_self(), &mainClock);
    std::atomic<bool> marked{false};
    long long switches = 0;
    double processCpu = 0;
    double mainCpu = 0;
    ThreadUse bareUse;
    std::map<std::string, ThreadUse> threads;
    std::string soundDriver;
    double settledAfter = 0;
    std::thread watcher([&] {
        const pid_t self = static_cast<pid_t>(::gettid());
        const auto began = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
        // Then until the start's deferred work is done: the store's checkpoint after the last commit
        // (a second or two), a device closed after its silence. Settled: for 2 s no thread but the
        // main loop and the sound device's woke; at most 30 s more.
        auto others = [&] {
            long long n = 0;
            for (const auto& [name, use] : useByThread(::getpid(), self)) {
                if (name != "main" && !name.starts_with("SDLAudio")) {
                    n += use.switches;
                }
            }
            return n;
        };
        for (long long last = others(), quiet = 0, i = 0; quiet < 4 && i < 60; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const long long now = others();
            quiet = now == last ? quiet + 1 : 0;
            last = now;
        }
        settledAfter = std::chrono::duration<double>(Clock::now() - began).count();
        const char* driver = SDL_GetCurrentAudioDriver();
        soundDriver = driver ? driver : "";
        // Not woken for the mark: a step runs a frame, and a frame's commit sets the store's
        // checkpoint going, a dozen wake-ups the game left alone does not make.
        marked = true;
        const auto t0 = useByThread(::getpid(), self);
        const ThreadUse b0 = bareShown ? total(useByThread(bare.pid())) : ThreadUse{};
        rusage r0{};
        rusage w0{};
        // The clocks last and first, so that reading /proc, which costs more than a quiet game, is
        // left out of the figures.
        getrusage(RUSAGE_SELF, &r0);
        getrusage(RUSAGE_THREAD, &w0);
        const double p0 = processCpuSeconds();
        const double m0 = threadCpuSeconds(mainClock);
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        mainCpu = threadCpuSeconds(mainClock) - m0;
        processCpu = processCpuSeconds() - p0;
        rusage r1{};
        rusage w1{};
        getrusage(RUSAGE_THREAD, &w1);
        getrusage(RUSAGE_SELF, &r1);
        switches = (r1.ru_nvcsw + r1.ru_nivcsw - r0.ru_nvcsw - r0.ru_nivcsw) -
                   (w1.ru_nvcsw + w1.ru_nivcsw - w0.ru_nvcsw - w0.ru_nivcsw);
        if (bareShown) {
            const ThreadUse b1 = total(useByThread(bare.pid()));
            bareUse.cpu = b1.cpu - b0.cpu;
            bareUse.switches = b1.switches - b0.switches;
        }
        threads = since(t0, useByThread(::getpid(), self));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    int status = 1;
    DesktopApp::Stats atMark;
    DesktopApp::Stats atEnd;
    if (std::unique_ptr<DesktopApp> app = DesktopApp::open(*runtime)) {
        // The steps that ended after the mark are the window's, the last (the quit) left out.
        bool noted = false;
        for (bool running = true; running;) {
            const DesktopApp::Stats before = app->stats();
            running = app->step();
            if (!noted && marked) {
                atMark = before;
                noted = true;
            }
        }
        atEnd = app->stats();
        status = app->close();
    }
    watcher.join();
    if (status != 0) {
        std::printf("desktop: the window did not run (status %d)\n", status);
        return;
    }
    const double percent = 100 * processCpu / idleSeconds;
    const bool met = percent <= 0.02 && switches <= 5;
    char bareText[128] = "the bare window did not start";
    if (bareShown) {
        std::snprintf(bareText, sizeof bareText, "bare window %.3f %%, %lld wake-ups", 100 * bareUse.cpu / idleSeconds,
                      bareUse.switches);
    }
    std::printf("desktop: idle %.0f s on the title page, %s: game %.3f %% of a core, %lld wake-ups; %s; goal 0.02 %% "
                "and 5 wake-ups: %s\n",
                idleSeconds, page, percent, switches, bareText, met ? "met" : "missed");
    std::string busiest;
    for (const auto& [name, use] : threads) {
        if (use.cpu > 0 || use.switches > 0) {
            char part[128];
            std::snprintf(part, sizeof part, "%s%s %.3f %% %lld", busiest.empty() ? "" : ", ", name.c_str(),
                          100 * use.cpu / idleSeconds, use.switches);
            busiest += part;
        }
    }
    const bool open = runtime->audio() && runtime->audio()->deviceOpen();
    const std::string sound = open ? "open on " + soundDriver
                              : soundDriver.empty() ? std::string("closed")
                                                    : "closed (it was open on " + soundDriver + ")";
    std::printf("desktop:   measured from %.1f s after the start, once settled; by thread (CPU, wake-ups): %s; the "
                "sound device %s; the main loop: %lld frames presented, %lld wake-ups, %.3f %% of a core\n",
                settledAfter, busiest.empty() ? "none measurable" : busiest.c_str(), sound.c_str(),
                atEnd.presents - atMark.presents, std::max(0LL, atEnd.steps - atMark.steps - 1),
                100 * mainCpu / idleSeconds);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

double processCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Where a benchmark's frames are drawn: nowhere (the frame step alone), offscreen with SDL's
// software renderer (as the headless driver's screenshots), or in a desktop window.
enum class Target { none = 0, offscreen = 1, window = 2 };

const char* targetName(Target t) {
    switch (t) {
        case Target::none:
            return "step";
        case Target::offscreen:
            return "offscreen";
        case Target::window:
            return "window";
    }
    return "?";
}

// A game on the headless driver's virtual clock, drawn on the target after every frame.
class BenchGame {
public:
    // keep: the renderer keeps its picture and redraws only what changed, and the window presents
    // only that where it can, as the desktop game does; otherwise the whole picture is drawn and
    // presented (as before). A window target opens a second window of the same size for the bare
    // program's frames, as the game's window may keep its picture between presents.
    explicit BenchGame(Target target, bool keep = false) : keep_(keep) {
        Runtime::Config config;
        config.seed = 5;
        config.assetsDir = kAssets.folder();
        std::string error;
        runtime_ = Runtime::create(config, log_, error);
        if (!runtime_) {
            throw std::runtime_error(error);
        }
        driver_ = std::make_unique<HeadlessDriver>(*runtime_, answers_);
        if (!driver_->open(error)) {
            throw std::runtime_error(error);
        }
        SDL_Renderer* sdlRenderer = nullptr;
        if (target == Target::offscreen) {
            canvas_ = sdl::OffscreenCanvas::create(720, 1280, error);
            sdlRenderer = canvas_ ? canvas_->renderer() : nullptr;
        } else if (target == Target::window) {
            window_ = sdl::SdlWindow::open("Deepdeck", platform::kReferenceLayout, error);
            sdlRenderer = window_ ? window_->renderer() : nullptr;
            if (window_) {
                bareWindow_ = sdl::SdlWindow::open("Bare", platform::kReferenceLayout, error);
                if (!bareWindow_) {
                    throw std::runtime_error(error);
                }
                // Side by side: a window under another presents to nothing, and costs less.
                int w = 0;
                int h = 0;
                SDL_GetWindowSize(window_->sdlWindow(), &w, &h);
                SDL_SetWindowPosition(window_->sdlWindow(), 0, 0);
                SDL_SetWindowPosition(bareWindow_->sdlWindow(), w + 20, 0);
                while (window_->poll(0) || bareWindow_->poll(0)) {
                }
            }
        }
        if (target != Target::none && !sdlRenderer) {
            throw std::runtime_error(error);
        }
        if (sdlRenderer) {
            renderer_ = std::make_unique<sdl::SceneRenderer>(
                sdlRenderer, kFont, kIcons, runtime_->log());
            renderer_->setRedrawChangesOnly(keep);
            renderer_->setOutputKeepsPicture(keep && window_ && window_->keepsPicture());
        }
    }

    void run(const std::vector<std::string>& commands) {
        for (const std::string& command : commands) {
            const std::string answer = driver_->execute(command);
            if (answer.starts_with("error")) {
                throw std::runtime_error(command + ": " + answer);
            }
        }
    }
    void frame() {
        driver_->loop().frame();
        if (!renderer_) {
            return;
        }
        renderer_->draw(driver_->scene()->scene(), runtime_->clock());
        presentNow();
    }
    // The battle's outcome card shows when the battle is over.
    bool battleOver() { return driver_->scene()->scene().find("SecondCardPanel")->visible(); }
    bool battleRunning() { return driver_->scene()->scene().find("LoadSecondCardPanel")->visible(); }

    // One frame as the desktop loop runs it: the game's frame, then a draw and present only when the
    // picture changed. Returns the CPU microseconds of the frame when it was presented.
    std::optional<double> pacedFrame(FramePacer& pacer) {
        const double t0 = processCpuMicros();
        driver_->loop().frame();
        const PictureKey key{driver_->scene()->scene().revision(), false, 0, driver_->keys()->focus()};
        if (!pacer.needsDraw(key)) {
            return std::nullopt;
        }
        renderer_->draw(driver_->scene()->scene(), runtime_->clock());
        presentNow();
        pacer.presented(key);
        return processCpuMicros() - t0;
    }
    // The bare program's frame in a window like the game's: clear and present (as BareWindow).
    double bareFrame() {
        const double t0 = processCpuMicros();
        SDL_Renderer* r = bareWindow_->renderer();
        SDL_SetRenderDrawColor(r, 10, 9, 14, 255);
        SDL_RenderClear(r);
        while (bareWindow_->poll(0)) {
        }
        SDL_RenderPresent(r);
        return processCpuMicros() - t0;
    }
    // As pacedFrame, untimed, with a hash of the picture read back before it is presented.
    // whole: the kept picture is redrawn whole, as on the first frame.
    std::optional<std::uint64_t> pacedFrameHash(FramePacer& pacer, bool whole) {
        driver_->loop().frame();
        const PictureKey key{driver_->scene()->scene().revision(), false, 0, driver_->keys()->focus()};
        if (!pacer.needsDraw(key)) {
            return std::nullopt;
        }
        if (whole) {
            renderer_->invalidate();
        }
        renderer_->draw(driver_->scene()->scene(), runtime_->clock());
        const std::uint64_t h = pictureHash();
        presentNow();
        pacer.presented(key);
        if (checkScreen_) {
            const std::vector<std::uint32_t> shown = screenPixels();
            if (shown.empty()) {
                checkScreen_ = false;
            } else {
                ++screensChecked_;
                for (std::size_t i = 0; i < shown.size() && i < lastPixels_.size(); ++i) {
                    // The screen's 0x00RRGGBB against the picture's R, G, B bytes.
                    const std::uint32_t p = lastPixels_[i];
                    const std::uint32_t rgb = ((p & 0xff) << 16) | (p & 0xff00) | ((p >> 16) & 0xff);
                    if ((shown[i] & 0xffffff) != rgb) {
                        ++screensWrong_;
                        break;
                    }
                }
            }
        }
        return h;
    }
    // After each pacedFrameHash, read the window back from the X server and compare it with the
    // picture drawn: what the screen shows, whatever the window presented of it.
    void checkScreen() { checkScreen_ = true; }
    int screensChecked() const { return screensChecked_; }
    int screensWrong() const { return screensWrong_; }
    // The share of the picture the last draw redrew.
    double redrawnShare() const {
        const sdl::SceneRenderer::Redrawn& r = renderer_->lastRedrawn();
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(window_ ? window_->renderer() : canvas_->renderer(), &w, &h);
        return r.whole ? 1.0 : static_cast<double>(r.pixels) / std::max(1.0, static_cast<double>(w) * h);
    }
    // Whether the window presents only what changed (it keeps its picture).
    bool presentsParts() const { return keep_ && window_ && window_->keepsPicture(); }
    // A hash of the picture drawn last, read from the renderer's output.
    std::uint64_t pictureHash() {
        SDL_Renderer* r = window_ ? window_->renderer() : canvas_->renderer();
        SDL_GetRendererOutputSize(r, &outputW_, &outputH_);
        std::vector<std::uint32_t>& pixels = lastPixels_;
        pixels.resize(static_cast<std::size_t>(outputW_) * outputH_);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), outputW_ * 4);
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint32_t p : pixels) {
            h = (h ^ p) * 1099511628211ull;
        }
        return h;
    }
    // The window's pixels as the X server holds them (0x00RRGGBB, rows from the top), through the
    // libX11 SDL has loaded; empty where there is no X11 window.
    std::vector<std::uint32_t> screenPixels() const {
        std::vector<std::uint32_t> out;
#if defined(SDL_VIDEO_DRIVER_X11)
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!window_ || SDL_GetWindowWMInfo(window_->sdlWindow(), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
            return out;
        }
        static void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
        using Sync = int (*)(Display*, Bool);
        auto getImage = x11 ? reinterpret_cast<GetImage>(dlsym(x11, "XGetImage")) : nullptr;
        auto sync = x11 ? reinterpret_cast<Sync>(dlsym(x11, "XSync")) : nullptr;
        if (!getImage || !sync) {
            return out;
        }
        sync(info.info.x11.display, False);
        XImage* image = getImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(outputW_),
                                 static_cast<unsigned>(outputH_), ~0UL, ZPixmap);
        if (!image) {
            return out;
        }
        out.reserve(static_cast<std::size_t>(outputW_) * outputH_);
        for (int y = 0; y < outputH_; ++y) {
            for (int x = 0; x < outputW_; ++x) {
                out.push_back(static_cast<std::uint32_t>(image->f.get_pixel(image, x, y)));
            }
        }
        image->f.destroy_image(image);
#endif
        return out;
    }
    double seconds() const { return runtime_->clock().seconds(); }

private:
    void presentNow() {
        if (window_) {
            while (window_->poll(0)) {
            }
            if (keep_) {
                window_->present(renderer_->lastRedrawn().boxes);
            } else {
                SDL_RenderPresent(window_->renderer());
            }
        } else {
            SDL_RenderFlush(canvas_->renderer());
        }
    }

public:

private:
    platform::Log log_{false};
    std::ostringstream answers_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<HeadlessDriver> driver_;
    std::unique_ptr<sdl::OffscreenCanvas> canvas_;
    std::unique_ptr<sdl::SdlWindow> window_;
    std::unique_ptr<sdl::SdlWindow> bareWindow_;
    std::unique_ptr<sdl::SceneRenderer> renderer_;
    bool keep_ = false;
    bool checkScreen_ = false;
    int screensChecked_ = 0;
    int screensWrong_ = 0;
    std::vector<std::uint32_t> lastPixels_;
    int outputW_ = 720;
    int outputH_ = 1280;
};

// An open monster card on the main page: the card type's two draws, then a Troll.
const std::vector<std::string> kMonsterCard = {"tap NewGameBtn", "advance 0.5", "rolls 4 5 17", "tap BackCard",
                                               "advance 0.6"};

// A battle as the desktop loop presents it: offscreen, every frame's picture hashed to count the
// presents that repeat the picture on screen; in a window, the CPU per presented frame against the
// bare program's clear and present in the same window, one after the other, round by round, with
// the whole picture redrawn for every present and with the picture kept, the two alternating.
void measurePresents(bool window, int rounds) {
    struct Figures {
        std::vector<double> ratios;
        std::vector<double> game;
        std::vector<double> bare;
        double redrawn = 0;
        int presents = 0;
    };
    Figures modes[2];  // 0: whole, 1: kept
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < (window ? 2 : 1); ++step) {
            const int mode = window ? (round + step) % 2 : 0;
            Figures& fig = modes[mode];
            try {
                BenchGame game(window ? Target::window : Target::offscreen, mode == 1);
                game.run(kMonsterCard);
                game.run({"swipe MainOpenCard right"});
                FramePacer pacer(60);
                for (int i = 0; i < 60 && !game.battleRunning(); ++i) {
                    game.pacedFrame(pacer);
                }
                const double start = game.seconds();
                int frames = 0;
                int presents = 0;
                int identical = 0;
                std::uint64_t onScreen = 0;
                std::vector<double> gameCpu;
                std::vector<double> bareCpu;
                for (int i = 0; i < 60 * 60 && !game.battleOver(); ++i) {
                    const auto cpu = game.pacedFrame(pacer);
                    ++frames;
                    if (!cpu) {
                        continue;
                    }
                    ++presents;
                    if (window) {
                        gameCpu.push_back(*cpu);
                        fig.redrawn += game.redrawnShare();
                        ++fig.presents;
                        bareCpu.push_back(game.bareFrame());
                    } else {
                        const std::uint64_t h = game.pictureHash();
                        identical += h == onScreen ? 1 : 0;
                        onScreen = h;
                    }
                }
                const double turns = (game.seconds() - start) / 0.4;
                if (!window) {
                    std::printf("desktop: battle offscreen, %d frames, %.0f turns: %d presents (%.2f a turn), %d "
                                "identical to the picture on screen\n",
                                frames, turns, presents, presents / std::max(1.0, turns), identical);
                    return;
                }
                fig.game.insert(fig.game.end(), gameCpu.begin(), gameCpu.end());
                fig.bare.insert(fig.bare.end(), bareCpu.begin(), bareCpu.end());
                fig.ratios.push_back(percentile(gameCpu, 0.99) / std::max(1.0, percentile(bareCpu, 0.99)));
            } catch (const std::exception& e) {
                std::printf("desktop: presents: %s\n", e.what());
                return;
            }
        }
    }
    for (int mode = 0; mode < 2; ++mode) {
        Figures& fig = modes[mode];
        if (fig.ratios.empty()) {
            continue;
        }
        std::sort(fig.ratios.begin(), fig.ratios.end());
        std::printf("desktop: battle in a window, %s, CPU per presented frame p50 %.0f us, p99 %.0f us; bare clear "
                    "and present p50 %.0f us, p99 %.0f us; p99 ratio %.2fx (rounds %zu, from %.2fx to %.2fx); %.0f %% "
                    "of the picture redrawn on average\n",
                    mode == 0 ? "whole picture redrawn" : "picture kept", percentile(fig.game, 0.5),
                    percentile(fig.game, 0.99), percentile(fig.bare, 0.5), percentile(fig.bare, 0.99),
                    fig.ratios[fig.ratios.size() / 2], fig.ratios.size(), fig.ratios.front(), fig.ratios.back(),
                    100 * fig.redrawn / std::max(1, fig.presents));
    }
}

// The battle in the window three times: drawn whole as before, kept but redrawn whole on every
// frame, and kept; the pictures presented, read back before each present, must be the same.
void comparePictures() {
    std::vector<std::uint64_t> hashes[3];
    bool parts = false;
    int checked = 0;
    int wrong = 0;
    for (int mode = 0; mode < 3; ++mode) {
        try {
            BenchGame game(Target::window, mode > 0);
            parts = parts || game.presentsParts();
            if (mode == 2) {
                game.checkScreen();
            }
            game.run(kMonsterCard);
            game.run({"swipe MainOpenCard right"});
            FramePacer pacer(60);
            for (int i = 0; i < 60 * 60 && !game.battleOver(); ++i) {
                if (const auto h = game.pacedFrameHash(pacer, mode == 1)) {
                    hashes[mode].push_back(*h);
                }
            }
            checked += game.screensChecked();
            wrong += game.screensWrong();
        } catch (const std::exception& e) {
            std::printf("desktop: pictures: %s\n", e.what());
            return;
        }
    }
    auto differing = [](const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
        std::size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size()) - std::min(a.size(), b.size());
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            n += a[i] != b[i] ? 1 : 0;
        }
        return n;
    };
    std::printf("desktop: battle in a window (%s), %zu pictures presented: kept against redrawn whole %zu differ, "
                "against drawn whole as before %zu differ; on the screen %d of %d checked differ from the picture\n",
                parts ? "kept in the window, parts presented" : "kept in a texture",
                hashes[2].size(), differing(hashes[2], hashes[1]), differing(hashes[2], hashes[0]), wrong, checked);
}

// A battle in the real window: the desktop loop on the real clock (DesktopApp, as the game runs it),
// played as a player plays it, through the window's events: New Game clicked, the face-down card
// tapped (a Troll: the card's draws queued first), the opened card swiped right with the arrow key.
// From the battle card's first present to the result card: when each present came, and the CPU
// used since the present before, by the whole process (every thread: the GL driver's, the
// sound's) and by the main thread.
struct PresentSeries {
    std::vector<double> at;       // ms, steady clock
    std::vector<double> process;  // us
    std::vector<double> main;     // us
    // Whether the present's step woke from a still (input, a routine's deadline) rather than at the
    // frame slot of something moving: its gap is no frame late, nothing was to be drawn.
    std::vector<bool> afterStill;
    long long steps = 0;  // wake-ups of the loop in the battle, presented or not
    // CPU over the battle by thread (name: seconds).
    std::map<std::string, ThreadUse> threads;
    std::string error;
};

// What a series of presents comes to; the bare window prints the same figures of its own.
struct SeriesFigures {
    std::size_t presents = 0;
    std::size_t stills = 0;  // the battle's moments with nothing to draw, left out of the rate and gaps
    double seconds = 0;
    double rate = 0;
    double gapP50 = 0;
    double gapP99 = 0;
    double gapMax = 0;
    double processP50 = 0;
    double processP99 = 0;
    double mainP50 = 0;
    double mainP99 = 0;
};

SeriesFigures figuresOf(const PresentSeries& s) {
    SeriesFigures f;
    f.presents = s.at.size();
    // The presents a second while something moves: the gaps from one present to the next, but
    // for those that end a still.
    std::vector<double> gaps;
    for (std::size_t i = 1; i < s.at.size(); ++i) {
        if (s.afterStill[i]) {
            ++f.stills;
        } else {
            gaps.push_back(s.at[i] - s.at[i - 1]);
        }
    }
    double moving = 0;
    for (double g : gaps) {
        moving += g;
    }
    f.seconds = moving / 1e3;
    f.rate = f.seconds > 0 ? static_cast<double>(gaps.size()) / f.seconds : 0;
    f.gapP50 = percentile(gaps, 0.5);
    f.gapP99 = percentile(gaps, 0.99);
    f.gapMax = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    f.processP50 = percentile(s.process, 0.5);
    f.processP99 = percentile(s.process, 0.99);
    f.mainP50 = percentile(s.main, 0.5);
    f.mainP99 = percentile(s.main, 0.99);
    return f;
}

// The bare window's own line (BareWindow --present), or nullopt.
std::optional<SeriesFigures> parseBare(const std::string& text) {
    SeriesFigures f;
    const auto at = text.find("bare presents:");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at,
                    "bare presents: %zu in %lf s, %lf a second; gaps p50 %lf ms, p99 %lf ms, max %lf ms; CPU per "
                    "present, process p50 %lf us, p99 %lf us; main thread p50 %lf us, p99 %lf us",
                    &f.presents, &f.seconds, &f.rate, &f.gapP50, &f.gapP99, &f.gapMax, &f.processP50, &f.processP99,
                    &f.mainP50, &f.mainP99) != 10) {
        return std::nullopt;
    }
    return f;
}

double steadyMillis() {
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// The window point (SDL's mouse coordinates) of a point of the layout.
SDL_Point windowPoint(const sdl::SdlWindow& window, platform::Vec2 at) {
    int ww = 0;
    int wh = 0;
    int ow = 0;
    int oh = 0;
    SDL_GetWindowSize(window.sdlWindow(), &ww, &wh);
    SDL_GetRendererOutputSize(window.renderer(), &ow, &oh);
    const float s = window.scale();
    const platform::Vec2 o = window.offset();
    const float px = o.x + at.x * s;
    const float py = o.y + (window.layout().y - at.y) * s;
    return {static_cast<int>(px * static_cast<float>(ww) / static_cast<float>(std::max(1, ow))),
            static_cast<int>(py * static_cast<float>(wh) / static_cast<float>(std::max(1, oh)))};
}

void pushMouse(const sdl::SdlWindow& window, Uint32 type, SDL_Point p) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window.sdlWindow());
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
}

void pushKey(const sdl::SdlWindow& window, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window.sdlWindow());
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

bool shown(DesktopApp& app, const char* node) {
    const platform::Node* n = app.scene().scene().find(node);
    return n && n->visible();
}

// Steps the loop, waking it before each step so that none sleeps for good, until `done` or the
// time runs out.
bool stepUntil(DesktopApp& app, const std::function<bool()>& done, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > until) {
            return false;
        }
        sdl::SdlWindow::wake();
        if (!app.step()) {
            return false;
        }
    }
    return true;
}

PresentSeries playBattleInWindow() {
    PresentSeries series;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("AUDIODEV");
    unsetenv("PULSE_SERVER");
    ScratchStore store;
    platform::Log log(false);
    auto runtime = Runtime::create(desktopConfig(store), log, series.error);
    if (!runtime) {
        return series;
    }
    std::unique_ptr<DesktopApp> app = DesktopApp::open(*runtime);
    if (!app) {
        series.error = "the window did not open";
        return series;
    }
    const sdl::SdlWindow& window = app->window();
    auto click = [&](const char* name) {
        const platform::Node* n = app->scene().scene().find(name);
        if (!n) {
            return false;
        }
        const SDL_Point p = windowPoint(window, n->screenPosition());
        pushMouse(window, SDL_MOUSEBUTTONDOWN, p);
        sdl::SdlWindow::wake();
        app->step();
        pushMouse(window, SDL_MOUSEBUTTONUP, p);
        return true;
    };
    auto waitSeconds = [&](double s) {
        const auto until = Clock::now() + std::chrono::duration<double>(s);
        stepUntil(*app, [&] { return Clock::now() >= until; }, s + 1);
    };
    // The music is made on a worker at low priority after the first frame (a few tenths of a second
    // of a core, once a session): waited out, so that the battle measures a battle.
    bool ok = stepUntil(*app, [&] { return app->stats().presents > 0; }, 20);
    ok = ok && stepUntil(
                   *app,
                   [&] {
                       std::this_thread::sleep_for(std::chrono::milliseconds(20));
                       for (const std::string& line : log.lines()) {
                           if (line.find("sound: synthesized") != std::string::npos) {
                               return true;
                           }
                       }
                       return false;
                   },
                   30);
    ok = ok && click("NewGameBtn");
    waitSeconds(0.5);
    for (int v : {4, 5, 17}) {
        runtime->scriptedRandom().push(v);
    }
    ok = ok && click("BackCard");
    waitSeconds(0.6);
    if (ok) {
        pushKey(window, SDLK_RIGHT);
        ok = stepUntil(*app, [&] { return shown(*app, "LoadSecondCardPanel"); }, 10);
    }
    if (!ok) {
        series.error = "the battle did not start (New Game, the face-down card, the swipe)";
        app->close();
        return series;
    }
    // Bounded: the battle ends by itself in a few seconds; a loop that sleeps past a minute is quit.
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(60), [&] { return finished; })) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    const auto threadsBefore = useByThread(::getpid());
    long long presents = app->stats().presents;
    long long busySteps = app->stats().busySteps;
    double lastProcess = processCpuMicros();
    double lastMain = threadCpuSeconds(CLOCK_THREAD_CPUTIME_ID) * 1e6;
    bool first = true;
    bool running = true;
    while (running && !shown(*app, "SecondCardPanel")) {
        running = app->step();
        ++series.steps;
        const bool busy = app->stats().busySteps != busySteps;
        busySteps = app->stats().busySteps;
        if (app->stats().presents == presents) {
            continue;
        }
        presents = app->stats().presents;
        series.afterStill.push_back(!busy);
        const double now = steadyMillis();
        const double p = processCpuMicros();
        const double mainNow = threadCpuSeconds(CLOCK_THREAD_CPUTIME_ID) * 1e6;
        if (!first) {  // the CPU before the battle's first present is the swipe's
            series.process.push_back(p - lastProcess);
            series.main.push_back(mainNow - lastMain);
        }
        series.at.push_back(now);
        first = false;
        lastProcess = p;
        lastMain = mainNow;
    }
    {
        std::lock_guard lock(m);
        finished = true;
    }
    cv.notify_all();
    watchdog.join();
    series.threads = since(threadsBefore, useByThread(::getpid()));
    if (!running) {
        series.error = "the battle did not end within a minute";
    }
    app->close();
    return series;
}

// Rounds of the battle in the real window, each beside the bare window presenting a cleared window
// at 60 frames a second for as long (BareWindow --present, a process of its own), the two taking
// turns. Each round is a series; the goals hold in every series, so the worst is quoted.
void measureBattleInWindow(int rounds) {
    std::vector<SeriesFigures> game;
    std::vector<SeriesFigures> bare;
    for (int round = 0; round < rounds; ++round) {
        std::optional<SeriesFigures> g;
        std::optional<SeriesFigures> b;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + round) % 2 == 0) {
                const PresentSeries s = playBattleInWindow();
                if (!s.error.empty() || s.at.size() < 10) {
                    std::printf("desktop: battle in the real window: %s\n",
                                s.error.empty() ? "fewer than 10 presents" : s.error.c_str());
                    return;
                }
                g = figuresOf(s);
                std::string byThread;
                for (const auto& [name, use] : s.threads) {
                    if (use.cpu * 1e6 / static_cast<double>(s.at.size()) >= 1) {
                        char part[96];
                        std::snprintf(part, sizeof part, "%s%s %.0f us", byThread.empty() ? "" : ", ", name.c_str(),
                                      use.cpu * 1e6 / static_cast<double>(s.at.size()));
                        byThread += part;
                    }
                }
                // The costliest presents, by their place in the battle: a turn every 24 at 60 a second.
                std::vector<std::size_t> order(s.process.size());
                for (std::size_t i = 0; i < order.size(); ++i) {
                    order[i] = i;
                }
                std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return s.process[a] > s.process[b]; });
                std::string costliest;
                for (std::size_t i = 0; i < order.size() && i < 6; ++i) {
                    char part[64];
                    std::snprintf(part, sizeof part, "%s#%zu %.0f/%.0f", costliest.empty() ? "" : ", ", order[i] + 1,
                                  s.process[order[i]], s.main[order[i]]);
                    costliest += part;
                }
                std::printf("desktop:   the battle's CPU by thread, per present: %s; the costliest presents (number: "
                            "process/main thread us): %s; %lld steps of the loop\n",
                            byThread.c_str(), costliest.c_str(), s.steps);
            } else {
                Child child((benchFolder() / "BareWindow").string(), {"--present", "3"});
                const std::string out = child.awaitEnd(60);
                b = parseBare(out);
                if (!b) {
                    std::printf("desktop: the bare window's presents: no figures (%s%s)\n", out.c_str(),
                                child.error().c_str());
                    return;
                }
            }
        }
        game.push_back(*g);
        bare.push_back(*b);
        std::printf("desktop: battle in the real window, series %d: game %zu presents (%zu after a still), %.2f a second over %.2f s, gaps "
                    "p50 %.2f p99 %.2f max %.2f ms, CPU per present process p50 %.0f p99 %.0f us, main thread p50 "
                    "%.0f p99 %.0f us; bare %.2f a second, gaps p99 %.2f max %.2f ms, process p50 %.0f p99 %.0f us, "
                    "main thread p50 %.0f p99 %.0f us; p99 game/bare: process %.2fx, main thread %.2fx\n",
                    round + 1, g->presents, g->stills, g->rate, g->seconds, g->gapP50, g->gapP99, g->gapMax, g->processP50,
                    g->processP99, g->mainP50, g->mainP99, b->rate, b->gapP99, b->gapMax, b->processP50,
                    b->processP99, b->mainP50, b->mainP99, g->processP99 / std::max(1.0, b->processP99),
                    g->mainP99 / std::max(1.0, b->mainP99));
    }
    if (game.empty()) {
        return;
    }
    auto range = [](const std::vector<SeriesFigures>& v, double SeriesFigures::*field) {
        double lo = v.front().*field;
        double hi = lo;
        for (const SeriesFigures& f : v) {
            lo = std::min(lo, f.*field);
            hi = std::max(hi, f.*field);
        }
        return std::pair{lo, hi};
    };
    const auto [rateLo, rateHi] = range(game, &SeriesFigures::rate);
    const auto [bareRateLo, bareRateHi] = range(bare, &SeriesFigures::rate);
    const auto gapWorst = range(game, &SeriesFigures::gapP99).second;
    const auto bareGapWorst = range(bare, &SeriesFigures::gapP99).second;
    const bool rateMet = rateLo >= 59.5 && rateHi <= 60.5;
    std::size_t stills = 0;
    for (const SeriesFigures& f : game) {
        stills += f.stills;
    }
    std::printf("desktop: presents in the real window during a battle, %zu series: game %.2f to %.2f a second (bare "
                "%.2f to %.2f), goal 60 +- 0.5: %s; gap p99 worst %.2f ms (bare %.2f ms), goal 18 ms: %s; %zu stills "
                "with nothing to draw left out\n",
                game.size(), rateLo, rateHi, bareRateLo, bareRateHi, rateMet ? "met" : "missed", gapWorst,
                bareGapWorst, gapWorst <= 18 ? "met" : "missed", stills);
    for (int which = 0; which < 2; ++which) {
        double SeriesFigures::*p50 = which == 0 ? &SeriesFigures::processP50 : &SeriesFigures::mainP50;
        double SeriesFigures::*p99 = which == 0 ? &SeriesFigures::processP99 : &SeriesFigures::mainP99;
        std::size_t worst = 0;
        double best = 1e9;
        double worstRatio = 0;
        for (std::size_t i = 0; i < game.size(); ++i) {
            const double r = game[i].*p99 / std::max(1.0, bare[i].*p99);
            best = std::min(best, r);
            if (r > worstRatio) {
                worstRatio = r;
                worst = i;
            }
        }
        std::printf("desktop: CPU per present in the real window, %s, worst of %zu series: game p50 %.0f us, p99 %.0f "
                    "us; bare p50 %.0f us, p99 %.0f us; p99 game/bare %.2fx (best series %.2fx), goal 2x: %s\n",
                    which == 0 ? "whole process" : "main thread", game.size(), game[worst].*p50, game[worst].*p99,
                    bare[worst].*p50, bare[worst].*p99, worstRatio, best, worstRatio <= 2 ? "met" : "missed");
    }
}

void MainPage(benchmark::State& state) {
    const auto target = static_cast<Target>(state.range(0));
    state.SetLabel(targetName(target));
    try {
        BenchGame game(target);
        game.run(kMonsterCard);
        game.frame();  // the icons and texts are made on the first draw, not measured
        for (auto _ : state) {
            game.frame();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
// Process CPU time: in a window the GL driver may draw on threads of its own (Mesa's llvmpipe does).
BENCHMARK(MainPage)->ArgName("target")->DenseRange(0, 2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The frames of a battle, from the swipe that starts it to its end; "perFrame" is the CPU time of
// one frame.
void Battle(benchmark::State& state) {
    const auto target = static_cast<Target>(state.range(0));
    state.SetLabel(targetName(target));
    std::int64_t frames = 0;
    try {
        for (auto _ : state) {
            state.PauseTiming();
            BenchGame game(target);
            game.run(kMonsterCard);
            game.run({"swipe MainOpenCard right"});
            game.frame();
            state.ResumeTiming();
            for (int i = 0; i < 60 * 60 && !game.battleOver(); ++i) {
                game.frame();
                ++frames;
            }
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["perFrame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Battle)->ArgName("target")->DenseRange(0, 2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
    // --offscreen-only: the benchmarks alone, with no window (for profiling them). --only idle or
    // --only battle: after the first frame, the idle states or the battle in the real window alone,
    // and nothing else.
    bool desktop = true;
    std::string only;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--offscreen-only") {
            desktop = false;
        } else if (std::string(argv[i]) == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else {
            args.push_back(argv[i]);
        }
    }
    if (!only.empty() && only != "idle" && only != "battle") {
        std::fprintf(stderr, "DesktopBench: --only takes idle or battle, not \"%s\"\n", only.c_str());
        return 2;
    }
    userThreadCount = std::getenv("LP_NUM_THREADS") != nullptr;
    // First, as the game does: before anything starts a thread.
    std::optional<sdl::EarlyVideo> video;
    if (desktop) {
        video.emplace();
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    if (desktop) {
        if (measureFirstFrame(start)) {
            if (only.empty() || only == "idle") {
                const PulseServer pulse;
                for (const SoundState& state : kSoundStates) {
                    // Muted: past the time the device stays open after the last sound.
                    const double settle =
                        state.muted ? std::chrono::duration<double>(sdl::SdlAudio::kCloseAfterSilence).count() + 2
                                    : 3;
                    measureIdle(state, settle, 10, pulse);
                }
            }
            if (only.empty() || only == "battle") {
                measureBattleInWindow(5);
            }
            if (only.empty()) {
                measurePresents(/*window=*/true, 5);
                comparePictures();
            }
        }
        std::printf("desktop: peak memory %.0f MB\n", peakMegabytes());
    }
    if (!only.empty()) {
        return 0;
    }
    measurePresents(/*window=*/false, 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("bench: peak memory of the whole run %.0f MB\n", peakMegabytes());
    return 0;
}
