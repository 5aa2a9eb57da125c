#include "app/HeadlessDriver.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include "app/KeyboardControl.h"
#include "app/LogExport.h"
#include "app/replay/Replay.h"
#include "app/replay/ReplayKeys.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "backends/sdl/SdlWindow.h"
#include "platform/AssetFolder.h"
#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/SliderNode.h"
#include "platform/Utf8.h"
#include "ui/hud/RecordListBtn.h"

namespace deepdeck {

using nlohmann::json;

struct HeadlessDriver::Answer {
    std::string text;  // "ok", a JSON value or "error: ..."
    bool error = false;

    static Answer ok() { return {"ok", false}; }
    static Answer value(json j);
    static Answer fail(std::string message) { return {"error: " + platform::escapeInvalidUtf8(message), true}; }
};

namespace {

// Stored texts, keys and log lines may hold any bytes; an answer is always valid UTF-8, so the
// state can always be shown (see escapeInvalidUtf8 for the form).
void escapeTexts(json& j) {
    if (j.is_string()) {
        auto& text = j.get_ref<std::string&>();
        if (!platform::isValidUtf8(text)) {
            text = platform::escapeInvalidUtf8(text);
        }
    } else if (j.is_array()) {
        for (auto& child : j) {
            escapeTexts(child);
        }
    } else if (j.is_object()) {
        bool badKey = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            escapeTexts(it.value());
            badKey = badKey || !platform::isValidUtf8(it.key());
        }
        if (badKey) {
            json escaped = json::object();
            for (auto it = j.begin(); it != j.end(); ++it) {
                escaped[platform::escapeInvalidUtf8(it.key())] = std::move(it.value());
            }
            j = std::move(escaped);
        }
    }
}

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w) {
        words.push_back(w);
    }
    return words;
}

// The text after the first n words of a line, without its leading blanks: messages and string
// values may hold spaces.
std::string restAfter(std::string_view line, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t w = 0; w < n; ++w) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
        ++i;
    }
    std::string rest(line.substr(i));
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) {
        rest.pop_back();
    }
    return rest;
}

