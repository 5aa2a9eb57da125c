#include "app/web/WebFrame.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "app/KeyboardControl.h"
#include "app/replay/Replay.h"
#include "app/replay/ReplayKeys.h"
#include "app/replay/ReplayRecorder.h"
#include "app/replay/RulesFingerprint.h"
#include "backends/web/WebHost.h"
#include "game/state/Player.h"
#include "platform/AssetFolder.h"
#include "platform/Instance.h"
#include "platform/TextNode.h"
#include "ui/hud/RecordListBtn.h"

namespace deepdeck {

namespace {

constexpr platform::Micros kSettleMicros = 600'000;  // longer than the card flip, as on the desktop
// A step of the sound's set-up (opening the audio context, preparing a piece) takes 10 to 45 ms on a
// slow machine: it waits for an idle stretch that long (the browser offers up to 50 ms when no frame
// is due), or for the browser to have been busy for a second.
constexpr double kIdleStepMillis = 40;
constexpr int kIdleWaitMillis = 1000;

double pageSeconds() { return emscripten_get_now() / 1000; }

// A name the page may put on a download: the player's own file's, without what a path could make of it.
std::string shownName(std::string name) {
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < ' ' || c == 127) {
            c = '_';
        }
    }
    if (name.size() > 120) {
        name.resize(120);
    }
    return name.empty() ? "replay.ddr" : name;
}

}  // namespace

std::unique_ptr<WebFrame> WebFrame::create(Runtime& runtime, std::string& error) {
    auto window = sdl::SdlWindow::open("Deepdeck", platform::kReferenceLayout, error);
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
    if (localads::LocalAdService* ads = runtime.localAds()) {
        frame->ad_->close->onPress([ads] { ads->closeEarly(); });
    }
    frame->renderer_ = std::make_unique<sdl::SceneRenderer>(
        frame->window_->renderer(), runtime.assetFile(platform::assetfile::font),
        runtime.assetFile(platform::assetfile::icons), runtime.log());
    web::WebHost::mark("renderer");
    frame->bindScene();
    return frame;
}

void WebFrame::bindScene() {
    GameScene* scene = driver_.scene();
    boundScene_ = scene;
    if (!scene) {
        return;
    }
    RecordListBtn* records = scene->recordList();
    if (records) {
        std::string error;
        ReplayRecorder::offerKept(*records, runtime_.store(), rulesFingerprintOf(runtime_.config().assetsDir, error),
                                  [this](const std::string& key) { return refused_.count(key) > 0; });
        // Started at the next frame, out of the press's own delivery.
        records->watchRequested.add([this](std::size_t i) { watchRequest_ = i; });
    }
    if (auto* open = scene->scene().findAs<platform::ButtonNode>("RecordGridBox/OpenReplayBtn")) {
        open->setShown(true);
        open->onPress([] { web::WebHost::pickReplayFile(); });
    }
}

void WebFrame::openReplay(std::string name, std::string bytes, double size) {
    if (stopped_) {
        return;
    }
    openRequest_ = OpenedFile{shownName(std::move(name)), std::move(bytes), size};
    wake();
}

void WebFrame::startWatch(std::size_t record) {
    const std::vector<Record>& records = platform::instanceOf<Player>().recordList;
    const auto text = ReplayRecorder::keptReplay(runtime_.store(), records, record);
    if (!text) {
        return;
    }
    const std::string name = replayFileName(records[record].killCount, records[record].recordDate);
    const platform::Language language = runtime_.config().language;
    ReplayWatch::Options options;
    options.language = language;
    options.exporter = [name, language](const std::string& replay) {
        web::WebHost::offerFile(name, replay);
        return ReplayWatch::exportedText(language, name);
    };
    watchKey_ = ReplayRecorder::keptKey(records, record);
    watchStillDrawn_ = false;
    const int kills = records[record].killCount;
    driver_.scene()->suspend();
    try {
        watch_ = std::make_unique<ReplayWatch>(*text, runtime_.config().assetsDir, std::string(), std::move(options));
    } catch (...) {
        driver_.scene()->resume();  // the game goes on as if Watch had not been pressed
        throw;
    }
    watchTime_ = pageSeconds();
    runtime_.log().info("replay: watching the run of the record with " + std::to_string(kills) + " kills");
}

