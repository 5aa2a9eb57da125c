#include "app/HeadlessDriver.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "app/HeadlessDriverWords.h"
#include "app/KeyboardControl.h"
#include "app/HapticFeedback.h"
#include "app/LogExport.h"
#include "app/replay/ReplayKeys.h"
#include "app/replay/RulesFingerprint.h"
#include "platform/AssetFolder.h"
#include "ui/hud/RecordListBtn.h"

namespace deepdeck {

using driver::splitWords;

HeadlessDriver::HeadlessDriver(Runtime& runtime, std::ostream& out) : runtime_(runtime), out_(out), loop_(runtime) {}

HeadlessDriver::~HeadlessDriver() { loop_.setScene(nullptr); }

bool HeadlessDriver::open(std::string& error) {
    runtime_.openingScene();
    try {
        scene_ = std::make_unique<GameScene>(runtime_.services(), runtime_.assetFile(platform::assetfile::scene));
    } catch (const std::exception& e) {
        scene_.reset();
        error = e.what();
        return false;
    }
    runtime_.sceneOpened();
    if (screen_) {
        stretchToScreen(scene_->scene(), *screen_, runtime_.recorder());  // a restart keeps the screen's shape
    }
    // The rows whose record kept a replay offer Watch, as in the window, so that a run recorded here
    // and its replay show the same box (a key's focus passes the same buttons); pressed here it does
    // nothing (`replay record N FILE` writes the replay out).
    if (RecordListBtn* records = scene_->recordList()) {
        std::string ignored;  // the scene itself was read: its fingerprint can be made
        ReplayRecorder::offerKept(*records, runtime_.store(), rulesFingerprintOf(runtime_.config().assetsDir, ignored));
    }
    // As on the desktop: a start step that fails is logged and the game goes on.
    loop_.guard("the scene's start", [this] { scene_->start(); });
    loop_.setScene(scene_.get());
    GameScene* scene = scene_.get();
    keys_ = std::make_unique<KeyboardControl>(scene->scene(), scene->services().routines,
                                              [scene] { return scene->swipeInFlight(); });
    connectLogExport(runtime_);
    connectHaptics(runtime_, *scene_);
    return true;
}

int HeadlessDriver::run(std::istream& in) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        std::string answer = execute(line);
        if (!answer.empty()) {
            out_ << answer << '\n';
            out_.flush();
        }
    }
    if (runtime_.saveAtExit()) {
        return Runtime::kExitNotSaved;  // the store's log line on standard error names the cause
    }
    return failed_ ? 1 : 0;
}

std::string HeadlessDriver::execute(std::string_view line) {
    std::vector<std::string> words = splitWords(line);
    if (words.empty() || words[0][0] == '#') {
        return {};
    }
    Answer answer;
    const std::uint64_t framesBefore = runtime_.clock().frame();
    try {
        answer = dispatch(words, line);
    } catch (const std::exception& e) {
        answer = Answer::fail(words[0] + " failed: " + e.what());
        runtime_.log().error("driver: " + answer.text.substr(7));
    } catch (...) {
        answer = Answer::fail(words[0] + " failed with an exception that is not a std::exception");
        runtime_.log().error("driver: " + answer.text.substr(7));
    }
    // A command whose frames could not be saved says so, so that `ok` never stands for lost frames.
    if (!answer.error && runtime_.clock().frame() != framesBefore) {
        if (auto failure = runtime_.store().saveFailure()) {
            answer = Answer::fail("store: " + *failure + "; the game goes on and tries again every frame");
        }
    }
    // A scripted draw that did not fit its range belongs to the command that made the draw.
    std::vector<std::string> drawErrors = runtime_.scriptedRandom().takeErrors();
    if (!drawErrors.empty() && !answer.error) {
        std::string joined;
        for (const auto& e : drawErrors) {
            joined += (joined.empty() ? "" : "; ") + e;
        }
        answer = Answer::fail(joined);
    }
    if (answer.error) {
        failed_ = true;
    }
    return answer.text;
}

