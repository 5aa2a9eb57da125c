#include "app/HeadlessDriver.h"

#include <cmath>
#include <cstdint>

#include "app/HeadlessDriverWords.h"
#include "app/KeyboardControl.h"
#include "app/replay/Replay.h"
#include "app/replay/ReplayKeys.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

using nlohmann::json;
using driver::parseFloat;
using driver::parseInt;
using driver::restAfter;
using driver::storedJson;
using driver::tidy;

// All or nothing: values are collected first and queued only once every word has passed, so rolls
// 3 x 5 queues nothing, not even the 3.
HeadlessDriver::Answer HeadlessDriver::rolls(const std::vector<std::string>& words) {
    if (words.size() < 2) {
        return Answer::fail("rolls needs at least one value: rolls V1 V2 ...");
    }
    std::vector<int> values;
    for (std::size_t i = 1; i < words.size(); ++i) {
        long long v = 0;
        // Parsed into a wider type so that 2147483648 is refused here instead of being changed by
        // the cast to int.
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

HeadlessDriver::Answer HeadlessDriver::clipboard(const std::vector<std::string>& words) {
    if (words.size() != 1) {
        return Answer::fail("usage: clipboard");
    }
    const headless::RecordingClipboard* recorded = runtime_.recordingClipboard();
    if (recorded == nullptr || !recorded->text()) {
        return Answer::value(nullptr);
    }
    return Answer::value(*recorded->text());
}

HeadlessDriver::Answer HeadlessDriver::haptics(const std::vector<std::string>& words) {
    if (words.size() != 1) {
        return Answer::fail("usage: haptics");
    }
    const platform::RecordingHaptics* recorded = runtime_.recordingHaptics();
    if (recorded == nullptr) {
        return Answer::value(nullptr);
    }
    return Answer::value(recorded->pulses());
}

HeadlessDriver::Answer HeadlessDriver::advance(const std::vector<std::string>& words) {
    double seconds = 0;
    if (words.size() != 2 || !parseFloat(words[1], seconds) || seconds < 0 || seconds > 86400) {
        return Answer::fail("usage: advance SECONDS (0 to 86400)");
    }
    // The target is fixed before the first frame, and whole frames run until the clock reaches it.
    // If a frame took 20000 microseconds, advance 0.05 would run three and end 10000 past the
    // target; advance 0 runs none. The loop relies on frame() moving the clock.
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
        const auto value = s.value(words[2]);
        if (!value) {
            return Answer::value(nullptr);
        }
        json j = storedJson(*value);
        tidy(j);
        return Answer::value(j);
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
    headless::ScriptedAdService& ads = runtime_.scriptedAds();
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
    // The keyboard control was built on the scene, so it has to go first.
    keys_.reset();
    scene_.reset();
    if (ReplayRecorder* recorder = runtime_.recorder()) {
        recorder->endSession();
    }
    // Saved after the scene is gone and the session has ended, so the save covers what either left
    // in the store. A failure is held back: the restart still goes ahead, and the error is
    // reported once the new scene is open.
    const auto failure = runtime_.store().save();
    std::string error;
    // On failure open() leaves scene_ null, and commands that need a scene answer with an error
    // until another restart succeeds.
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
        // A recorder can exist without being active, hence the second test.
        if (!recorder || !recorder->active()) {
            return Answer::fail("replay save: this run is not being recorded");
        }
        text = recorder->liveText();
        path = restAfter(line, 2);
    } else if (words.size() >= 4 && words[1] == "record") {
        long long n = 0;
        // Negative numbers are refused before the cast to std::size_t, which would turn -1 into a
        // huge index.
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

HeadlessDriver::Answer HeadlessDriver::screenshot(const std::vector<std::string>& words, std::string_view line) {
    if (words.size() < 2) {
        return Answer::fail("usage: screenshot FILE");
    }
    if (!renderer_) {
        return Answer::fail("no renderer (start the driver with --headless --render)");
    }
    renderer_->setFocus(keys_->focus());  // as the window marks it
    // Draws at the current clock time without running a frame, so taking a picture does not
    // advance the game. It has to come before savePng(), which writes what the canvas holds.
    renderer_->draw(scene_->scene(), runtime_.clock());
    std::string error;
    if (!canvas_->savePng(restAfter(line, 1), error)) {
        return Answer::fail(error);
    }
    return Answer::ok();
}

HeadlessDriver::Answer HeadlessDriver::screen(const std::vector<std::string>& words) {
    // A phone's size in CSS pixels is the usual form (screen 390 844); only the shape counts.
    double width = 0;
    double height = 0;
    if (words.size() != 3 || !parseFloat(words[1], width) || !parseFloat(words[2], height) || !(width > 0) ||
        !(height > 0) || width > 1e5 || height > 1e5 || height > 4 * width) {
        return Answer::fail("usage: screen WIDTH HEIGHT (a screen's size, any unit, at most four times as tall as wide)");
    }
    // As a front end sees it: a picture the layout's width across and whole pixels tall, so that
    // the stretch fills the screenshot's pixels exactly.
    const float across = platform::kReferenceLayout.x;
    screen_ = platform::Vec2{across, std::round(across * static_cast<float>(height / width))};
    stretchToScreen(scene_->scene(), *screen_, runtime_.recorder());
    std::string error;
    if (renderer_ && !enableRendering(error)) {
        return Answer::fail("screen: " + error);
    }
    return Answer::value({{"stretch", scene_->scene().stretch()}});
}

}  // namespace deepdeck