bool parseInt(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool parseFloat(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

bool parsePoint(const std::string& text, platform::Vec2& out) {
    const auto comma = text.find(',');
    double x = 0;
    double y = 0;
    if (comma == std::string::npos || !parseFloat(text.substr(0, comma), x) ||
        !parseFloat(text.substr(comma + 1), y)) {
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// Floats of the game are 32-bit; printed as doubles they grow noise digits (0.1 becomes
// 0.10000000149011612). Six significant digits say what the game holds.
void tidy(json& j) {
    if (j.is_number_float()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", j.get<double>());
        j = std::strtod(buf, nullptr);
    } else if (j.is_structured()) {
        for (auto& child : j) {
            tidy(child);
        }
    }
}

json storedJson(const platform::StoredValue& value) {
    if (const int* i = std::get_if<int>(&value)) {
        return {{"type", "int"}, {"value", *i}};
    }
    if (const float* f = std::get_if<float>(&value)) {
        return {{"type", "float"}, {"value", *f}};
    }
    const std::string& text = std::get<std::string>(value);
    if (!platform::isValidUtf8(text)) {
        return {{"type", "string"}, {"value", text}, {"utf8", false}};  // escaped in the answer
    }
    return {{"type", "string"}, {"value", text}};
}

}  // namespace

HeadlessDriver::Answer HeadlessDriver::Answer::value(json j) {
    escapeTexts(j);
    return {j.dump(), false};
}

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
    // The rows whose record kept a replay offer Watch, as in the window, so that a run recorded here
    // and its replay show the same box (a key's focus passes the same buttons); pressed here it does
    // nothing (`replay record N FILE` writes the replay out).
    if (RecordListBtn* records = scene_->recordList()) {
        ReplayRecorder::offerKept(*records, runtime_.store());
    }
    // As on the desktop: a start step that fails is logged and the game goes on.
    loop_.guard("the scene's start", [this] { scene_->start(); });
    loop_.setScene(scene_.get());
    keys_ = std::make_unique<KeyboardControl>(*scene_);
    connectLogExport(runtime_);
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
    return Answer::fail("unknown command \"" + cmd +
                        "\" (commands: rolls, tap, drag, swipe, slide, scroll, key, advance, frames, dump, get, "
                        "store, ad, clipboard, restart, replay, screenshot, quit)");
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

HeadlessDriver::Answer HeadlessDriver::rolls(const std::vector<std::string>& words) {
    if (words.size() < 2) {
        return Answer::fail("rolls needs at least one value: rolls V1 V2 ...");
    }
    std::vector<int> values;
    for (std::size_t i = 1; i < words.size(); ++i) {
        long long v = 0;
        if (!parseInt(words[i], v) || v < INT32_MIN || v > INT32_MAX) {
            return Answer::fail("rolls: \"" + words[i] + "\" is not a 32-bit integer; no value was queued");
        }
        values.push_back(static_cast<int>(v));
    }
    for (int v : values) {
        runtime_.scriptedRandom().push(v);
    }
    if (ReplayRecorder* recorder = runtime_.recorder()) {
        recorder->rolls(values);
    }
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::tap(const std::vector<std::string>& words) {
    if (words.size() != 2) {
        return Answer::fail("usage: tap PATH");
    }
    std::string error;
    platform::Node* n = node(words[1], error);
    if (!n) {
        return Answer::fail(error);
    }
    auto* button = dynamic_cast<platform::ButtonNode*>(n);
    if (!button && !n->tappable()) {
        return Answer::fail("tap: \"" + n->path() + "\" is a " + std::string(platform::kindName(n->kind())) +
                            " that takes no taps; tap a button or the face-down card");
    }
    if (!reachable(*n, "tap")) {
        return Answer::ok();
    }
    ReplayRecorder* recorder = runtime_.recorder();
    if (button) {
        if (recorder) {
            recorder->press(n->path());
        }
        button->press();  // a button that is not interactable ignores the press, as on screen
    } else {
        if (recorder) {
            recorder->tap(n->path(), n->screenPosition());
        }
        n->tap(n->screenPosition());
    }
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::drag(const std::vector<std::string>& words) {
    if (words.size() < 4) {
        return Answer::fail("usage: drag PATH X0,Y0 X1,Y1 ... (at least two points)");
    }
    std::vector<platform::Vec2> points;
    for (std::size_t i = 2; i < words.size(); ++i) {
        platform::Vec2 p;
        if (!parsePoint(words[i], p)) {
            return Answer::fail("drag: \"" + words[i] + "\" is not a point X,Y");
        }
        points.push_back(p);
    }
    std::string error;
    platform::Node* n = draggableNode(words[1], "drag", error);
    if (!n) {
        return Answer::fail(error);
    }
    if (!reachable(*n, "drag")) {
        return Answer::ok();
    }
    ReplayRecorder* recorder = runtime_.recorder();
    const std::string path = n->path();
    if (recorder) {
        recorder->drag('b', path, points.front());
    }
    n->beginDrag(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (recorder) {
            recorder->drag('m', path, points[i]);
        }
        n->dragTo(points[i]);
        loop_.frame();
    }
    if (recorder) {
        recorder->drag('e', path, points.back());
    }
    n->endDrag(points.back());
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::swipe(const std::vector<std::string>& words) {
    if (words.size() != 3 || (words[2] != "left" && words[2] != "right")) {
        return Answer::fail("usage: swipe PATH left|right");
    }
    std::string error;
    platform::Node* n = draggableNode(words[1], "swipe", error);
    if (!n) {
        return Answer::fail(error);
    }
    if (!reachable(*n, "swipe")) {
        return Answer::ok();
    }
    const platform::Vec2 from = n->screenPosition();
    const float width = scene_->scene().layoutSize().x;
    const platform::Vec2 to{(words[2] == "left" ? 0.05f : 0.95f) * width, from.y};
    ReplayRecorder* recorder = runtime_.recorder();
    const std::string path = n->path();
    if (recorder) {
        recorder->drag('b', path, from);
    }
    n->beginDrag(from);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
        const float f = static_cast<float>(i) / kSteps;
        const platform::Vec2 at{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
        if (recorder) {
            recorder->drag('m', path, at);
        }
        n->dragTo(at);
        loop_.frame();
    }
    if (recorder) {
        recorder->drag('e', path, to);
    }
    n->endDrag(to);
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::slide(const std::vector<std::string>& words) {
    double value = 0;
    if (words.size() != 3 || !parseFloat(words[2], value)) {
        return Answer::fail("usage: slide PATH VALUE");
    }
    std::string error;
    auto* slider = scene_->scene().findAs<platform::SliderNode>(words[1], &error);
    if (!slider) {
        return Answer::fail(error);
    }
    if (!reachable(*slider, "slide")) {
        return Answer::ok();
    }
    if (ReplayRecorder* recorder = runtime_.recorder()) {
        recorder->slide(slider->path(), static_cast<float>(value));
    }
    slider->setValue(static_cast<float>(value));
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::key(const std::vector<std::string>& words) {
    const auto pressed = words.size() == 2 ? platform::SdlWindow::keyNamed(words[1]) : std::nullopt;
    if (!pressed) {
        std::string names;
        for (std::string_view name : platform::SdlWindow::keyNames()) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        const std::string what = words.size() == 2 ? "key: \"" + words[1] + "\" is not a key the window maps"
                                                   : std::string("usage: key NAME");
        return Answer::fail(what + " (keys: " + names + ")");
    }
    if (ReplayRecorder* recorder = runtime_.recorder()) {
        recorder->key(replayKeyName(*pressed));
    }
    keys_->press(*pressed);
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::scroll(const std::vector<std::string>& words) {
    double notches = 0;
    if (words.size() != 3 || !parseFloat(words[2], notches) || notches < -1000 || notches > 1000) {
        return Answer::fail("usage: scroll PATH NOTCHES (mouse wheel notches, positive towards the last row)");
    }
    std::string error;
    auto* grid = scene_->scene().findAs<platform::GridNode>(words[1], &error);
    if (!grid) {
        return Answer::fail(error);
    }
    if (!grid->scrollable()) {
        return Answer::fail("scroll: \"" + grid->path() + "\" is a grid that does not scroll; scroll battleLogGrid");
    }
    if (!reachable(*grid, "scroll")) {
        return Answer::ok();
    }
    if (ReplayRecorder* recorder = runtime_.recorder()) {
        recorder->scroll(grid->path(), static_cast<float>(notches));
    }
    grid->wheel(static_cast<float>(notches));
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::clipboard(const std::vector<std::string>& words) {
    if (words.size() != 1) {
        return Answer::fail("usage: clipboard");
    }
    const platform::RecordingClipboard* recorded = runtime_.recordingClipboard();
    if (recorded == nullptr || !recorded->text()) {
        return Answer::value(nullptr);
    }
    return Answer::value(*recorded->text());
}

HeadlessDriver::Answer HeadlessDriver::advance(const std::vector<std::string>& words) {
    double seconds = 0;
    if (words.size() != 2 || !parseFloat(words[1], seconds) || seconds < 0 || seconds > 86400) {
        return Answer::fail("usage: advance SECONDS (0 to 86400)");
    }
    const platform::Micros target = runtime_.clock().now() + platform::secondsToMicros(seconds);
    while (runtime_.clock().now() < target) {
        loop_.frame();
    }
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::frames(const std::vector<std::string>& words) {
    long long n = 0;
    if (words.size() != 2 || !parseInt(words[1], n) || n < 0 || n > 10'000'000) {
        return Answer::fail("usage: frames N (0 to 10000000)");
    }
    runFrames(n);
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::get(const std::vector<std::string>& words) {
    if (words.size() != 2) {
        return Answer::fail("usage: get PATH");
    }
    std::string error;
    platform::Node* n = node(words[1], error);
    if (!n) {
        return Answer::fail(error);
    }
    json j = n->toJson();
    tidy(j);
    return Answer::value(j);
}

HeadlessDriver::Answer HeadlessDriver::store(const std::vector<std::string>& words, std::string_view line) {
    platform::PreferenceStore& s = runtime_.store();
    if (words.size() == 3 && words[1] == "get") {
        for (const auto& entry : s.entries()) {
            if (entry.key == words[2]) {
                json j = storedJson(entry.value);
                tidy(j);
                return Answer::value(j);
            }
        }
        return Answer::value(nullptr);
    }
    if (words.size() == 2 && words[1] == "commit") {
        // The handshake of a controlling process: after this answer, every frame so far survives a
        // kill of the game.
        if (auto failure = s.save()) {
            return Answer::fail("store: " + *failure);
        }
        return Answer::value({{"frame", runtime_.clock().frame()}});
    }
    ReplayRecorder* recorder = runtime_.recorder();
    if (words.size() == 3 && words[1] == "del") {
        if (recorder) {
            recorder->storeDelete(words[2]);
        }
        s.deleteKey(words[2]);
        return Answer::ok();
    }
    if (words.size() >= 4 && words[1] == "set") {
        const std::string& key = words[2];
        const std::string& type = words[3];
        const std::string value = restAfter(line, 4);
        if (type == "string") {
            if (recorder) {
                recorder->storeWrite(key, value);
            }
            s.setString(key, value);
            return Answer::ok();
        }
        if (type == "int") {
            long long v = 0;
            if (!parseInt(value, v) || v < INT32_MIN || v > INT32_MAX) {
                return Answer::fail("store set: \"" + value + "\" is not a 32-bit integer");
            }
            if (recorder) {
                recorder->storeWrite(key, static_cast<int>(v));
            }
            s.setInt(key, static_cast<int>(v));
            return Answer::ok();
        }
        if (type == "float") {
            double v = 0;
            if (!parseFloat(value, v)) {
                return Answer::fail("store set: \"" + value + "\" is not a number");
            }
            if (recorder) {
                recorder->storeWrite(key, static_cast<float>(v));
            }
            s.setFloat(key, static_cast<float>(v));
            return Answer::ok();
        }
    }
    return Answer::fail("usage: store set KEY int|float|string VALUE, store del KEY, store get KEY, store commit");
}

HeadlessDriver::Answer HeadlessDriver::ad(const std::vector<std::string>& words, std::string_view line) {
    platform::ScriptedAdService& ads = runtime_.scriptedAds();
    if (words.size() < 2) {
        return Answer::fail("usage: ad loaded|failed-to-load MSG|opening|failed-to-show MSG|earned TYPE AMOUNT|closed");
    }
    const std::string& event = words[1];
    bool delivered = false;
    if (event == "loaded" && words.size() == 2) {
        delivered = ads.raiseLoaded();
    } else if (event == "failed-to-load") {
        delivered = ads.raiseFailedToLoad(restAfter(line, 2));
    } else if (event == "opening" && words.size() == 2) {
        delivered = ads.raiseOpening();
    } else if (event == "failed-to-show") {
        delivered = ads.raiseFailedToShow(restAfter(line, 2));
    } else if (event == "earned" && words.size() == 4) {
        double amount = 0;
        if (!parseFloat(words[3], amount)) {
            return Answer::fail("ad earned: \"" + words[3] + "\" is not a number");
        }
        delivered = ads.raiseUserEarnedReward(words[2], amount);
    } else if (event == "closed" && words.size() == 2) {
        delivered = ads.raiseClosed();
    } else {
        return Answer::fail("usage: ad loaded|failed-to-load MSG|opening|failed-to-show MSG|earned TYPE AMOUNT|closed");
    }
    if (!delivered) {
        return Answer::fail("the game holds no ad object to raise \"" + event + "\" on");
    }
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::restart() {
    // As closing and reopening the game: the store stays, everything else is made anew.
    loop_.setScene(nullptr);
    keys_.reset();
    scene_.reset();
    if (ReplayRecorder* recorder = runtime_.recorder()) {
        recorder->endSession();
    }
    const auto failure = runtime_.store().save();
    std::string error;
    if (!open(error)) {
        return Answer::fail("restart: " + error);
    }
    if (failure) {
        return Answer::fail("restart: store: " + *failure + "; the game goes on and tries again every frame");
    }
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::replay(const std::vector<std::string>& words, std::string_view line) {
    const char* usage = "usage: replay save FILE (the run in progress) or replay record N FILE (the replay of the "
                        "N-th kill record, 0 the best)";
    ReplayRecorder* recorder = runtime_.recorder();
    std::string text;
    std::string path;
    if (words.size() >= 3 && words[1] == "save") {
        if (!recorder || !recorder->active()) {
            return Answer::fail("replay save: this run is not being recorded");
        }
        text = recorder->liveText();
        path = restAfter(line, 2);
    } else if (words.size() >= 4 && words[1] == "record") {
        long long n = 0;
        if (!parseInt(words[2], n) || n < 0) {
            return Answer::fail(usage);
        }
        const auto kept = ReplayRecorder::keptReplay(runtime_.store(), platform::instanceOf<Player>().recordList,
                                                     static_cast<std::size_t>(n));
        if (!kept) {
            return Answer::fail("replay record: record " + words[2] + " has no replay");
        }
        text = *kept;
        path = restAfter(line, 3);
    } else {
        return Answer::fail(usage);
    }
    std::string error;
    if (!writeReplayFile(path, text, error)) {
        return Answer::fail(error);
    }
    return Answer::ok();
}

bool HeadlessDriver::enableRendering(std::string& error) {
    const platform::Vec2 layout = platform::kReferenceLayout;
    canvas_ = platform::OffscreenCanvas::create(static_cast<int>(layout.x), static_cast<int>(layout.y), error);
    if (!canvas_) {
        return false;
    }
    renderer_ = std::make_unique<platform::SceneRenderer>(canvas_->renderer(),
                                                          runtime_.assetFile(platform::assetfile::font),
                                                          runtime_.assetFile(platform::assetfile::icons),
                                                          runtime_.log());
    return true;
}

HeadlessDriver::Answer HeadlessDriver::screenshot(const std::vector<std::string>& words, std::string_view line) {
    if (words.size() < 2) {
        return Answer::fail("usage: screenshot FILE");
    }
    if (!renderer_) {
        return Answer::fail("no renderer (start the driver with --headless --render)");
    }
    renderer_->setFocus(keys_->focus());  // as the window marks it
    renderer_->draw(scene_->scene(), runtime_.clock());
    std::string error;
    if (!canvas_->savePng(restAfter(line, 1), error)) {
        return Answer::fail(error);
    }
    return Answer::ok();
}

json HeadlessDriver::dump() {
    json nodes = json::object();
    scene_->scene().walk([&nodes](const std::string& path, const platform::Node& n) { nodes[path] = n.toJson(); });
    json store = json::object();
    for (const auto& entry : runtime_.store().entries()) {
        // The recording of the run is not the game's state (`store get` reads it).
        if (!isReplayKey(entry.key)) {
            store[entry.key] = storedJson(entry.value);
        }
    }
    const platform::HeadlessMusicSource& music = runtime_.music();
    const platform::Vec2 layout = scene_->scene().layoutSize();
    json state = {
        {"time", runtime_.clock().seconds()},
        {"layout", {layout.x, layout.y}},
        {"textScale", scene_->scene().textScale()},  // the player's text size, 1 as laid out
        {"nodes", std::move(nodes)},
        {"store", std::move(store)},
        {"sounds", runtime_.effects().takeRecent()},
        {"music",
         {{"clip", music.clip()},
          {"playing", music.isPlaying()},
          {"loop", music.loop()},
          {"volume", music.volume()},
          {"position", music.position()}}},
        {"effectVolume", runtime_.effects().volume()},
        {"ads", runtime_.scriptedAds().takeCalls()},
        {"log", runtime_.log().takeRecent()},
        {"routines", runtime_.routines().count()},
        {"focus", keys_ && keys_->focus() ? json(keys_->focus()->path()) : json(nullptr)},
    };
    tidy(state);
    escapeTexts(state);
    return state;
}

}  // namespace deepdeck
