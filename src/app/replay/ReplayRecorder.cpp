#include "app/replay/ReplayRecorder.h"

#include <algorithm>
#include <utility>

#include "app/replay/Replay.h"
#include "app/replay/RulesFingerprint.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "ui/hud/RecordListBtn.h"

namespace deepdeck {

namespace {

// chunkKey() puts a number after the same "replay.live." start, so these word endings cannot
// collide with a chunk.
constexpr std::string_view kFirstKey = "replay.live.first";
constexpr std::string_view kLastKey = "replay.live.last";
constexpr std::string_view kRunKey = "replay.live.run";
constexpr std::string_view kKeptPrefix = "replay.record.";

// The letter before the value keeps its type: an int 5 ends the line with "i 5", while a float is
// marked f and a text s.
std::string storedLine(char type, std::string_view key, const platform::StoredValue& value) {
    std::string line(1, type);
    line += ' ' + escapeReplayText(key);
    if (const int* i = std::get_if<int>(&value)) {
        line += " i " + std::to_string(*i);
    } else if (const float* f = std::get_if<float>(&value)) {
        line += " f " + replayFloat(*f);
    } else {
        line += " s " + escapeReplayText(std::get<std::string>(value));
    }
    return line;
}

// "1,2,3"; appended piece by piece (GCC 12 warns, -Wrestrict, on a literal put before a number).
std::string commaList(const std::vector<int>& values) {
    std::string list;
    for (int v : values) {
        if (!list.empty()) {
            list += ',';
        }
        list += std::to_string(v);
    }
    return list;
}

std::string point(platform::Vec2 at) { return replayFloat(at.x) + ' ' + replayFloat(at.y); }

}  // namespace

ReplayRecorder::ReplayRecorder(platform::PreferenceStore& store, platform::Log& log, std::string fingerprint,
                               std::string table)
    : store_(store), log_(log), fingerprint_(std::move(fingerprint)), table_(std::move(table)) {}

std::string ReplayRecorder::chunkKey(int index) const { return "replay.live." + std::to_string(index); }

std::string ReplayRecorder::header() const {
    return std::string(Replay::kMagic) + ' ' + std::to_string(Replay::kFormatVersion) + ' ' + fingerprint_ +
           (table_.empty() ? "" : ' ' + escapeReplayText(table_));
}

// Works from the bounds in the store, not from first_ and last_, so it can also clear what an
// earlier process left. The bounds are deleted after the loop that needs them.
void ReplayRecorder::dropLive() {
    if (store_.hasKey(kFirstKey) && store_.hasKey(kLastKey)) {
        const int first = store_.getInt(kFirstKey);
        const int last = store_.getInt(kLastKey);
        for (int i = first; i <= last && last - first < 1'000'000; ++i) {
            store_.deleteKey(chunkKey(i));
        }
    }
    store_.deleteKey(kFirstKey);
    store_.deleteKey(kLastKey);
    store_.deleteKey(kRunKey);
}

void ReplayRecorder::beginSession(const SessionStart& start) {
    if (active_) {
        endSession();
    }
    // What a killed or closed game left: its chunks, and the frames after its last input.
    std::string carried;
    bool continues = false;
    if (store_.hasKey(kFirstKey) && store_.hasKey(kLastKey)) {
        first_ = store_.getInt(kFirstKey);
        last_ = store_.getInt(kLastKey);
        const std::string firstChunk = store_.getString(chunkKey(first_));
        continues = first_ <= last_ && firstChunk.starts_with(header() + '\n');
        if (!continues && store_.hasKey(chunkKey(first_))) {
            log_.info("replay: the recording of the run in progress was made by another version of the game; "
                      "this run goes on without a replay of its start");
        }
        carried = store_.getString(kRunKey);
        if (continues && !carried.empty()) {
            // The frames after the last input of the session that ended belong to its last chunk.
            store_.setString(chunkKey(last_), store_.getString(chunkKey(last_)) + carried + '\n');
        }
    }
    if (continues && !continueWith(start)) {
        continues = false;
    }
    if (!continues) {
        dropLive();
        carried.clear();
        first_ = 0;
        last_ = -1;
        bytes_ = 0;
        sessions_ = 0;
        frames_ = 0;
        skipped_ = 0;
        lastSeed_.reset();
    }
    if (!countSession(start)) {
        dropLive();
        active_ = false;
        return;
    }
    sessionFrames_ = 0;
    active_ = true;
    realClock_ = start.virtualFps == 0;
    frameOpen_ = false;
    frameLine_ = false;
    runFrames_ = 0;
    runDeltas_.clear();
    lastTime_ = start.time;
    paths_.clear();
    // Each session starts a chunk of its own, so a new run can drop the chunks before it.
    last_ += 1;
    sessionFirst_ = last_;
    chunk_ = header() + '\n';
    const std::string rolls = commaList(start.rolls);
    chunk_ += "S " + std::to_string(start.seed) + ' ' + std::to_string(start.used) + ' ' + start.language + ' ' +
              (realClock_ ? std::string("r") : "v" + std::to_string(start.virtualFps)) + ' ' +
              std::to_string(start.frame) + ' ' + std::to_string(start.time) + ' ' + (rolls.empty() ? "-" : rolls) +
              '\n';
    for (const auto& entry : store_.entries()) {
        if (!isReplayKey(entry.key)) {
            chunk_ += storedLine('K', entry.key, entry.value) + '\n';
        } else if (entry.key.starts_with(kKeptPrefix)) {
            // By its key alone: which rows offer Watch, and which say their replay does not play.
            const auto* text = std::get_if<std::string>(&entry.value);
            const bool outdated = text && replayFingerprint(*text) != fingerprint_;
            chunk_ += storedLine('K', entry.key, std::string(outdated ? kOutdatedMark : "")) + '\n';
        }
    }
    store_.setInt(kFirstKey, first_);
    writeChunk();
    writeRun();
}

bool ReplayRecorder::countSession(const SessionStart& start) {
    // A replay may skip only so many draws to reach where its seeds stood (see Replay).
    const std::uint64_t skip = lastSeed_ && *lastSeed_ == start.seed && start.used >= lastUsed_
                                   ? start.used - lastUsed_
                                   : start.used;
    if (skip > Replay::kMaxSkippedDraws) {
        log_.info("replay: this session starts " + std::to_string(start.used) +
                  " draws into its seed, more than a replay may skip; it is not recorded (the next start of the "
                  "game records again)");
        return false;
    }
    ++sessions_;
    skipped_ += skip;
    lastSeed_ = start.seed;
    lastUsed_ = start.used;
    sessionUsed_ = start.used;
    return true;
}

bool ReplayRecorder::continueWith(const SessionStart& start) {
    std::string text;
    for (int i = first_; i <= last_; ++i) {
        text += store_.getString(chunkKey(i));
    }
    std::string error;
    const std::optional<Replay> replay = Replay::parse(sealReplay(text), error);
    if (!replay) {
        log_.info("replay: the recording of the run in progress cannot be read (" + error +
                  "); this run goes on without a replay of its start");
        return false;
    }
    const Replay::Session& last = replay->sessions.back();
    std::uint64_t skipped = 0;
    for (std::size_t i = 0; i < replay->sessions.size(); ++i) {
        skipped += skippedDraws(i == 0 ? nullptr : &replay->sessions[i - 1], replay->sessions[i]);
    }
    Replay::Session next;
    next.seed = start.seed;
    next.used = start.used;
    if (replay->sessions.size() >= Replay::kMaxSessions || skipped + skippedDraws(&last, next) > Replay::kMaxSkippedDraws) {
        log_.info("replay: the run in progress has been played in " + std::to_string(replay->sessions.size()) +
                  " sessions, as many as a replay holds; its recording starts again with this one");
        return false;
    }
    bytes_ = text.size();
    sessions_ = replay->sessions.size();
    frames_ = replay->frameCount();
    skipped_ = skipped;
    lastSeed_ = last.seed;
    lastUsed_ = last.used;
    return true;
}

void ReplayRecorder::endSession() {
    if (!active_) {
        return;
    }
    // A record filed in a frame that never reached its end is still copied here.
    keepFiled();
    flushRun();
    writeChunk();
    writeRun();
}

// The pending quiet frames as one line without its newline: three on a virtual clock give "F 3".
// Empty when there are none, which callers take as nothing to write.
std::string ReplayRecorder::renderRun() const {
    if (realClock_) {
        return runDeltas_.empty() ? std::string() : "T " + runDeltas_;  // see appendFrameDelta
    }
    return runFrames_ == 0 ? std::string() : "F " + std::to_string(runFrames_);
}

// Moves the pending run into chunk_ in memory only. The caller must follow with writeChunk() and
// writeRun(), or the store would still show the frames in the run key.
void ReplayRecorder::flushRun() {
    const std::string run = renderRun();
    if (!run.empty()) {
        chunk_ += run + '\n';
        chunkDirty_ = true;
        runFrames_ = 0;
        runDeltas_.clear();
    }
}

// Writes the last index along with the text, so the stored bounds take in a new chunk as soon as
// it exists.
void ReplayRecorder::writeChunk() {
    store_.setString(chunkKey(last_), chunk_);
    chunkDirty_ = false;
    store_.setInt(kLastKey, last_);
}

void ReplayRecorder::writeRun() { store_.setString(kRunKey, renderRun()); }

// Appends one line at its place in time. On a virtual clock, three quiet frames and then an input
// inside the fourth give "F 3", "B", the input's line and, from frameEnded(), "E". Between frames
// the line stands alone, with no "B" or "E".
void ReplayRecorder::emit(const std::string& line) {
    if (!active_) {
        return;
    }
    // These frames came before the input; flushed later, they would be played after it.
    flushRun();
    if (frameOpen_ && !frameLine_) {
        chunk_ += realClock_ ? "B " + std::to_string(delta_) + '\n' : std::string("B\n");
        frameLine_ = true;
    }
    chunk_ += line + '\n';
    chunkDirty_ = true;
    bytes_ += line.size() + 1;
    // Written now, with the rest of the frame: a command between frames reaches the store too.
    writeChunk();
    writeRun();
}

void ReplayRecorder::frameBegun(platform::Micros now) {
    if (!active_) {
        return;
    }
    delta_ = now - lastTime_;
    lastTime_ = now;
    frameOpen_ = true;
    frameLine_ = false;
}

void ReplayRecorder::frameEnded() {
    if (!active_ || !frameOpen_) {
        return;
    }
    frameOpen_ = false;
    if (frameLine_) {
        chunk_ += "E\n";
        chunkDirty_ = true;
        bytes_ += 2;
    } else if (realClock_) {
        const std::size_t before = runDeltas_.size();
        appendFrameDelta(runDeltas_, runDeltas_.empty() ? 0 : runLastDelta_, delta_);
        runLastDelta_ = delta_;
        bytes_ += runDeltas_.size() - before;
    } else {
        ++runFrames_;
    }
    ++frames_;
    ++sessionFrames_;
    keepFiled();
    if (bytes_ > kMaxBytes || frames_ > Replay::kMaxFrames) {
        log_.info("replay: the recording passed " +
                  (bytes_ > kMaxBytes ? std::to_string(kMaxBytes >> 20) + " MB"
                                      : std::to_string(Replay::kMaxFrames) + " frames") +
                  " and is given up; this run and those after it in this session have no replay (the next "
                  "start of the game records again)");
        dropLive();
        active_ = false;
        chunk_.clear();
        return;
    }
    // A long run of frames on a real clock moves into the chunk, so the key rewritten each frame
    // stays short.
    if (runDeltas_.size() > 256) {
        flushRun();
    }
    if (chunk_.size() > kChunkBytes) {
        flushRun();
        writeChunk();
        last_ += 1;
        chunk_.clear();
        writeChunk();
    } else if (chunkDirty_) {
        writeChunk();
    }
    writeRun();
}

// Numbers follow the order of first use: paths a, b, a are written as a, b, @0. beginSession()
// clears the list, so a session's text never refers to a path named in an earlier one.
std::string ReplayRecorder::pathField(std::string_view path) {
    const auto known = std::find(paths_.begin(), paths_.end(), path);
    if (known != paths_.end()) {
        return "@" + std::to_string(known - paths_.begin());
    }
    paths_.emplace_back(path);
    return escapeReplayText(path);
}

void ReplayRecorder::pointer(char phase, platform::Vec2 at) { emit(std::string("P ") + phase + ' ' + point(at)); }

void ReplayRecorder::wheel(platform::Vec2 at, float notches) { emit("w " + point(at) + ' ' + replayFloat(notches)); }

void ReplayRecorder::scroll(std::string_view path, float notches) {
    emit("g " + pathField(path) + ' ' + replayFloat(notches));
}

void ReplayRecorder::key(std::string_view name) { emit("k " + escapeReplayText(name)); }

void ReplayRecorder::stretch(float value, std::string_view anchors) {
    emit("L " + replayFloat(value) + ' ' + escapeReplayText(anchors));
}

void ReplayRecorder::tap(std::string_view path, platform::Vec2 at) {
    emit("t " + pathField(path) + ' ' + point(at));
}

void ReplayRecorder::drag(char phase, std::string_view path, platform::Vec2 at) {
    emit(std::string("G ") + phase + ' ' + pathField(path) + ' ' + point(at));
}

void ReplayRecorder::press(std::string_view path) { emit("p " + pathField(path)); }

void ReplayRecorder::slide(std::string_view path, float value) {
    emit("s " + pathField(path) + ' ' + replayFloat(value));
}

void ReplayRecorder::adEvent(char event, std::string_view text, double amount) {
    std::string line = std::string("A ") + event;
    if (event == 'f' || event == 'x') {
        line += ' ' + escapeReplayText(text);
    } else if (event == 'e') {
        char buf[40];
        // Seventeen significant digits bring a double back exactly; 0.1 is written as
        // 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", amount);
        line += ' ' + escapeReplayText(text) + ' ' + buf;
    }
    emit(line);
}

void ReplayRecorder::rolls(const std::vector<int>& values) {
    const std::string list = commaList(values);
    if (!list.empty()) {
        emit("r " + list);
    }
}

void ReplayRecorder::storeWrite(std::string_view key, const platform::StoredValue& value) {
    // emit() itself writes to the store, so the recorder's own keys are left out; otherwise the
    // recording would record itself.
    if (!isReplayKey(key)) {
        emit(storedLine('W', key, value));
    }
}

void ReplayRecorder::storeDelete(std::string_view key) {
    if (!isReplayKey(key)) {
        emit("D " + escapeReplayText(key));
    }
}

void ReplayRecorder::date(std::string_view text) { emit("d " + escapeReplayText(text)); }

void ReplayRecorder::runStarted() {
    if (!active_) {
        return;
    }
    emit("R " + hexHash(storeHash(store_)));
    // The run's replay starts with the session it starts in.
    for (int i = first_; i < sessionFirst_; ++i) {
        store_.deleteKey(chunkKey(i));
    }
    first_ = sessionFirst_;
    store_.setInt(kFirstKey, first_);
    sessions_ = 1;
    frames_ = sessionFrames_;
    skipped_ = sessionUsed_;
    if (skipped_ > Replay::kMaxSkippedDraws) {
        log_.info("replay: this run starts " + std::to_string(sessionUsed_) +
                  " draws into its seed, more than a replay may skip; it has no replay (the next start of the "
                  "game records again)");
        dropLive();
        active_ = false;
        chunk_.clear();
        return;
    }
    bytes_ = 0;
    for (int i = first_; i < last_; ++i) {
        bytes_ += store_.getString(chunkKey(i)).size();
    }
    bytes_ += chunk_.size();
}

// A killCount of 12 and a recordDate of "08:30" give "replay.record.12.0830"; the third of equal
// records gets ".2" after that.
std::string ReplayRecorder::keyFor(const Record& record, std::size_t occurrence) {
    std::string digits;
    for (char c : record.recordDate) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
    std::string key = std::string(kKeptPrefix) + std::to_string(record.killCount) + '.' + digits;
    if (occurrence > 0) {
        key += '.' + std::to_string(occurrence);
    }
    return key;
}

std::string ReplayRecorder::keptKey(const std::vector<Record>& records, std::size_t index) {
    const std::size_t occurrence = static_cast<std::size_t>(
        std::count(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(index), records[index]));
    return keyFor(records[index], occurrence);
}

std::optional<std::string> ReplayRecorder::keptReplay(const platform::PreferenceStore& store,
                                                      const std::vector<Record>& records, std::size_t index) {
    if (index >= records.size()) {
        return std::nullopt;
    }
    const std::string key = keptKey(records, index);
    if (!store.hasKey(key)) {
        return std::nullopt;
    }
    return store.getString(key);
}

std::string ReplayRecorder::pruneKept(platform::PreferenceStore& store, const Record& record,
                                      const std::vector<Record>& list) {
    // The keys the list's records own; every other kept replay goes.
    std::vector<std::string> owned;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto n = static_cast<std::size_t>(
            std::count(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i), list[i]));
        owned.push_back(keyFor(list[i], n));
    }
    for (const auto& entry : store.entries()) {
        if (entry.key.starts_with(kKeptPrefix) && std::find(owned.begin(), owned.end(), entry.key) == owned.end()) {
            store.deleteKey(entry.key);
        }
    }
    const std::size_t equal = static_cast<std::size_t>(std::count(list.begin(), list.end(), record));
    // The newest of equal records is the last of them.
    return equal > 0 ? keyFor(record, equal - 1) : std::string();
}