void WebFrame::startFileWatch() {
    OpenedFile file = std::move(*openRequest_);
    openRequest_.reset();
    ReplayWatch::Options options;
    options.language = runtime_.config().language;
    options.askAtEnd = true;  // a file watched by itself: its end stays until Close
    watchKey_.clear();
    watchStillDrawn_ = false;
    driver_.scene()->suspend();
    try {
        if (file.size > static_cast<double>(kMaxReplayFileBytes) || file.bytes.size() > kMaxReplayFileBytes) {
            watch_ = std::make_unique<ReplayWatch>(std::string(), runtime_.config().assetsDir, std::string(), options);
            watch_->refuse(file.name + " is " + std::to_string(static_cast<long long>(file.size)) +
                           " bytes, more than a replay holds (" + std::to_string(kMaxReplayFileBytes >> 20) +
                           " MB): it is not a Deepdeck replay");
        } else {
            watch_ = std::make_unique<ReplayWatch>(file.bytes, runtime_.config().assetsDir, std::string(), options);
        }
    } catch (...) {
        driver_.scene()->resume();
        throw;
    }
    watchTime_ = pageSeconds();
    runtime_.log().info("replay: watching the file " + file.name);
    if (!watch_->failure().empty()) {
        runtime_.log().info("replay: not played: " + watch_->failure());
    }
}

void WebFrame::stepWatch() {
    GameLoop& loop = driver_.loop();
    bool input = false;
    // The replay shows on the shape it was recorded on, fitted to the page's.
    const platform::Vec2 out = window_->outputSize();
    window_->setStretch(watch_->shownStretch(platform::Scene::stretchFor(platform::kReferenceLayout, out.x, out.y)));
    for (auto event = window_->poll(0); event; event = window_->poll(0)) {
        input = true;
        loop.guard("the replay's input", [&] { watch_->deliver(*event); });
    }
    const double now = pageSeconds();
    const double elapsed = now - watchTime_;
    watchTime_ = now;
    const bool checking = watch_->checking();
    loop.guard("the replay", [&] { watch_->update(elapsed); });
    if (checking && watch_->player()) {
        runtime_.log().info("replay: checked; the run plays (" + std::to_string(watch_->player()->frameCount()) +
                            " frames)");
    }
    ReplayPlayer* player = watch_->player();
    if (player && player->ended() && lastEnd_.empty()) {
        lastEnd_ = player->dump().dump();
    } else if (player && !player->ended() && player->framesPlayed() == 0) {
        lastEnd_.clear();  // watched again from its start
    }
    if (watch_->finished()) {
        lastOutcome_ = watch_->outcome();
        if (!watch_->failure().empty() && !watchKey_.empty()) {
            // The row says so from the next opening of the box on, instead of a Watch that fails again.
            refused_.insert(watchKey_);
        }
        runtime_.log().info(lastOutcome_);
        // Back to the game as it was: the replay's scene goes first, then the game's comes back.
        watch_.reset();
        driver_.scene()->resume();
        repaint_ = true;
        runtime_.log().info("replay: back to the game");
        return;
    }
    // The end shown with Close and Watch again, or a refusal, changes only on input: drawn once, then
    // the loop sleeps as an idle game does, until the page's listeners wake it.
    const bool still = watch_->atEnd() || !watch_->failure().empty();
    if (still && !input && watchStillDrawn_) {
        paused_ = true;
        emscripten_pause_main_loop();
        return;
    }
    watchStillDrawn_ = still;
    watch_->draw(*renderer_);
    window_->present();
    ++drawn_;
}

