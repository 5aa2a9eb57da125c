#include "app/DesktopApp.h"

#include <cstdio>
#include <memory>
#include <string>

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

// The local ad service's full-screen "video": a dark cover with a countdown and a close button.
// It belongs to the ad service, not to the game, so it is built here rather than in the scene file.
struct AdOverlay {
    explicit AdOverlay(platform::Vec2 layout) {
        auto root = std::make_unique<platform::Node>("AdOverlay");
        root->setSize(layout);
        root->setStyle({platform::Color{8, 8, 12, 240}, std::nullopt, 0, 0, false});
        auto* title = root->add<platform::TextNode>("AdTitle");
        title->setPosition({0, 160, 0});
        title->setSize({640, 80});
        title->setFontSize(48);
        title->setText("Rewarded video");
        countdown = root->add<platform::TextNode>("AdCountdown");
        countdown->setSize({640, 160});
        countdown->setFontSize(120);
        hint = root->add<platform::TextNode>("AdHint");
        hint->setPosition({0, -120, 0});
        hint->setSize({640, 80});
        hint->setFontSize(30);
        hint->setColor({200, 200, 210, 255});
        hint->setText("Watch to the end to earn the reward");
        close = root->add<platform::ButtonNode>("AdCloseBtn");
        close->setPosition({250, 560, 0});
        close->setSize({160, 80});
        auto* label = close->add<platform::TextNode>("Text");
        label->setSize({150, 70});
        label->setFontSize(32);
        label->setText("Close");
        scene.setRoot(std::move(root));
    }
    void update(double secondsLeft) {
        countdown->setText(std::to_string(static_cast<int>(secondsLeft + 0.999)));
    }
    platform::Scene scene;
    platform::TextNode* countdown = nullptr;
    platform::TextNode* hint = nullptr;
    platform::ButtonNode* close = nullptr;
};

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
