#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/Record.h"
#include "platform/AdService.h"
#include "platform/Device.h"
#include "platform/FrameClock.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/PreferenceStore.h"

namespace deepdeck {

class RecordListBtn;

/// Records the run in progress into the store, in the text form of Replay, as it is played.
///
/// The recording lives under "replay.live.*": chunks "replay.live.N" of about 2 KB from
/// "replay.live.first" to "replay.live.last", and "replay.live.run", the frames since the last input
/// (a count, or their deltas on a real clock). A frame with no input rewrites only that short key; a
/// frame with input rewrites only the last chunk. Every write goes through the store and is committed
/// with the frame, so a kill leaves a recording of exactly the frames the store kept.
///
/// A recording starts at a session (a scene opened on the store), with the store as it was then (the
/// kept replays by their keys alone: which rows of the records box offer Watch). A
/// new run drops the sessions before the one it starts in. When a kill record is filed and kept,
/// the whole recording is copied under the record's own key (keyFor()) at the end of the frame that
/// filed it, so that the replay holds the whole of that frame (what the defeat does after filing
/// its record, such as the recap asking the date); replays of records that left the list are
/// deleted at once, so there are never more than the records box keeps.
class ReplayRecorder {
public:
    struct SessionStart {
        std::uint64_t seed = 0;
        std::uint64_t used = 0;      ///< engine outputs of the seed already used
        std::string language;        ///< "en" or "ko"
        int virtualFps = 0;          ///< 0 for a real clock
        std::uint64_t frame = 0;     ///< the clock when the session opens
        platform::Micros time = 0;
        std::vector<int> rolls;      ///< scripted draws still queued
    };

    /// fingerprint: the build's rules fingerprint, written before each session.
    /// `table`: the balance table played on, as deepdeck-sim's compact JSON, when it is not the
    /// game's own (deepdeck --table); every header carries it, so the replay plays on it.
    ReplayRecorder(platform::PreferenceStore& store, platform::Log& log, std::string fingerprint,
                   std::string table = {});

    /// A scene is about to open on the store (before it is made, so the snapshot is what it reads).
    /// Continues the recording in the store, or starts one when there is none, or drops one made by
    /// another version of the game.
    void beginSession(const SessionStart& start);
    /// The session ends (a restart, the exit): writes what is pending, before the store saves.
    void endSession();

    /// The frame hooks of the game loop: after the clock moved, and before the store commits.
    void frameBegun(platform::Micros now);
    void frameEnded();

    /// Inputs, as they reach the game.
    void pointer(char phase, platform::Vec2 at);
    /// The wheel over a point of the window, in notches.
    void wheel(platform::Vec2 at, float notches);
    /// A scrolling list turned by notches from outside the window (the driver's scroll).
    void scroll(std::string_view path, float notches);
    void key(std::string_view name);
    /// The scene is shown stretched by this much from now on (platform::Scene::setStretch(): the
    /// window or the page took another shape); anchors: stretchAnchors() of the scene.
    void stretch(float value, std::string_view anchors);
    void tap(std::string_view path, platform::Vec2 at);
    void drag(char phase, std::string_view path, platform::Vec2 at);
    void press(std::string_view path);
    void slide(std::string_view path, float value);
    /// event: 'l' loaded, 'f' failed to load, 'o' opening, 'x' failed to show, 'e' earned, 'c' closed.
    void adEvent(char event, std::string_view text = {}, double amount = 0);
    void rolls(const std::vector<int>& values);
    void storeWrite(std::string_view key, const platform::StoredValue& value);
    void storeDelete(std::string_view key);
    void date(std::string_view text);

    /// A new run starts (the reset of a new game).
    void runStarted();
    /// A kill record was filed; list: the records as kept after it.
    void recordFiled(const Record& record, int heroLevel, const std::vector<Record>& list);

    /// The live recording's text, as a .ddr file holds it (with its end line).
    std::string liveText() const;
    /// False after the recording was given up (too long) until the next session.
    bool active() const { return active_; }