std::string WebFrame::watchState() {
    nlohmann::json state;
    state["watching"] = watch_ != nullptr;
    state["end"] = lastEnd_.empty() ? nlohmann::json() : nlohmann::json::parse(lastEnd_);
    state["outcome"] = lastOutcome_;
    // The records box's replay controls, in layout units (the page checks they fit a finger).
    nlohmann::json controls = nlohmann::json::object();
    if (GameScene* scene = driver_.scene()) {
        for (const char* path : {"RecordGridBox/OpenReplayBtn", "RecordGridBox/RecordGrid/1/WatchBtn"}) {
            if (const platform::Node* node = scene->scene().find(path)) {
                controls[path] = {node->size().x, node->size().y};
            }
        }
    }
    state["controls"] = controls;
    if (watch_) {
        const ReplayPlayer* player = watch_->player();
        state["checking"] = watch_->checking();
        state["atEnd"] = watch_->atEnd();
        state["ended"] = player && player->ended();
        state["failure"] = watch_->failure();
        state["speed"] = watch_->speed();
        state["played"] = player ? player->framesPlayed() : 0;
        state["frames"] = player ? player->frameCount() : 0;
        const auto* status = dynamic_cast<const platform::TextNode*>(watch_->bar().find("Status"));
        state["status"] = status ? status->text() : "";
        nlohmann::json buttons = nlohmann::json::object();
        for (const char* name : {"SpeedBtn", "AgainBtn", "ExportBtn", "BackBtn"}) {
            const platform::Node* button = watch_->bar().find(std::string("Band/") + name);
            const auto* text = dynamic_cast<const platform::TextNode*>(watch_->bar().find(std::string("Band/") + name + "/Text"));
            if (button) {
                const platform::Vec2 at = button->screenPosition();
                buttons[name] = {{"shown", button->shown()},
                                 {"screen", {at.x, at.y}},
                                 {"size", {button->size().x, button->size().y}},
                                 {"text", text ? text->text() : ""}};
            }
        }
        state["buttons"] = buttons;
    }
    return state.dump();
}

WebFrame::WebFrame(Runtime& runtime, std::unique_ptr<sdl::SdlWindow> window)
    : runtime_(runtime), window_(std::move(window)), driver_(runtime, ignored_) {}

bool WebFrame::idle() const {
    localads::LocalAdService* ads = runtime_.localAds();
    return runtime_.routines().count() == 0 && !pointer_->dragging() && !(ads && ads->showing()) && !adsPlanned_ &&
           runtime_.mainThread().pending() == 0;
}

void WebFrame::idleWork(double milliseconds, bool timedOut) {
    if (stopped_) {
        return;  // another tab plays: no sound opens here (resume() asks again)
    }
    sdl::SdlAudio* audio = runtime_.audio();
    if (!soundsLeft_ || !audio) {
        soundsLeft_ = false;
        return;
    }
    if (milliseconds >= kIdleStepMillis || timedOut) {
        // The first call opens the device; each later one prepares a piece.
        driver_.loop().guard("preparing the sound", [&] { soundsLeft_ = audio->renderSlice(); });
    }
    if (soundsLeft_) {
        web::WebHost::askForIdleTime(kIdleWaitMillis);
    }
}

void WebFrame::back() {
    ++backs_;
    wake();
}

void WebFrame::stop() {
    stopped_ = true;
    if (!paused_) {
        paused_ = true;
        emscripten_pause_main_loop();
    }
}

void WebFrame::resume() {
    stopped_ = false;
    repaint_ = true;
    if (soundsLeft_) {
        web::WebHost::askForIdleTime(kIdleWaitMillis);
    }
    wake();
}

void WebFrame::wake() {
    if (paused_ && !stopped_) {
        paused_ = false;
        emscripten_resume_main_loop();
    }
}

std::string WebFrame::command(std::string_view line) {
    // The page's own word on a watch: the driver knows nothing of it.
    if (stopped_) {
        return "error: the game is playing in another tab";
    }
    if (line == "watch") {
        return watchState();
    }
    std::string answer = driver_.execute(line);
    wake();  // a command may have changed what is on screen
    return answer;
}

