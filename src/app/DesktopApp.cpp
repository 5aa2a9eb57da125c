#include "app/DesktopApp.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/AdOverlay.h"
#include "app/GameLoop.h"
#include "app/GameScene.h"
#include "app/KeyboardControl.h"
#include "backends/sdl/SceneRenderer.h"
#include "backends/sdl/SdlWindow.h"
#include "platform/AssetFolder.h"
#include "platform/ButtonNode.h"
#include "platform/PointerRouter.h"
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

int runDesktop(Runtime& runtime) {
    platform::Log& log = runtime.log();
    std::unique_ptr<GameScene> scene;
    try {
        scene = std::make_unique<GameScene>(runtime.services(), runtime.assetFile(platform::assetfile::scene));
    } catch (const SceneSetupError& e) {
        log.error(e.what());
        return 1;
    }
    std::string error;
    auto window = platform::SdlWindow::open("Deepdeck", scene->scene().layoutSize(), error);
    if (!window) {
        log.error(error + " (the headless mode needs no display: deepdeck --headless)");
        return 1;
    }
    GameLoop loop(runtime);
    loop.guard("the scene's start", [&scene] { scene->start(); });
    loop.setScene(scene.get());
    platform::PointerRouter pointer(scene->scene().root());
    KeyboardControl keys(*scene);
    AdOverlay ad(scene->scene().layoutSize());
    platform::PointerRouter adPointer(ad.scene.root());
    platform::LocalAdService* ads = runtime.localAds();
    if (ads) {
        ad.close->onPress([ads] { ads->closeEarly(); });
    }
    platform::SceneRenderer renderer(window->renderer(), runtime.assetFile(platform::assetfile::font),
                                     runtime.assetFile(platform::assetfile::icons), log);

    bool running = true;
    bool firstFrame = true;
    bool presented = false;
    platform::Micros lastActive = 0;
    constexpr platform::Micros kSettleMicros = 600'000;  // longer than the card flip
    while (running) {
        loop.beginFrame();
        // With no routine waiting the game changes only on input: sleep on events instead of spinning.
        const bool adShowing = ads && ads->showing();
        // A keyboard swipe is a routine too.
        const bool idle = runtime.routines().count() == 0 && !pointer.dragging() && !adShowing &&
                          runtime.mainThread().pending() == 0;
        // Animations the renderer plays by itself (the card flip) run for a moment after the last
        // change; after that an idle frame with no event changes nothing on screen and is not drawn.
        const bool settling = runtime.clock().now() - lastActive < kSettleMicros;
        const int waitMs = idle && !settling ? 100 : 0;
        bool changed = !idle || firstFrame;
        firstFrame = false;
        // While the ad covers the screen, the pointer and keys reach only its close button.
        platform::PointerRouter& target = adShowing ? adPointer : pointer;
        for (auto event = window->poll(waitMs); event && running; event = window->poll(0)) {
            using Type = platform::WindowEvent::Type;
            changed = true;
            // Every call into the game goes through the loop's guard: a fault in a handler is logged
            // and the next event still arrives.
            switch (event->type) {
                case Type::redraw:
                    break;
                case Type::quit:
                    running = false;
                    break;
                case Type::pointerDown:
                    // A click takes over from the keys: the focus highlight goes.
                    keys.clearFocus();
                    loop.guard("a pointer press",
                               [&] { logPress(log, event->position, target.pointerDown(event->position)); });
                    break;
                case Type::pointerMove:
                    loop.guard("a pointer move", [&] { target.pointerMove(event->position); });
                    break;
                case Type::pointerUp:
                    loop.guard("a pointer release", [&] { target.pointerUp(event->position); });
                    break;
                case Type::key:
                    if (adShowing) {
                        if (event->key == platform::WindowEvent::Key::back) {
                            loop.guard("closing the ad", [ads] { ads->closeEarly(); });
                        }
                    } else {
                        loop.guard("a key press", [&] { keys.press(event->key); });
                    }
                    break;
            }
        }
        loop.endFrame();
        if (changed) {
            lastActive = runtime.clock().now();
        } else if (!settling) {
            continue;
        }
        renderer.setFocus(keys.focus());
        renderer.draw(scene->scene(), runtime.clock());
        if (adShowing) {
            ad.update(ads->secondsLeft());
            renderer.drawOver(ad.scene, runtime.clock());
        }
        window->present();
        if (!presented) {
            presented = true;
            // The readiness signal a driving process waits for (the window test, FirstFrameBench):
            // input lands now.
            log.info("desktop: the first frame is on screen");
        }
    }
    loop.setScene(nullptr);
    scene.reset();
    if (const auto message = runtime.saveAtExit()) {
        platform::SdlWindow::showError("Deepdeck", *message);
        return Runtime::kExitNotSaved;
    }
    return 0;
}

}  // namespace deepdeck
