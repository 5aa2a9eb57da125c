#include "app/DesktopApp.h"

#include <memory>
#include <string>

#include "app/GameLoop.h"
#include "app/GameScene.h"
#include "app/KeyboardControl.h"
#include "platform/AssetFolder.h"
#include "platform/ButtonNode.h"
#include "platform/PointerRouter.h"
#include "platform/TextNode.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlWindow.h"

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

void pressKey(KeyboardControl& keys, platform::WindowEvent::Key key) {
    using K = platform::WindowEvent::Key;
    switch (key) {
        case K::confirm:
            keys.press(KeyboardControl::Key::confirm);
            break;
        case K::left:
            keys.press(KeyboardControl::Key::left);
            break;
        case K::right:
            keys.press(KeyboardControl::Key::right);
            break;
        case K::back:
            keys.press(KeyboardControl::Key::back);
            break;
        case K::next:
            keys.press(KeyboardControl::Key::next);
            break;
        case K::none:
            break;
    }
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
    scene->start();

    GameLoop loop(runtime);
    loop.setScene(scene.get());
    platform::PointerRouter pointer(scene->scene().root());
    KeyboardControl keys(scene->scene());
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
    bool firstShown = false;
    platform::Micros lastActive = 0;
    constexpr platform::Micros kSettleMicros = 600'000;  // longer than the card flip
    while (running) {
        loop.beginFrame();
        // With no routine waiting the game changes only on input: sleep on events instead of spinning.
        const bool adShowing = ads && ads->showing();
        const bool idle = runtime.routines().count() == 0 && !pointer.dragging() && !keys.swiping() && !adShowing &&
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
            switch (event->type) {
                case Type::redraw:
                    break;
                case Type::quit:
                    running = false;
                    break;
                case Type::pointerDown:
                    target.pointerDown(event->position);
                    break;
                case Type::pointerMove:
                    target.pointerMove(event->position);
                    break;
                case Type::pointerUp:
                    target.pointerUp(event->position);
                    break;
                case Type::key:
                    if (adShowing) {
                        if (event->key == platform::WindowEvent::Key::back) {
                            ads->closeEarly();
                        }
                    } else {
                        pressKey(keys, event->key);
                    }
                    break;
            }
        }
        keys.frame();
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
        if (!firstShown) {
            log.info("desktop: first frame on screen");  // what FirstFrameBench times the start by
            firstShown = true;
        }
    }
    loop.setScene(nullptr);
    scene.reset();
    runtime.store().flush();
    return 0;
}

}  // namespace deepdeck