void WebFrame::step() {
    if (stopped_) {
        paused_ = true;
        emscripten_pause_main_loop();
        return;
    }
    GameLoop& loop = driver_.loop();
    localads::LocalAdService* ads = runtime_.localAds();
    if (run_ == 0) {
        web::WebHost::mark("first-step");
    }
    if (driver_.scene() != boundScene_) {
        bindScene();  // the driver's restart made the scene again
        drawnKey_.reset();
    }
    if (openRequest_ && drawnOnce_) {
        if (watch_) {  // a file opened during a watch takes its place
            watch_.reset();
            driver_.scene()->resume();
        }
        loop.guard("opening a replay file", [&] { startFileWatch(); });
    } else if (watchRequest_ && !watch_) {
        const std::size_t record = *std::exchange(watchRequest_, std::nullopt);
        loop.guard("starting a replay", [&] { startWatch(record); });
    }
    if (watch_) {
        if (std::exchange(backs_, 0) > 0) {
            toldOpen_.reset();  // Back is not the watch's: the page keeps its entry again afterwards
        }
        ++run_;
        stepWatch();
        return;
    }
    loop.beginFrame();
    ++run_;
    const bool adShowing = ads && ads->showing();
    bool changed = !idle() || !drawnOnce_;
    if (std::exchange(repaint_, false)) {
        changed = true;
        drawnKey_.reset();  // a watch covered the game's picture
    }
    // A tall phone shows more of the background, the header at the top of its safe area and the
    // menu bar at the bottom; the canvas changes shape when the browser's bars come and go.
    platform::Scene& shown = driver_.scene()->scene();
    changed = stretchToScreen(shown, window_->outputSize(), runtime_.recorder()) || changed;
    window_->setStretch(shown.stretch());
    ad_->scene.setStretch(shown.stretch());
    platform::PointerRouter& target = adShowing ? *adPointer_ : *pointer_;
    KeyboardControl* keys = driver_.keys();
    // The page's Back, as a key among the frame's input: recorded, and delivered in its turn.
    std::vector<platform::WindowEvent> backs;
    for (; backs_ > 0; --backs_) {
        platform::WindowEvent event;
        event.type = platform::WindowEvent::Type::key;
        event.key = platform::WindowEvent::Key::close;
        backs.push_back(event);
        toldOpen_.reset();  // the page took its entry: say again what is open, even if nothing closed
    }
    std::size_t nextBack = 0;
    const auto nextEvent = [&]() -> std::optional<platform::WindowEvent> {
        if (nextBack < backs.size()) {
            return backs[nextBack++];
        }
        return window_->poll(0);
    };
    for (auto event = nextEvent(); event; event = nextEvent()) {
        using Type = platform::WindowEvent::Type;
        changed = true;
        if (!adShowing) {
            recordWindowInput(runtime_.recorder(), *event);  // the ad's own input is not the game's
        }
        // As on the desktop, every call into the game goes through the loop's guard: a fault in a
        // handler is logged and the browser's next frame still comes.
        switch (event->type) {
            case Type::redraw:
                drawnKey_.reset();  // the canvas may have lost its picture (resized, shown again)
                break;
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
    // The page keeps a history entry while something is open, so that Back closes it.
    if (const std::string open(keys->closable()); open != toldOpen_) {
        toldOpen_ = open;
        web::WebHost::openChanged(open);
    }
    if (changed) {
        // The frame may have written the store: one write to the browser's storage a second at most.
        saveDue_ = true;
        lastActive_ = runtime_.clock().now();
    }
    const bool settling = runtime_.clock().now() - lastActive_ < kSettleMicros;
    const bool overlay = ads && ads->showing();
    if (overlay) {
        ad_->update(ads->secondsLeft());
    }
    const PictureKey key{driver_.scene()->scene().revision(), overlay, overlay ? ad_->scene.revision() : 0,
                         keys->focus()};
    if ((changed || settling) && key != drawnKey_) {
        if (!drawnOnce_) {
            web::WebHost::mark("first-draw");
        }
        renderer_->setFocus(keys->focus());
        renderer_->draw(driver_.scene()->scene(), runtime_.clock());
        if (overlay) {
            renderer_->drawOver(ad_->scene, runtime_.clock());
        }
        window_->present();
        drawnKey_ = key;
        ++drawn_;
        if (!drawnOnce_) {
            drawnOnce_ = true;
            runtime_.log().info("web: the first frame is on screen");
            web::WebHost::firstFrameShown();
            // The page shows before the sound is ready: it is set up while the browser is idle.
            web::WebHost::askForIdleTime(kIdleWaitMillis);
            return;
        }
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
