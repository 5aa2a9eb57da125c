// What the desktop game costs the machine it runs on:
//
// - the time from the program's start to its first drawn frame, step by step as the desktop takes
//   them (the desktop set of services, which makes no sound yet; the scene, built on a thread of its
//   own while the window opens; the first draw; then the sound device), and the resident memory
//   after each step;
// - the CPU use of the real desktop loop while nothing moves (the title page, music playing; then
//   with the sound muted, once the sound device has been closed), which sleeps on events instead of
//   spinning, by thread;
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
// tools/on-display.sh). --offscreen-only leaves them out. The sound goes to SDL's dummy device unless
// SDL_AUDIODRIVER says otherwise, so a machine without a sound card measures the same work.

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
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

// CPU seconds used so far by each thread of the process, summed by thread name ("llvmpipe-3" counts
// as "llvmpipe").
std::map<std::string, double> cpuByThread() {
    std::map<std::string, double> out;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::error_code ignored;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ignored)) {
        std::ifstream in(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto open = text.find('(');
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        std::string name = text.substr(open + 1, close - open - 1);
        while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '-')) {
            name.pop_back();
        }
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double utime = 0;
        double stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {  // fields 14 and 15: user and system ticks
            if (i == 14) {
                utime = std::stod(field);
            } else if (i == 15) {
                stime = std::stod(field);
            }
        }
        out[name] += (utime + stime) / tick;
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

// Voluntary context switches of one thread so far: each is a wake-up from a blocking wait.
long long contextSwitches(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    long long total = 0;
    while (std::getline(in, line)) {
        if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:")) {
            total += std::stoll(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

// The real desktop loop on the title page: after the music has been made, nothing moves, and the
// CPU it uses is the cost of waiting (music mixing included). The loop's own count of steps gives
// its wake-ups: the watcher marks the start with one wake and ends with a quit, both left out.
// Muted (both volumes 0 in the store), nothing sounds at all: the device is paused, then closed.
void measureIdle(double settleSeconds, double idleSeconds, bool muted) {
    ScratchStore store;
    platform::Log log(false);
    std::string error;
    auto runtime = Runtime::create(desktopConfig(store), log, error);
    if (!runtime) {
        std::printf("desktop: cannot start the services: %s\n", error.c_str());
        return;
    }
    if (muted) {
        runtime->store().setFloat("BgmVolume", 0);
        runtime->store().setFloat("SoundEffectVolume", 0);
    }
    const char* page = muted ? "the title page with the sound muted" : "the title page";
    clockid_t mainClock{};
    pthread_getcpuclockid(pthread_self(), &mainClock);
    const pid_t mainTid = static_cast<pid_t>(::gettid());
    std::atomic<bool> marked{false};
    long long switches = 0;
    double processCpu = 0;
    double mainCpu = 0;
    std::map<std::string, double> threads;
    std::thread watcher([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
        const auto t0 = cpuByThread();
        marked = true;
        sdl::SdlWindow::wake();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the mark's own wake-up passes
        const long long s0 = contextSwitches(mainTid);
        // The clocks last and first, so that reading /proc, which costs more than a quiet game, is
        // left out of the figures.
        const double p0 = processCpuSeconds();
        const double m0 = threadCpuSeconds(mainClock);
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        mainCpu = threadCpuSeconds(mainClock) - m0;
        processCpu = processCpuSeconds() - p0;
        switches = contextSwitches(mainTid) - s0;
        for (const auto& [name, seconds] : cpuByThread()) {
            const auto before = t0.find(name);
            threads[name] = seconds - (before == t0.end() ? 0 : before->second);
        }
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    int status = 1;
    DesktopApp::Stats atMark;
    DesktopApp::Stats atEnd;
    if (std::unique_ptr<DesktopApp> app = DesktopApp::open(*runtime)) {
        bool noted = false;
        while (app->step()) {
            if (!noted && marked) {
                atMark = app->stats();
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
    std::printf("desktop: idle on %s for %.0f s: %.3f %% of one core for the process, %.3f %% for the "
                "main loop\n",
                page, idleSeconds, 100 * processCpu / idleSeconds, 100 * mainCpu / idleSeconds);
    if (muted) {
        const bool open = runtime->audio() && runtime->audio()->deviceOpen();
        std::printf("desktop: idle with the sound muted %.3f %% of one core (goal 0.02 %%): %s; the sound device %s\n",
                    100 * processCpu / idleSeconds, 100 * processCpu / idleSeconds <= 0.02 ? "met" : "NOT MET",
                    open ? "still open" : "closed");
    }
    std::string busiest;
    for (const auto& [name, seconds] : threads) {
        if (seconds > 0) {
            char part[96];
            std::snprintf(part, sizeof part, "%s%s %.3f %%", busiest.empty() ? "" : ", ", name.c_str(),
                          100 * seconds / idleSeconds);
            busiest += part;
        }
    }
    std::printf("desktop: idle CPU by thread (%s): %s\n", page, busiest.empty() ? "none measurable" : busiest.c_str());
    std::printf("desktop: idle on %s for %.0f s: %lld frames presented, %lld wake-ups of the main loop, %lld context "
                "switches of the main thread\n",
                page, idleSeconds, atEnd.presents - atMark.presents, std::max(0LL, atEnd.steps - atMark.steps - 1),
                switches);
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
    // --offscreen-only: the benchmarks alone, with no window (for profiling them).
    bool desktop = true;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--offscreen-only") {
            desktop = false;
        } else {
            args.push_back(argv[i]);
        }
    }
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
            measureIdle(3, 10, /*muted=*/false);
            // Past the time the device stays open after the last sound.
            measureIdle(std::chrono::duration<double>(sdl::SdlAudio::kCloseAfterSilence).count() + 2, 10,
                        /*muted=*/true);
            measurePresents(/*window=*/true, 5);
            comparePictures();
        }
        std::printf("desktop: peak memory %.0f MB\n", peakMegabytes());
    }
    measurePresents(/*window=*/false, 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("bench: peak memory of the whole run %.0f MB\n", peakMegabytes());
    return 0;
}