HeadlessDriver::Answer HeadlessDriver::dispatch(const std::vector<std::string>& words, std::string_view line) {
    const std::string& cmd = words[0];
    if (cmd == "quit") {
        quit_ = true;
        return Answer::ok();
    }
    if (cmd == "rolls") {
        return rolls(words);
    }
    if (cmd == "advance") {
        return advance(words);
    }
    if (cmd == "frames") {
        return frames(words);
    }
    if (cmd == "store") {
        return store(words, line);
    }
    if (cmd == "ad") {
        return ad(words, line);
    }
    if (cmd == "restart") {
        return restart();
    }
    if (cmd == "replay") {
        return replay(words, line);
    }
    if (!scene_) {
        return Answer::fail("no scene is open");
    }
    if (cmd == "dump") {
        return Answer::value(dump());
    }
    if (cmd == "get") {
        return get(words);
    }
    if (cmd == "tap" || cmd == "drag" || cmd == "swipe" || cmd == "slide") {
        keys_->clearFocus();  // pointer gestures: a press drops the keyboard focus, as in the window
    }
    if (cmd == "key") {
        return key(words);
    }
    if (cmd == "scroll") {
        return scroll(words);
    }
    if (cmd == "clipboard") {
        return clipboard(words);
    }
    if (cmd == "haptics") {
        return haptics(words);
    }
    if (cmd == "tap") {
        return tap(words);
    }
    if (cmd == "drag") {
        return drag(words);
    }
    if (cmd == "swipe") {
        return swipe(words);
    }
    if (cmd == "slide") {
        return slide(words);
    }
    if (cmd == "screenshot") {
        return screenshot(words, line);
    }
    if (cmd == "screen") {
        return screen(words);
    }
    return Answer::fail("unknown command \"" + cmd +
                        "\" (commands: rolls, tap, drag, swipe, slide, scroll, key, advance, frames, dump, get, "
                        "store, ad, clipboard, haptics, restart, replay, screenshot, screen, quit)");
}

platform::Node* HeadlessDriver::node(const std::string& path, std::string& error) {
    platform::Node* n = scene_->scene().find(path, &error);
    return n;
}

platform::Node* HeadlessDriver::draggableNode(const std::string& path, const char* command,
                                              std::string& error) {
    platform::Node* n = node(path, error);
    if (n && !n->draggable()) {
        error = std::string(command) + ": \"" + n->path() + "\" is a " +
                std::string(platform::kindName(n->kind())) +
                " that cannot be dragged; name the card itself (MainOpenCard, SecondCardPanel, ...)";
        return nullptr;
    }
    return n;
}

bool HeadlessDriver::reachable(const platform::Node& n, const char* command) {
    if (n.visible()) {
        return true;
    }
    // A player's pointer only meets what is on screen, and the game relies on that (the face-down
    // card is hidden while a swipe is handed over). Like a press on a disabled button, the gesture
    // does nothing; the log says why.
    runtime_.log().trace(std::string("driver: ") + command + " " + n.path() +
                        ": not on screen, nothing happens");
    return false;
}

void HeadlessDriver::runFrames(long long count) {
    for (long long i = 0; i < count; ++i) {
        loop_.frame();
    }
}

bool HeadlessDriver::enableRendering(std::string& error) {
    // The layout's width across, and the screen's height at it (the layout's until `screen`).
    const platform::Vec2 layout = platform::kReferenceLayout;
    const float height = screen_ ? screen_->y : layout.y;
    renderer_.reset();  // it draws into the canvas: it goes first
    canvas_ = sdl::OffscreenCanvas::create(static_cast<int>(layout.x), static_cast<int>(height), error);
    if (!canvas_) {
        return false;
    }
    renderer_ = std::make_unique<sdl::SceneRenderer>(canvas_->renderer(),
                                                          runtime_.assetFile(platform::assetfile::font),
                                                          runtime_.assetFile(platform::assetfile::icons),
                                                          runtime_.log());
    return true;
}

}  // namespace deepdeck
