#include "app/web/WebFrame.h"

#include <emscripten.h>

#include "app/KeyboardControl.h"
#include "platform/AssetFolder.h"
#include "backends/web/WebHost.h"

namespace deepdeck {

namespace {

constexpr platform::Micros kSettleMicros = 600'000;  // longer than the card flip, as on the desktop

}  // namespace

std::unique_ptr<WebFrame> WebFrame::create(Runtime& runtime, std::string& error) {
    auto window = platform::SdlWindow::open("Deepdeck", platform::kReferenceLayout, error);
    if (!window) {
        error = "web: cannot draw on the page's canvas (" + error + ")";
        return nullptr;
    }
    web::WebHost::mark("canvas");
    std::unique_ptr<WebFrame> frame(new WebFrame(runtime, std::move(window)));
    if (!frame->driver_.open(error)) {
        return nullptr;
    }
    web::WebHost::mark("scene");
    GameScene& scene = *frame->driver_.scene();
    frame->pointer_ = std::make_unique<platform::PointerRouter>(scene.scene().root());
    frame->ad_ = std::make_unique<AdOverlay>(scene.scene().layoutSize(), LanguageManager::instance->help);
    frame->adPointer_ = std::make_unique<platform::PointerRouter>(frame->ad_->scene.root());
    if (platform::LocalAdService* ads = runtime.localAds()) {
        frame->ad_->close->onPress([ads] { ads->closeEarly(); });
    }
    frame->renderer_ = std::make_unique<platform::SceneRenderer>(
        frame->window_->renderer(), runtime.assetFile(platform::assetfile::font),
        runtime.assetFile(platform::assetfile::icons), runtime.log());
    web::WebHost::mark("renderer");
    return frame;
}

WebFrame::WebFrame(Runtime& runtime, std::unique_ptr<platform::SdlWindow> window)
    : runtime_(runtime), window_(std::move(window)), driver_(runtime, ignored_) {}

bool WebFrame::idle() const {
    platform::LocalAdService* ads = runtime_.localAds();
    return runtime_.routines().count() == 0 && !pointer_->dragging() && !(ads && ads->showing()) && !adsPlanned_ &&
           runtime_.mainThread().pending() == 0 && !soundsLeft_;
}

void WebFrame::wake() {
    if (paused_) {
        paused_ = false;
        emscripten_resume_main_loop();
    }
}

std::string WebFrame::command(std::string_view line) {
    std::string answer = driver_.execute(line);
    wake();  // a command may have changed what is on screen
    return answer;
}

void WebFrame::step() {
    GameLoop& loop = driver_.loop();
    platform::LocalAdService* ads = runtime_.localAds();
    if (run_ == 0) {
        web::WebHost::mark("first-step");
    }
    loop.beginFrame();
    ++run_;
    const bool adShowing = ads && ads->showing();
    bool changed = !idle() || !drawnOnce_;
    platform::PointerRouter& target = adShowing ? *adPointer_ : *pointer_;
    KeyboardControl* keys = driver_.keys();
    for (auto event = window_->poll(0); event; event = window_->poll(0)) {
        using Type = platform::WindowEvent::Type;
        changed = true;
        // As on the desktop, every call into the game goes through the loop's guard: a fault in a
        // handler is logged and the browser's next frame still comes.
        switch (event->type) {
            case Type::redraw:
            case Type::quit:  // a tab closes without asking the game
                break;
            case Type::pointerDown:
                keys->clearFocus();
                loop.guard("a pointer press", [&] { target.pointerDown(event->position); });
                break;
            case Type::pointerMove:
                loop.guard("a pointer move", [&] { target.pointerMove(event->position); });
                break;
            case Type::pointerUp:
                loop.guard("a pointer release", [&] { target.pointerUp(event->position); });
                break;
            case Type::wheel:
                loop.guard("a wheel turn", [&] { target.wheel(event->position, event->wheel); });
                break;
            case Type::key:
                if (adShowing) {
                    if (event->key == platform::WindowEvent::Key::back) {
                        loop.guard("closing the ad", [ads] { ads->closeEarly(); });
                    }
                } else {
                    loop.guard("a key press", [&] { keys->press(event->key); });
                }
                break;
        }
    }
    if (ads) {
        adsPlanned_ = ads->pump();
    }
    loop.endFrame();
    if (changed) {
        // The frame may have written the store: one write to the browser's storage a second at most.
        saveDue_ = true;
        lastActive_ = runtime_.clock().now();
    }
    const bool settling = runtime_.clock().now() - lastActive_ < kSettleMicros;
    if (changed || settling) {
        if (!drawnOnce_) {
            web::WebHost::mark("first-draw");
        }
        renderer_->setFocus(keys->focus());
        renderer_->draw(driver_.scene()->scene(), runtime_.clock());
        if (ads && ads->showing()) {
            ad_->update(ads->secondsLeft());
            renderer_->drawOver(ad_->scene, runtime_.clock());
        }
        window_->present();
        ++drawn_;
        if (!drawnOnce_) {
            drawnOnce_ = true;
            runtime_.log().info("web: the first frame is on screen");
            web::WebHost::firstFrameShown();
            return;  // the sounds wait for the frame after the first
        }
    }
    // The sounds are made a slice a frame, after the first frame: the page shows before they are ready.
    if (soundsLeft_) {
        platform::SdlAudio* audio = runtime_.audio();
        soundsLeft_ = audio && audio->renderSlice();
    }
    if (saveDue_ && !settling) {
        saveDue_ = false;
        runtime_.store().flush();
        web::WebHost::persist(false);
    }
    if (!changed && !settling && idle() && !saveDue_) {
        paused_ = true;
        emscripten_pause_main_loop();
    }
}

}  // namespace deepdeck
