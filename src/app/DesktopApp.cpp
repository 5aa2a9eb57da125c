#include "app/DesktopApp.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/LogExport.h"
#include "platform/AssetFolder.h"
#include "platform/ButtonNode.h"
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

std::unique_ptr<DesktopApp> DesktopApp::open(Runtime& runtime) {
    platform::Log& log = runtime.log();
    std::unique_ptr<GameScene> scene;
    try {
        scene = std::make_unique<GameScene>(runtime.services(), runtime.assetFile(platform::assetfile::scene));
    } catch (const SceneSetupError& e) {
        log.error(e.what());
        return nullptr;
    }
    std::string error;
    auto window = platform::SdlWindow::open("Deepdeck", scene->scene().layoutSize(), error);
    if (!window) {
        log.error(error + " (the headless mode needs no display: deepdeck --headless)");
        return nullptr;
    }
    return std::unique_ptr<DesktopApp>(new DesktopApp(runtime, std::move(scene), std::move(window)));
}

DesktopApp::DesktopApp(Runtime& runtime, std::unique_ptr<GameScene> scene,
                       std::unique_ptr<platform::SdlWindow> window)
    : runtime_(runtime),
      scene_(std::move(scene)),
      window_(std::move(window)),
      loop_(runtime),
      pointer_(scene_->scene().root()),
      keys_(*scene_),
      ad_(std::make_unique<AdOverlay>(scene_->scene().layoutSize())),
      adPointer_(ad_->scene.root()),
      renderer_(window_->renderer(), runtime.assetFile(platform::assetfile::font),
                runtime.assetFile(platform::assetfile::icons), runtime.log()),
      pacer_(window_->refreshRate()) {
    // Work another thread hands over (an ad's events) wakes the loop asleep on its events.
    runtime_.mainThread().setWaker([] { platform::SdlWindow::wake(); });
    // The window keeps its picture and redraws only what changed; DEEPDECK_FULL_REDRAW=1 redraws the
    // whole picture on every present, for telling a driver's fault from the game's.
    const char* full = std::getenv("DEEPDECK_FULL_REDRAW");
    renderer_.setRedrawChangesOnly(!full || std::string(full).empty() || std::string(full) == "0");
    renderer_.setOutputKeepsPicture(window_->keepsPicture());
    loop_.guard("the scene's start", [this] { scene_->start(); });
    loop_.setScene(scene_.get());
    connectLogExport(runtime_);
    if (platform::LocalAdService* ads = runtime_.localAds()) {
        ad_->close->onPress([ads] { ads->closeEarly(); });
    }
}

DesktopApp::~DesktopApp() {
    runtime_.mainThread().setWaker(nullptr);
    // The scene goes before the window it was drawn in, as close() does it.
    loop_.setScene(nullptr);
    scene_.reset();
}

bool DesktopApp::adShowing() const {
    const platform::LocalAdService* ads = runtime_.localAds();
    return ads && ads->showing();
}

bool DesktopApp::busy() const {
    // A playing ad counts down; posted work runs at the next frame; a clip moves every frame. The
    // routines are waited for by their deadlines, input by the event wait.
    return !presented_ || adShowing() || runtime_.mainThread().pending() > 0 || scene_->scene().animating();
}

bool DesktopApp::step() {
    platform::FrameClock& clock = runtime_.clock();
    window_->wait(
        FramePacer::waitMillis(pacer_.nextWake(busy(), runtime_.routines().nextDeadline()), clock.current()));
    ++stats_.steps;
    loop_.beginFrame();
    pacer_.frameBegan(clock.now());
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

void DesktopApp::deliver(const platform::WindowEvent& event, bool adShowing) {
    using Type = platform::WindowEvent::Type;
    // While the ad covers the screen, the pointer and keys reach only its close button.
    platform::PointerRouter& target = adShowing ? adPointer_ : pointer_;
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
                    platform::LocalAdService* ads = runtime_.localAds();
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
    if (!presented_) {
        presented_ = true;
        // The readiness signal a driving process waits for (the window test, FirstFrameBench):
        // input lands now.
        runtime_.log().info("desktop: the first frame is on screen (window " +
                            std::to_string(window_->nativeId()) + ")");
    }
}

int DesktopApp::close() {
    loop_.setScene(nullptr);
    scene_.reset();
    if (const auto message = runtime_.saveAtExit()) {
        platform::SdlWindow::showError("Deepdeck", *message);
        return Runtime::kExitNotSaved;
    }
    return 0;
}

}  // namespace deepdeck
