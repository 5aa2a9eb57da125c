#include "app/DesktopApp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "app/HapticFeedback.h"
#include "app/LogExport.h"
#include "app/replay/RulesFingerprint.h"
#include "platform/AssetFolder.h"
#include "platform/ButtonNode.h"
#include "app/replay/Replay.h"
#include "app/replay/ReplayKeys.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "ui/hud/RecordListBtn.h"
#include "platform/TextNode.h"

namespace deepdeck {

namespace {

// One line per press (never per move): what the pointer reached, for a player's report of a click
// that did nothing and for the window test, which waits on it.
void logPress(platform::Log& log, platform::Vec2 at, const platform::Node* reached) {
    char where[48];
    std::snprintf(where, sizeof where, "%.0f,%.0f", at.x, at.y);
    log.info(std::string("desktop: press at ") + where + " on " + (reached ? reached->path() : std::string("nothing")));
}

}  // namespace

struct DesktopApp::Made {
    std::unique_ptr<Runtime> owned;
    Runtime* runtime = nullptr;
    std::unique_ptr<GameScene> scene;
    sdl::SceneRenderer::IconBodies icons;
    std::string error;  // why the services did not start
};

std::unique_ptr<DesktopApp> DesktopApp::open(Runtime& runtime) {
    std::string error;  // the services exist: what fails now is logged
    return open(nullptr, &runtime, runtime.log(), error);
}

std::unique_ptr<DesktopApp> DesktopApp::open(const Runtime::Config& config, platform::Log& log, std::string& error) {
    return open([&config, &log](std::string& why) { return Runtime::create(config, log, why); }, nullptr, log, error);
}

std::unique_ptr<DesktopApp> DesktopApp::open(const std::function<std::unique_ptr<Runtime>(std::string&)>& make,
                                             Runtime* given, platform::Log& log, std::string& error) {
    // The services, the icon set and the scene are made on a thread of their own while the window
    // opens: the window takes most of the start, mostly waiting on the display and the graphics
    // driver, and neither needs the other until the first frame. Nothing else touches the services
    // meanwhile. The replay notes where the session starts before the scene is built.
    std::future<Made> making = std::async(std::launch::async, [&make, given] {
        Made made;
        if (given) {
            made.runtime = given;
        } else {
            made.owned = make(made.error);
            made.runtime = made.owned.get();
        }
        if (!made.runtime) {
            return made;
        }
        made.runtime->openingScene();
        made.icons = sdl::SceneRenderer::readIcons(made.runtime->assetFile(platform::assetfile::icons),
                                                        made.runtime->log());
        made.scene = std::make_unique<GameScene>(made.runtime->services(),
                                                 made.runtime->assetFile(platform::assetfile::scene));
        return made;
    });
    std::string windowError;
    // At the reference size until the scene says its own.
    auto window = sdl::SdlWindow::open("Deepdeck", platform::kReferenceLayout, windowError);
    Made made;
    try {
        made = making.get();
    } catch (const SceneSetupError& e) {
        log.error(e.what());
        return nullptr;
    }
    if (!made.runtime) {
        error = made.error;
        return nullptr;
    }
    made.runtime->sceneOpened();
    if (!window) {
        log.error(windowError + " (the headless mode needs no display: deepdeck --headless)");
        return nullptr;
    }
    window->setLayout(made.scene->scene().layoutSize());
    Runtime& runtime = *made.runtime;
    return std::unique_ptr<DesktopApp>(new DesktopApp(std::move(made.owned), runtime, std::move(made.scene),
                                                      std::move(window), std::move(made.icons)));
}

DesktopApp::DesktopApp(std::unique_ptr<Runtime> owned, Runtime& runtime, std::unique_ptr<GameScene> scene,
                       std::unique_ptr<sdl::SdlWindow> window, sdl::SceneRenderer::IconBodies icons)
    : owned_(std::move(owned)),
      runtime_(runtime),
      scene_(std::move(scene)),
      window_(std::move(window)),
      loop_(runtime),
      pointer_(scene_->scene().root()),
      keys_(scene_->scene(), scene_->services().routines, [scene = scene_.get()] { return scene->swipeInFlight(); }),
      ad_(std::make_unique<AdOverlay>(scene_->scene().layoutSize(), LanguageManager::instance->help)),
      adPointer_(ad_->scene.root()),
      renderer_(window_->renderer(), runtime.assetFile(platform::assetfile::font), std::move(icons), runtime.log()),
      pacer_(window_->refreshRate()) {
    // Work another thread hands over (an ad's events) wakes the loop asleep on its events.
    runtime_.mainThread().setWaker([] { sdl::SdlWindow::wake(); });
    // The window keeps its picture and redraws only what changed; DEEPDECK_FULL_REDRAW=1 redraws the
    // whole picture on every present, for telling a driver's fault from the game's.
    const char* full = std::getenv("DEEPDECK_FULL_REDRAW");
    renderer_.setRedrawChangesOnly(!full || std::string(full).empty() || std::string(full) == "0");
    renderer_.setOutputKeepsPicture(window_->keepsPicture());
    loop_.guard("the scene's start", [this] { scene_->start(); });
    loop_.setScene(scene_.get());
    connectLogExport(runtime_);
    connectHaptics(runtime_, *scene_);
    if (localads::LocalAdService* ads = runtime_.localAds()) {
        ad_->close->onPress([ads] { ads->closeEarly(); });
    }
    if (RecordListBtn* records = scene_->recordList()) {
        std::string error;
        ReplayRecorder::offerKept(*records, runtime_.store(), rulesFingerprintOf(runtime_.config().assetsDir, error),
                                  [this](const std::string& key) { return refused_.count(key) > 0; });
        // Started at the next step, out of the press's own delivery.
        records->watchRequested.add([this](std::size_t i) { watchRequest_ = i; });
    }
}

void DesktopApp::startWatch(std::size_t record) {
    const std::vector<Record>& records = platform::instanceOf<Player>().recordList;
    const auto text = ReplayRecorder::keptReplay(runtime_.store(), records, record);
    if (!text) {
        return;
    }
    const std::string folder = std::filesystem::path(runtime_.storeLocation()).parent_path().string();
    const std::string file =
        (std::filesystem::path(folder) / replayFileName(records[record].killCount, records[record].recordDate)).string();
    const int kills = records[record].killCount;
    watchKey_ = ReplayRecorder::keptKey(records, record);
    scene_->suspend();
    try {
        ReplayWatch::Options options;
        options.language = runtime_.config().language;
        watch_ = std::make_unique<ReplayWatch>(*text, runtime_.config().assetsDir, file, std::move(options));
    } catch (...) {
        scene_->resume();  // the game goes on as if Watch had not been pressed
        throw;
    }
    watchTime_ = std::chrono::steady_clock::now();
    runtime_.log().info("replay: watching the run of the record with " + std::to_string(kills) + " kills");
}

bool DesktopApp::stepWatch() {
    // The replay moves every frame: one at each of the display's slots.
    platform::FrameClock& clock = runtime_.clock();
    waitUntil(pacer_.nextWake(true, std::nullopt));
    pacer_.frameBegan(clock.current());
    // The replay shows on the shape it was recorded on, fitted to the window's.
    const platform::Vec2 out = window_->outputSize();
    window_->setStretch(watch_->shownStretch(platform::Scene::stretchFor(platform::kReferenceLayout, out.x, out.y)));
    for (auto event = window_->poll(0); event; event = window_->poll(0)) {
        loop_.guard("the replay's input", [&] { watch_->deliver(*event); });
        if (event->type == platform::WindowEvent::Type::quit) {
            running_ = false;
        }
    }
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - watchTime_).count();
    watchTime_ = now;
    const bool checking = watch_->checking();
    loop_.guard("the replay", [&] { watch_->update(elapsed); });
    if (checking && watch_->player()) {
        runtime_.log().info("replay: checked; the run plays (" + std::to_string(watch_->player()->frameCount()) +
                            " frames)");
    }
    if (watch_->finished()) {
        if (!watch_->failure().empty()) {
            runtime_.log().info("replay: not played: " + watch_->failure());
            // The row says so from the next opening of the box on, instead of a Watch that fails again.
            refused_.insert(watchKey_);
        }
        // Back to the game as it was: the replay's scene goes first, then the game's comes back.
        watch_.reset();
        scene_->resume();
        // The game's picture again, at once: the next frame must not sleep on the events first, or
        // the replay's last picture stays until the player moves the mouse.
        pacer_.invalidate();
        repaint_ = true;
        runtime_.log().info("replay: back to the game");
        return running_;
    }
    watch_->draw(renderer_);
    window_->present();
    ++stats_.presents;
    return running_;
}