    /// The key of the replay kept for the n-th record (0-based) among those equal to record.
    static std::string keyFor(const Record& record, std::size_t occurrence);
    /// The replay kept for records[index], or nullopt.
    static std::optional<std::string> keptReplay(const platform::PreferenceStore& store,
                                                 const std::vector<Record>& records, std::size_t index);
    /// After a filing: deletes the kept replays of records no longer in list (the records as kept
    /// after it), and returns the key the filed record's replay goes under, "" when the list did not
    /// keep it. A replay being played does the same with an empty text, so that its records box
    /// offers Watch on the rows the recorded one did.
    static std::string pruneKept(platform::PreferenceStore& store, const Record& record,
                                 const std::vector<Record>& list);
    /// The store key of the replay kept for records[index] (whether or not one is kept).
    static std::string keptKey(const std::vector<Record>& records, std::size_t index);
    /// Makes the records box offer Watch on each row whose record has a replay kept in the store,
    /// and say "made by an older version" instead on a row whose replay does not play here: one of
    /// another rules fingerprint than this game's, or one refused (by its key) when it was checked.
    static void offerKept(RecordListBtn& records, const platform::PreferenceStore& store, std::string fingerprint,
                          std::function<bool(const std::string&)> refused = {});
    /// What a session's snapshot holds for a kept replay that does not play here (a replay that plays
    /// holds ""), so that a replayed records box marks the same rows.
    static constexpr std::string_view kOutdatedMark = "old";

    /// A chunk is closed once it holds this many bytes.
    static constexpr std::size_t kChunkBytes = 2048;
    /// A recording longer than this (about two hours of frames in the window, or a run's replay with
    /// a long session before it) is given up with a log line; the next start of the game records
    /// again. It bounds each kept replay, and the ten of them. So are recordings past Replay's bounds
    /// on frames, sessions and skipped draws, which a replay file may not pass either.
    static constexpr std::size_t kMaxBytes = 1u << 20;

private:
    void emit(const std::string& line);
    void flushRun();
    void writeChunk();
    void writeRun();
    void dropLive();
    std::string renderRun() const;
    std::string chunkKey(int index) const;
    std::string header() const;
    // A node's path as the session writes it: in full the first time, then @N.
    std::string pathField(std::string_view path);
    // Copies the recording under the key of the record filed in the frame now ending, if any.
    void keepFiled();
    // Takes up the recording the store holds for a new session; false (logged) when it cannot be
    // read or has as many sessions or skipped draws as a replay may.
    bool continueWith(const SessionStart& start);
    // Counts a new session in; false (logged) when a replay could not skip to where it starts.
    bool countSession(const SessionStart& start);

    platform::PreferenceStore& store_;
    platform::Log& log_;
    std::string fingerprint_;
    std::string table_;
    bool active_ = false;
    bool realClock_ = false;
    int first_ = 0;
    int last_ = 0;          // the chunk being written
    int sessionFirst_ = 0;  // the chunk the current session starts in
    std::string chunk_;     // the lines of chunk last_
    bool chunkDirty_ = false;  // chunk_ differs from what the store holds
    std::vector<std::string> paths_;  // named so far in the session
    std::size_t bytes_ = 0; // of the whole recording, roughly
    // The frames since the last line: a count (virtual clock) or their deltas (real clock).
    std::uint64_t runFrames_ = 0;
    std::string runDeltas_;
    // The frame under way: begun, and whether its "B" line is written (an input came inside it).
    bool frameOpen_ = false;
    bool frameLine_ = false;
    platform::Micros lastTime_ = 0;
    platform::Micros delta_ = 0;
    platform::Micros runLastDelta_ = 0;  // the delta the next one in the run is written against
    std::string keepKey_;  // where the recording goes at the frame's end ("" for nowhere)
    // What the recording asks of a replay, kept within Replay's bounds: its sessions, its frames
    // (and the current session's), and the draws its sessions skip; the seed and draws of the last.
    std::size_t sessions_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t sessionFrames_ = 0;
    std::uint64_t skipped_ = 0;
    std::optional<std::uint64_t> lastSeed_;
    std::uint64_t lastUsed_ = 0;
    std::uint64_t sessionUsed_ = 0;
};

/// The ad service the game sees while recording: the real one, with the recorder subscribed to each
/// ad before the game, so every event is recorded in the task that delivers it, just before the
/// game's own handlers run.
class RecordingAdService : public platform::AdService {
public:
    RecordingAdService(platform::AdService& inner, ReplayRecorder& recorder) : inner_(inner), recorder_(recorder) {}
    std::shared_ptr<platform::RewardedAd> createRewardedAd(const std::string& adUnitId) override;

private:
    platform::AdService& inner_;
    ReplayRecorder& recorder_;
};

/// The local date and time the game sees while recording: the real one, each answer recorded.
class RecordingDateTime : public platform::LocalDateTime {
public:
    RecordingDateTime(const platform::LocalDateTime& inner, ReplayRecorder& recorder)
        : inner_(inner), recorder_(recorder) {}
    std::string format(std::string_view pattern) const override;

private:
    const platform::LocalDateTime& inner_;
    ReplayRecorder& recorder_;
};

}  // namespace deepdeck
