#pragma once

#include <cstdint>
#include <functional>

#include "app/GameScene.h"
#include "app/Runtime.h"

namespace deepdeck {

/// One frame of the game, the same for the desktop front-end and the headless driver:
///
/// 1. beginFrame(): the frame clock moves on; the work other threads handed to the main thread
///    (ad service events) runs.
/// 2. The caller delivers input (pointer, keys, driver commands).
/// 3. endFrame(): the per-frame step of the scene; the timed routines whose wait is over, in start
///    order; the animations under way move on to the frame's time; nodes destroyed during the frame
///    are freed; the store commits the frame's writes.
///
/// An exception escaping a handler or routine is logged and the game goes on: a fault in one
/// frame must not take the player's run with it. Front ends run every call into the game (the
/// scene's start, input delivery) through guard(), so nothing thrown crosses their loop.
class GameLoop {
public:
    explicit GameLoop(Runtime& runtime) : runtime_(runtime) {}

    /// The scene the frames run; null between a close and the next open.
    void setScene(GameScene* scene) { scene_ = scene; }
    GameScene* scene() const { return scene_; }

    void beginFrame();
    void endFrame();
    /// Whether the last endFrame() changed the scene after its per-frame step (a routine showed a
    /// page, an animation ended): the step has not seen that change yet, so a front end that sleeps
    /// until input must run another frame first, or what the step would show (a hint, a card's last
    /// pose) waits for the next mouse move.
    bool changedAfterStep() const { return changedAfterStep_; }
    void frame() {
        beginFrame();
        endFrame();
    }

    /// Runs a call into the game; an exception escaping it is logged as "<what> failed: ..." and
    /// swallowed. False when it threw.
    bool guard(const char* what, const std::function<void()>& step);

private:
    void updateScene();
    void tickRoutines();

    Runtime& runtime_;
    GameScene* scene_ = nullptr;
    bool changedAfterStep_ = false;
};

}  // namespace deepdeck