DesktopApp::~DesktopApp() {
    if (watch_) {
        watch_.reset();
        scene_->resume();
    }
    runtime_.mainThread().setWaker(nullptr);
    // The scene goes before the window it was drawn in, as close() does it.
    loop_.setScene(nullptr);
    scene_.reset();
}

bool DesktopApp::adShowing() const {
    const localads::LocalAdService* ads = runtime_.localAds();
    return ads && ads->showing();
}

bool DesktopApp::busy() const {
    // A playing ad counts down; posted work runs at the next frame; a clip moves every frame; a
    // change the routines made after the frame's step is answered by the next step. The routines
    // are waited for by their deadlines, input by the event wait.
    return !presented_ || repaint_ || adShowing() || runtime_.mainThread().pending() > 0 ||
           scene_->scene().animating() || loop_.changedAfterStep();
}

void DesktopApp::waitUntil(std::optional<platform::Micros> wake) {
    const platform::FrameClock& clock = runtime_.clock();
    if (window_->wait(FramePacer::waitMillis(wake, clock.current()))) {
        return;  // an event: the frame begins now
    }
    if (const platform::Micros rest = FramePacer::restMicros(wake, clock.current()); rest > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(rest));
    }
}

bool DesktopApp::step() {
    if (watchRequest_ && !watch_) {
        const std::size_t record = *std::exchange(watchRequest_, std::nullopt);
        loop_.guard("starting a replay", [&] { startWatch(record); });
    }
    if (watch_) {
        return stepWatch();
    }
    platform::FrameClock& clock = runtime_.clock();
    const bool moving = busy();
    waitUntil(pacer_.nextWake(moving, runtime_.routines().nextDeadline()));
    ++stats_.steps;
    stats_.busySteps += moving ? 1 : 0;
    loop_.beginFrame();
    pacer_.frameBegan(clock.now());
    fitToWindow();
    const bool adBefore = adShowing();
    for (auto event = window_->poll(0); event && running_; event = window_->poll(0)) {
        deliver(*event, adBefore);
    }
    loop_.endFrame();
    const bool overlay = adShowing();
    if (overlay) {
        ad_->update(runtime_.localAds()->secondsLeft());
    }
    const PictureKey key{scene_->scene().revision(), overlay, overlay ? ad_->scene.revision() : 0, keys_.focus()};
    if (pacer_.needsDraw(key)) {
        draw(overlay);
        pacer_.presented(key);
    }
    return running_;
}