void ReplayRecorder::offerKept(RecordListBtn& records, const platform::PreferenceStore& store, std::string fingerprint,
                               std::function<bool(const std::string&)> refused) {
    const platform::PreferenceStore* kept = &store;
    records.replayAvailable = [kept](std::size_t i) {
        return keptReplay(*kept, platform::instanceOf<Player>().recordList, i).has_value();
    };
    records.replayOutdated = [kept, fingerprint = std::move(fingerprint), refused = std::move(refused)](std::size_t i) {
        const std::vector<Record>& list = platform::instanceOf<Player>().recordList;
        const std::optional<std::string> text = keptReplay(*kept, list, i);
        if (!text) {
            return false;
        }
        if (text->empty() || *text == kOutdatedMark) {
            return !text->empty();  // a replayed box: as the recorded one showed it
        }
        return replayFingerprint(*text) != fingerprint || (refused && refused(keptKey(list, i)));
    };
}

// The "X" line goes in first, so the copy kept for this record contains it. Pruning runs even when
// nothing is being recorded, as the list may have dropped a record whose replay is still stored.
void ReplayRecorder::recordFiled(const Record& record, int heroLevel, const std::vector<Record>& list) {
    if (active_) {
        emit("X " + std::to_string(record.killCount) + ' ' + std::to_string(heroLevel) + ' ' +
             hexHash(storeHash(store_)));
    }
    const std::string key = pruneKept(store_, record, list);
    if (active_ && !key.empty()) {
        keepKey_ = key;
        if (!frameOpen_) {
            keepFiled();  // filed between frames: nothing of a frame follows
        }
    }
}

