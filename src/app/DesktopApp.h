#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/AdOverlay.h"
#include "app/FramePacer.h"
#include "app/GameLoop.h"
#include "app/GameScene.h"
#include "app/KeyboardControl.h"
#include "app/replay/ReplayWatch.h"
#include "app/Runtime.h"
#include "platform/FrameClock.h"
#include "backends/sdl/SceneRenderer.h"
#include "backends/sdl/SdlWindow.h"
#include "platform/PointerRouter.h"

namespace deepdeck {

/// The game in a window, one frame per step(). step() is the only entry once the game is open: a
/// desktop main calls it in a loop, a browser from its frame callback.
///
///     auto app = DesktopApp::open(runtime);
///     if (!app) return 1;
///     while (app->step()) {}
///     return app->close();
///
/// A step sleeps on the window's events until something is due (FramePacer: input, a routine's
/// deadline, the next frame slot while a clip or an ad moves, work posted from another thread,
/// which wakes it), delivers them, runs the game's frame and draws and presents it only when the
/// picture changed. An idle game neither draws nor wakes. Every call into the game goes through the
/// loop's guard: a fault in a handler is logged and the next event still arrives.
class DesktopApp {
public:
    /// Builds the scene, opens its window and starts the scene. Null, after logging why, when the
    /// scene file cannot be set up or no window opens.
    static std::unique_ptr<DesktopApp> open(Runtime& runtime);
    /// As above, making the services as well, which the app then keeps. Null with `error` saying
    /// why when the services cannot start (the player is to be told), or with `error` empty after
    /// logging why the scene or the window failed.
    static std::unique_ptr<DesktopApp> open(const Runtime::Config& config, platform::Log& log, std::string& error);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    /// One frame. False once the player has closed the window (that frame is still run and drawn);
    /// then call close().
    bool step();
    /// What the loop has done so far: steps are wake-ups of the main thread (one frame each).
    struct Stats {
        long long steps = 0;
        long long presents = 0;
        /// Of the steps, those that waited for the next frame slot because something moved; the
        /// others waited for input or a routine's deadline.
        long long busySteps = 0;
    };
    const Stats& stats() const { return stats_; }
    /// The scene and the window, for a tool that plays the real loop from outside (the benchmarks
    /// find a control on the scene and send the window the press a player would make).
    GameScene& scene() { return *scene_; }
    const sdl::SdlWindow& window() const { return *window_; }

    /// Destroys the scene and saves every change. The program's exit status: 0, or
    /// Runtime::kExitNotSaved after telling the player which changes could not be saved.
    int close();

private:

    struct Made;
    /// The services from `make` (the ones given, or new ones the app keeps) and the scene, made on a
    /// thread of their own while the window opens.
    static std::unique_ptr<DesktopApp> open(const std::function<std::unique_ptr<Runtime>(std::string&)>& make,
                                            Runtime* given, platform::Log& log, std::string& error);
    DesktopApp(std::unique_ptr<Runtime> owned, Runtime& runtime, std::unique_ptr<GameScene> scene,
               std::unique_ptr<sdl::SdlWindow> window, sdl::SceneRenderer::IconBodies icons);
    // Stretches the scene (and the ad's cover) to the window's shape and maps the pointer to it.
    void fitToWindow();
    /// Delivers one window event; the pointer and keys go to the ad while it covers the screen.
    void deliver(const platform::WindowEvent& event, bool adShowing);
    void draw(bool overlay);
    bool adShowing() const;
    /// Whether the next frame is due at its slot, whatever the events and routines.
    bool busy() const;
    /// Waits for an event or until the wake time, to the microsecond: the event wait counts whole
    /// milliseconds, and the rest is slept out after it.
    void waitUntil(std::optional<platform::Micros> wake);
    /// Watching a kill record's replay: the game's scene steps aside until it ends.
    void startWatch(std::size_t record);
    bool stepWatch();

    std::unique_ptr<Runtime> owned_;  // first: the services outlive everything on them
    Runtime& runtime_;
    std::unique_ptr<GameScene> scene_;
    std::unique_ptr<sdl::SdlWindow> window_;
    GameLoop loop_;
    platform::PointerRouter pointer_;
    KeyboardControl keys_;
    // The local ad service's full-screen "video", drawn over the scene while it plays.
    std::unique_ptr<AdOverlay> ad_;
    platform::PointerRouter adPointer_;
    sdl::SceneRenderer renderer_;
    FramePacer pacer_;

    std::unique_ptr<ReplayWatch> watch_;
    std::optional<std::size_t> watchRequest_;
    std::string watchKey_;          // the store key of the replay being watched
    std::set<std::string> refused_; // kept replays whose check failed in this session
    std::chrono::steady_clock::time_point watchTime_;

    bool running_ = true;
    bool presented_ = false;
    bool repaint_ = false;  // a watched replay covered the game's picture: draw it without waiting
    Stats stats_;
};

}  // namespace deepdeck