void DesktopApp::fitToWindow() {
    // A window taller than the layout shows more of the background, the header at its top and
    // the menu bar at its bottom; its pointer follows.
    platform::Scene& scene = scene_->scene();
    stretchToScreen(scene, window_->outputSize(), runtime_.recorder());
    window_->setStretch(scene.stretch());
    ad_->scene.setStretch(scene.stretch());
}

void DesktopApp::deliver(const platform::WindowEvent& event, bool adShowing) {
    using Type = platform::WindowEvent::Type;
    // While the ad covers the screen, the pointer and keys reach only its close button.
    platform::PointerRouter& target = adShowing ? adPointer_ : pointer_;
    if (!adShowing) {
        recordWindowInput(runtime_.recorder(), event);  // the ad's own input is not the game's
    }
    switch (event.type) {
        case Type::redraw:
            // Drawn whole: the window may have lost its picture, or the device the kept one.
            pacer_.invalidate();
            renderer_.invalidate();
            break;
        case Type::quit:
            running_ = false;
            break;
        case Type::pointerDown:
            // A click takes over from the keys: the focus highlight goes.
            keys_.clearFocus();
            loop_.guard("a pointer press", [&] {
                logPress(runtime_.log(), event.position, target.pointerDown(event.position));
            });
            break;
        case Type::pointerMove:
            loop_.guard("a pointer move", [&] { target.pointerMove(event.position); });
            break;
        case Type::pointerUp:
            loop_.guard("a pointer release", [&] { target.pointerUp(event.position); });
            break;
        case Type::wheel:
            loop_.guard("a wheel turn", [&] { target.wheel(event.position, event.wheel); });
            break;
        case Type::key:
            if (adShowing) {
                if (event.key == platform::WindowEvent::Key::back) {
                    localads::LocalAdService* ads = runtime_.localAds();
                    loop_.guard("closing the ad", [ads] { ads->closeEarly(); });
                }
            } else {
                loop_.guard("a key press", [&] { keys_.press(event.key); });
            }
            break;
    }
}

void DesktopApp::draw(bool overlay) {
    renderer_.setFocus(keys_.focus());
    renderer_.draw(scene_->scene(), runtime_.clock());
    if (overlay) {
        renderer_.drawOver(ad_->scene, runtime_.clock());
    }
    window_->present(renderer_.lastRedrawn().boxes);
    ++stats_.presents;
    repaint_ = false;
    if (!presented_) {
        presented_ = true;
        // The readiness signal a driving process waits for (the window test, FirstFrameBench):
        // input lands now.
        runtime_.log().info("desktop: the first frame is on screen (window " +
                            std::to_string(window_->nativeId()) + ")");
        // Only now: opening a device (or failing to) takes tens of milliseconds the window need not wait for.
        if (sdl::SdlAudio* audio = runtime_.audio()) {
            audio->start();
        }
    }
}

int DesktopApp::close() {
    if (watch_) {
        watch_.reset();
        scene_->resume();
    }
    loop_.setScene(nullptr);
    scene_.reset();
    if (const auto message = runtime_.saveAtExit()) {
        sdl::SdlWindow::showError("Deepdeck", *message);
        return Runtime::kExitNotSaved;
    }
    return 0;
}

}  // namespace deepdeck