void ReplayRecorder::keepFiled() {
    if (!keepKey_.empty()) {
        // Taking the key also empties keepKey_, so later frames do not overwrite the copy.
        store_.setString(std::exchange(keepKey_, std::string()), liveText());
    }
}

std::string ReplayRecorder::liveText() const {
    std::string text;
    for (int i = first_; i < last_; ++i) {
        text += store_.getString(chunkKey(i));
    }
    text += chunk_;
    const std::string run = renderRun();
    if (!run.empty()) {
        text += run + '\n';
    }
    return sealReplay(std::move(text));
}

std::shared_ptr<platform::RewardedAd> RecordingAdService::createRewardedAd(const std::string& adUnitId) {
    std::shared_ptr<platform::RewardedAd> ad = inner_.createRewardedAd(adUnitId);
    // The handlers capture this bare pointer, so the recorder must outlive the ad's events.
    ReplayRecorder* recorder = &recorder_;
    ad->onLoaded([recorder] { recorder->adEvent('l'); });
    ad->onFailedToLoad([recorder](const platform::AdError& e) { recorder->adEvent('f', e.message); });
    ad->onOpening([recorder] { recorder->adEvent('o'); });
    ad->onFailedToShow([recorder](const platform::AdError& e) { recorder->adEvent('x', e.message); });
    ad->onUserEarnedReward([recorder](const platform::AdReward& r) { recorder->adEvent('e', r.type, r.amount); });
    ad->onClosed([recorder] { recorder->adEvent('c'); });
    return ad;
}

// Only the answer is recorded, not the pattern, so a replay depends on the game asking in the same
// order.
std::string RecordingDateTime::format(std::string_view pattern) const {
    std::string text = inner_.format(pattern);
    recorder_.date(text);
    return text;
}

}  // namespace deepdeck
