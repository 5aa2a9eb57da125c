#include "app/replay/ReplayPlayer.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "app/KeyboardControl.h"
#include "app/replay/ReplayKeys.h"
#include "app/replay/RulesFingerprint.h"
#include "app/sim/TableJson.h"
#include "game/flow/IntroPage.h"
#include "game/records/RecordCon.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/SliderNode.h"

namespace deepdeck {

namespace {

std::vector<int> intList(std::string_view text) {
    std::vector<int> values;
    if (text == "-") {
        return values;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        int value = 0;
        std::from_chars(text.data() + start, text.data() + comma, value);  // checked when the replay was read
        values.push_back(value);
        start = comma + 1;
    }
    return values;
}

// Compares the two stores without the replays' own keys. The recorded entries are sorted here and
// the live ones are not, so this relies on entries() coming in key order. The type counts as well
// as the value: an int 1 and a float 1 differ.
bool sameEntries(const std::vector<platform::StoredEntry>& recorded, const platform::PreferenceStore& store,
                 std::string& firstDifference) {
    std::vector<platform::StoredEntry> now;
    for (auto& entry : store.entries()) {
        if (!isReplayKey(entry.key)) {
            now.push_back(std::move(entry));
        }
    }
    std::vector<platform::StoredEntry> want;
    for (const auto& entry : recorded) {
        if (!isReplayKey(entry.key)) {
            want.push_back(entry);
        }
    }
    std::sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    // Runs to the longer of the two lists, so that an entry left over on either side counts as a
    // difference.
    for (std::size_t i = 0; i < std::max(want.size(), now.size()); ++i) {
        if (i >= want.size() || i >= now.size() || want[i].key != now[i].key || want[i].value != now[i].value) {
            firstDifference = i < want.size() ? want[i].key : now[i].key;
            return false;
        }
    }
    return true;
}

}  // namespace

// The delta is cleared too; otherwise a real clock would carry the last session's delta into the
// new one.
void ReplayClock::reset(std::uint64_t frame, platform::Micros time, int virtualFps) {
    frame_ = frame;
    now_ = time;
    fps_ = virtualFps;
    delta_ = 0;
}

void ReplayClock::beginFrame() {
    ++frame_;
    // As VirtualFrameClock: the time from the frame number, never summed. A real clock's sum stays far
    // inside its range for what a replay may hold; should a time still pass it, it stays at the end.
    if (fps_ > 0) {
        now_ = static_cast<platform::Micros>(frame_) * 1'000'000 / fps_;
    } else if (__builtin_add_overflow(now_, delta_, &now_)) {
        now_ = delta_ > 0 ? std::numeric_limits<platform::Micros>::max() : std::numeric_limits<platform::Micros>::min();
    }
}

// Hands out the recorded answers in the order they were given, whatever format is asked for. When
// they run out, the placeholder lets the game go on and the flag makes endFrame() report the
// divergence.
std::string ReplayDateTime::format(std::string_view) const {
    if (answers_.empty()) {
        overrun_ = true;
        return "0000/00/00 00:00:00";
    }
    std::string text = std::move(answers_.front());
    answers_.pop_front();
    return text;
}

ReplayPlayer::ReplayPlayer(Replay replay, std::unique_ptr<platform::Log> log)
    : replay_(std::move(replay)), log_(std::move(log)) {}

// The router points into the driver's scene and the driver works on the runtime, so they go in
// this order, before the remaining members are destroyed.
ReplayPlayer::~ReplayPlayer() {
    pointer_.reset();
    driver_.reset();
}

std::unique_ptr<ReplayPlayer> ReplayPlayer::open(Replay replay, const std::string& assetsDir, std::string& error) {
    const std::string fingerprint = rulesFingerprintOf(assetsDir, error);
    if (fingerprint.empty()) {
        return nullptr;
    }
    if (replay.fingerprint != fingerprint) {
        error = std::string(kReplayOtherVersion) + " (its rules fingerprint is " + replay.fingerprint +
                ", this game's " + fingerprint + ")";
        return nullptr;
    }
    // The replay's own log: what its game logs is not the player's.
    std::unique_ptr<ReplayPlayer> player(new ReplayPlayer(std::move(replay), std::make_unique<platform::Log>(false)));
    const Replay::Session& first = player->replay_.sessions.front();
    Runtime::Config config;
    config.headless = true;
    config.recording = Runtime::Config::Recording::off;
    config.clock = &player->clock_;
    config.dateTime = &player->date_;
    config.seed = first.seed;
    config.language = first.language == "ko" ? platform::Language::korean : platform::Language::english;
    config.assetsDir = assetsDir;
    if (!player->replay_.table.empty()) {
        // A designer's table, carried by the replay: the game plays it again on that table.
        std::string problem;
        config.table = sim::parseTable(player->replay_.table, problem);
        if (config.table) {
            problem = config.table->sameEntriesAs(rules::builtInTable());
        }
        if (!problem.empty()) {
            error = "replay: its balance table cannot be played: " + problem;
            return nullptr;
        }
        config.tableName = "the replay's";
    }
    player->runtime_ = Runtime::create(config, *player->log_, error);
    if (!player->runtime_) {
        return nullptr;
    }
    const Replay& r = player->replay_;
    for (const Replay::Item& item : r.items) {
        if (item.type == 'd') {
            player->date_.push(std::string(r.text(item, 0)));
        } else if (item.type == 'R' || item.type == 'X') {
            player->checks_.push_back(&item);
            player->hasRunStart_ = player->hasRunStart_ || item.type == 'R';
        }
    }
    player->frameCount_ = r.frameCount();
    for (const auto& entry : r.storeOf(first)) {
        if (const int* i = std::get_if<int>(&entry.value)) {
            player->runtime_->store().setInt(entry.key, *i);
        } else if (const float* f = std::get_if<float>(&entry.value)) {
            player->runtime_->store().setFloat(entry.key, *f);
        } else {
            player->runtime_->store().setString(entry.key, std::get<std::string>(entry.value));
        }
    }
    player->driver_ = std::make_unique<HeadlessDriver>(*player->runtime_, player->out_);
    if (!player->openSession(0, error)) {
        return nullptr;
    }
    // A screen taller than the layout moved the anchored nodes: where its presses land depends on
    // which nodes follow which edge, which the fingerprint leaves out.
    const std::string anchors = stretchAnchors(player->driver_->scene()->scene());
    for (const Replay::Item& item : r.items) {
        if (item.type == 'L' && r.text(item, 1) != anchors) {
            error = std::string(kReplayOtherVersion) + " (it was recorded on a taller screen with other nodes following its edges)";
            return nullptr;
        }
    }
    return player;
}

bool ReplayPlayer::openSession(std::size_t index, std::string& error) {
    const Replay::Session& s = replay_.sessions[index];
    item_ = s.itemsBegin;
    if (index > 0 && s.seed == runtime_->seed() && s.used < runtime_->drawsUsed()) {
        // The game drew more of the seed than the recorded one had when this session opened.
        diverge("session " + std::to_string(index + 1) + " opens after fewer draws than the game made");
        return false;
    }
    runtime_->reseed(s.seed, s.used);
    runtime_->scriptedRandom().clearQueue();
    for (int v : s.rolls) {
        runtime_->scriptedRandom().push(v);
    }
    clock_.reset(s.frame, s.time, s.virtualFps);
    pointer_.reset();
    if (index == 0) {
        if (!driver_->open(error)) {
            return false;
        }
    } else {
        std::string difference;
        const std::vector<platform::StoredEntry> recorded = replay_.storeOf(s);
        if (!sameEntries(recorded, runtime_->store(), difference)) {
            diverge("when session " + std::to_string(index + 1) + " opens, the store's \"" +
                    escapeReplayText(difference) + "\" is not as recorded");
            return false;
        }
        // The kept replays the session opened with, by their keys: the rows that offer Watch.
        platform::PreferenceStore& store = runtime_->store();
        for (const auto& entry : store.entries()) {
            if (isReplayKey(entry.key)) {
                store.deleteKey(entry.key);
            }
        }
        for (const auto& entry : recorded) {
            if (isReplayKey(entry.key)) {
                store.setString(entry.key, "");
            }
        }
        // As closing and opening the game again.
        const std::string answer = driver_->execute("restart");
        if (answer != "ok") {
            error = answer;
            return false;
        }
    }
    pointer_ = std::make_unique<platform::PointerRouter>(driver_->scene()->scene().root());
    watchScene();
    return true;
}

void ReplayPlayer::watchScene() {
    // The game's own moments the recording checks: a new run and a kill record.
    if (IntroPage::instance) {
        IntroPage::instance->newRunStarted.add([this] {
            runStarted_ = true;
            const Replay::Item* check = nextCheck('R');
            if (check && replay_.text(*check, 0) != hexHash(storeHash(runtime_->store()))) {
                diverge("a new run starts from another state");
            }
        });
    }
    if (RecordCon::instance) {
        RecordCon::instance->recordFiled.add([this](const Record& record) {
            // The records box offers Watch on the rows the recorded game's did.
            const std::string kept =
                ReplayRecorder::pruneKept(runtime_->store(), record, platform::instanceOf<Player>().recordList);
            if (!kept.empty()) {
                runtime_->store().setString(kept, "");
            }
            const Replay::Item* check = nextCheck('X');
            if (check && (replay_.integer(*check, 0) != record.killCount ||
                          replay_.text(*check, 2) != hexHash(storeHash(runtime_->store())))) {
                diverge("the run ends with " + std::to_string(record.killCount) + " kills, and the recorded one with " +
                        std::to_string(replay_.integer(*check, 0)));
            }
        });
    }
}

void ReplayPlayer::finish() {
    ended_ = true;
    // A run that never got where the recording's did (its new run, its kill record) is another
    // run, however like it its store ends.
    if (checked_ < checks_.size()) {
        diverge(std::string(checks_[checked_]->type == 'R' ? "the recorded run starts" : "the recorded kill record is filed") +
                " but the replay ends without it");
    }
}

// Checks are met strictly in order. With R, X, R recorded, a second run start right after the
// first finds X next and diverges; the position moves on only when the type fits.
const Replay::Item* ReplayPlayer::nextCheck(char type) {
    if (checked_ >= checks_.size() || checks_[checked_]->type != type) {
        diverge(std::string(type == 'R' ? "a new run starts" : "a kill record is filed") + " where the recording has none");
        return nullptr;
    }
    return checks_[checked_++];
}

// Later differences usually follow from the first, so the first one is kept with its frame.
void ReplayPlayer::diverge(const std::string& what) {
    if (divergence_.empty()) {
        divergence_ = std::string(kReplayOtherVersion) + " (at frame " + std::to_string(clock_.frame()) + ": " +
                      what + ")";
    }
}

platform::Node* ReplayPlayer::node(std::string_view path) {
    platform::Node* n = driver_->scene()->scene().find(std::string(path));
    if (!n) {
        diverge("the recording acts on \"" + escapeReplayText(path) + "\", which is not there");
    }
    return n;
}

// On a real clock the frame's delta must have been set with setNextDelta() before this call, as
// step() does.
void ReplayPlayer::beginFrame() {
    driver_->loop().beginFrame();
    frameOpen_ = true;
}

void ReplayPlayer::endFrame() {
    driver_->loop().endFrame();
    frameOpen_ = false;
    ++framesPlayed_;
    // The date source can only raise a flag when asked once too often, so it is looked at here,
    // after each frame.
    if (date_.overrun()) {
        diverge("the game asked for the date more often than it did");
    }
}

void ReplayPlayer::deliver(const Replay::Item& item) {
    switch (item.type) {
        case 'P':
        case 'w':
        case 'k': deliverInput(item); break;
        case 't':
        case 'G':
        case 'p':
        case 's':
        case 'g': deliverGesture(item); break;
        case 'A': deliverAd(item); break;
        case 'r':
            for (int v : intList(replay_.text(item, 0))) {
                runtime_->scriptedRandom().push(v);
            }
            break;
        case 'W': {
            platform::PreferenceStore& store = runtime_->store();
            const std::string key(replay_.text(item, 0));
            const platform::StoredValue value = replay_.storedValue(item);
            if (const int* i = std::get_if<int>(&value)) {
                store.setInt(key, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                store.setFloat(key, *f);
            } else {
                store.setString(key, std::get<std::string>(value));
            }
            break;
        }
        case 'D': runtime_->store().deleteKey(std::string(replay_.text(item, 0))); break;
        case 'L': driver_->scene()->scene().setStretch(replay_.real(item, 0)); break;
        default:
            // 'd', 'R' and 'X' are what the game did, checked when it does them again.
            break;
    }
    // Scripted draws out of range belong to the original's answers, not the replay's.
    runtime_->scriptedRandom().takeErrors();
}

void ReplayPlayer::deliverInput(const Replay::Item& item) {
    GameLoop& loop = driver_->loop();
    KeyboardControl& keys = *driver_->keys();
    // A kind letter is no field: P's point, like w's, is its first two fields.
    const platform::Vec2 at = item.type == 'k' ? platform::Vec2{} : platform::Vec2{replay_.real(item, 0), replay_.real(item, 1)};
    if (item.type == 'k') {
        if (auto key = replayKeyNamed(replay_.text(item, 0))) {
            loop.guard("a key press", [&] { keys.press(*key); });
        }
    } else if (item.type == 'w') {
        const float notches = replay_.real(item, 2);
        loop.guard("a wheel turn", [&] { pointer_->wheel(at, notches); });
    } else if (item.word == 'd') {
        keys.clearFocus();
        loop.guard("a pointer press", [&] { pointer_->pointerDown(at); });
    } else if (item.word == 'm') {
        loop.guard("a pointer move", [&] { pointer_->pointerMove(at); });
    } else {
        loop.guard("a pointer release", [&] { pointer_->pointerUp(at); });
    }
}

void ReplayPlayer::deliverGesture(const Replay::Item& item) {
    if (item.type != 'g') {
        driver_->keys()->clearFocus();  // a pointer gesture, as the driver's (its scroll keeps the focus)
    }
    // G's fields follow its kind letter, which is no field: the path comes first for every gesture.
    platform::Node* n = node(replay_.text(item, 0));
    if (!n) {
        return;
    }
    const Replay& r = replay_;
    driver_->loop().guard("a replayed gesture", [&] {
        if (item.type == 't') {
            n->tap({r.real(item, 1), r.real(item, 2)});
        } else if (item.type == 'G') {
            const platform::Vec2 at{r.real(item, 1), r.real(item, 2)};
            if (item.word == 'b') {
                n->beginDrag(at);
            } else if (item.word == 'm') {
                n->dragTo(at);
            } else {
                n->endDrag(at);
            }
        } else if (item.type == 'p') {
            if (auto* button = dynamic_cast<platform::ButtonNode*>(n)) {
                button->press();
            }
        } else if (item.type == 'g') {
            if (auto* grid = dynamic_cast<platform::GridNode*>(n)) {
                grid->wheel(r.real(item, 1));
            }
        } else if (auto* slider = dynamic_cast<platform::SliderNode*>(n)) {
            slider->setValue(r.real(item, 1));
        }
    });
}

void ReplayPlayer::deliverAd(const Replay::Item& item) {
    headless::ScriptedAdService& ads = runtime_->scriptedAds();
    bool delivered = false;
    switch (item.word) {
        case 'l': delivered = ads.raiseLoaded(); break;
        case 'f': delivered = ads.raiseFailedToLoad(std::string(replay_.text(item, 0))); break;
        case 'o': delivered = ads.raiseOpening(); break;
        case 'x': delivered = ads.raiseFailedToShow(std::string(replay_.text(item, 0))); break;
        case 'e': delivered = ads.raiseUserEarnedReward(std::string(replay_.text(item, 0)), replay_.amount(item, 1)); break;
        default: delivered = ads.raiseClosed();
    }
    if (!delivered) {
        diverge("an ad event comes while the game holds no ad");
    }
    // Delivered where the recording had it: in this frame's drain.
    runtime_->mainThread().drain();
}

bool ReplayPlayer::step() {
    while (!ended_ && divergence_.empty()) {
        if (pendingFrames_ > 0) {
            --pendingFrames_;
            if (!pendingDeltas_.empty()) {
                clock_.setNextDelta(pendingDeltas_.front());
                pendingDeltas_.pop_front();
            }
            beginFrame();
            endFrame();
            return true;
        }
        const Replay::Session& session = replay_.sessions[session_];
        if (item_ >= session.itemsEnd) {
            if (frameOpen_) {
                // A kept replay ends inside the frame that filed its record: finish that frame.
                endFrame();
                finish();
                return true;
            }
            if (session_ + 1 >= replay_.sessions.size()) {
                finish();
                break;
            }
            ++session_;
            std::string error;
            if (!openSession(session_, error) && divergence_.empty()) {
                diverge(error);
            }
            continue;
        }
        const Replay::Item& item = replay_.items[item_++];
        switch (item.type) {
            case 'B':
                clock_.setNextDelta(item.word == 'd' ? replay_.integer(item, 0) : 0);  // 'd': it has a delta
                beginFrame();
                break;
            case 'E':
                endFrame();
                return true;
            case 'F':
                pendingFrames_ = static_cast<std::uint64_t>(replay_.integer(item, 0));
                break;
            case 'T':
                // Checked when the replay was read.
                if (const auto deltas = frameDeltas(replay_.text(item, 0))) {
                    pendingDeltas_.insert(pendingDeltas_.end(), deltas->begin(), deltas->end());
                }
                pendingFrames_ = pendingDeltas_.size();
                break;
            default:
                deliver(item);
        }
    }
    return false;
}

// Also stops at the first divergence, so coming back from here does not by itself mean that the
// whole recording was played.
void ReplayPlayer::playToEnd() {
    while (step()) {
    }
}

}  // namespace deepdeck
