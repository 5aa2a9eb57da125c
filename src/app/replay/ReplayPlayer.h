#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessDriver.h"
#include "app/Runtime.h"
#include "app/replay/Replay.h"
#include "platform/Device.h"
#include "platform/FrameClock.h"
#include "platform/Log.h"
#include "platform/PointerRouter.h"

namespace deepdeck {

/// The frame clock of a replay: each frame's time is the recorded one (a virtual clock's from its
/// frame number, a real clock's from the recorded delta).
class ReplayClock : public platform::FrameClock {
public:
    /// A session opens with the clock at this frame and time.
    void reset(std::uint64_t frame, platform::Micros time, int virtualFps);
    /// The delta of the next frame on a real clock.
    void setNextDelta(platform::Micros delta) { delta_ = delta; }

    void beginFrame() override;
    platform::Micros now() const override { return now_; }
    std::uint64_t frame() const override { return frame_; }

private:
    std::uint64_t frame_ = 0;
    platform::Micros now_ = 0;
    int fps_ = 60;
    platform::Micros delta_ = 0;
};

/// The local date and time of a replay: the recorded answers, in order.
class ReplayDateTime : public platform::LocalDateTime {
public:
    void push(std::string text) { answers_.push_back(std::move(text)); }
    std::string format(std::string_view pattern) const override;
    /// Whether the game asked more often than the recording did.
    bool overrun() const { return overrun_; }

private:
    mutable std::deque<std::string> answers_;
    mutable bool overrun_ = false;
};

/// Plays a replay on a scene of its own: a runtime with a memory store that starts as the recording's
/// did, the recorded clock, seed and date, and scripted ads raised where the recording had them; the
/// player's store and sound are never touched. Each frame runs as the game's loop runs it, with the
/// recorded inputs delivered where they came (between frames, or inside one after the ad events).
///
/// Checks as it goes: the store when each later session opens, and the store's hash when a run starts
/// and when a kill record is filed. A difference stops the replay with a message naming it, rather
/// than playing on a different run.
class ReplayPlayer {
public:
    /// Refuses (null, and the reason in error) a replay of another rules fingerprint, and one whose
    /// scene cannot be set up.
    static std::unique_ptr<ReplayPlayer> open(Replay replay, const std::string& assetsDir, std::string& error);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Plays on to the end of the next frame; false once the replay has ended (or stopped on a
    /// difference), when no frame was run.
    bool step();
    /// Plays to the end.
    void playToEnd();

    bool ended() const { return ended_; }
    /// Why the replay stopped before its end ("" while it plays the same game).
    const std::string& divergence() const { return divergence_; }
    /// True once the replay has played to the start of the recorded run (the new game's reset).
    bool runStarted() const { return runStarted_; }
    /// Whether the recording holds the start of a run at all.
    bool hasRunStart() const { return hasRunStart_; }

    /// The state the headless driver's `dump` prints.
    nlohmann::json dump() { return driver_->dump(); }
    GameScene* scene() { return driver_->scene(); }
    Runtime& runtime() { return *runtime_; }
    const Replay& replay() const { return replay_; }
    /// Frames played so far, and in all.
    std::uint64_t framesPlayed() const { return framesPlayed_; }
    std::uint64_t frameCount() const { return frameCount_; }

private:
    ReplayPlayer(Replay replay, std::unique_ptr<platform::Log> log);
    bool openSession(std::size_t index, std::string& error);
    void watchScene();
    void beginFrame();
    void endFrame();
    void deliver(const Replay::Item& item);
    // Pointer, wheel and key; a gesture on a node; an ad event.
    void deliverInput(const Replay::Item& item);
    void deliverGesture(const Replay::Item& item);
    void deliverAd(const Replay::Item& item);
    platform::Node* node(std::string_view path);
    void diverge(const std::string& what);
    // The end of the recording: ended, or diverged when a check of it was never met.
    void finish();
    // The next R or X of the recording after the ones already checked.
    const Replay::Item* nextCheck(char type);

    Replay replay_;
    std::unique_ptr<platform::Log> log_;
    ReplayClock clock_;
    ReplayDateTime date_;
    std::unique_ptr<Runtime> runtime_;
    std::ostringstream out_;
    std::unique_ptr<HeadlessDriver> driver_;
    std::unique_ptr<platform::PointerRouter> pointer_;

    std::size_t session_ = 0;
    std::size_t item_ = 0;
    std::uint64_t pendingFrames_ = 0;
    std::deque<platform::Micros> pendingDeltas_;
    bool frameOpen_ = false;
    bool ended_ = false;
    std::string divergence_;
    bool runStarted_ = false;
    bool hasRunStart_ = false;
    // The checks (R and X items) in recording order, and how many were met.
    std::vector<const Replay::Item*> checks_;
    std::size_t checked_ = 0;
    std::uint64_t framesPlayed_ = 0;
    std::uint64_t frameCount_ = 0;
};

}  // namespace deepdeck
