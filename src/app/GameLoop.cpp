#include "app/GameLoop.h"

#include <exception>
#include <string>

namespace deepdeck {

bool GameLoop::guard(const char* what, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        runtime_.log().error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        runtime_.log().error(std::string(what) + " failed with an exception that is not a std::exception");
    }
    return false;
}

void GameLoop::beginFrame() {
    runtime_.clock().beginFrame();
    if (ReplayRecorder* recorder = runtime_.recorder()) {
        recorder->frameBegun(runtime_.clock().now());
    }
    // The queue logs each failing task itself and never throws.
    runtime_.mainThread().drain();
}

void GameLoop::updateScene() {
    if (scene_) {
        scene_->update();
    }
}

void GameLoop::tickRoutines() { runtime_.routines().tick(); }

void GameLoop::endFrame() {
    guard("the per-frame step", [this] { updateScene(); });
    const std::uint64_t stepped = scene_ ? scene_->scene().revision() : 0;
    // The scheduler logs each failing routine itself; the guard is for a fault of the scheduler.
    guard("the timed routines", [this] { tickRoutines(); });
    if (scene_) {
        // After the routines, so that what they played this frame shows in this frame's picture.
        scene_->scene().animate();
        scene_->scene().collectGarbage();
    }
    changedAfterStep_ = scene_ && scene_->scene().revision() != stepped;
    if (ReplayRecorder* recorder = runtime_.recorder()) {
        recorder->frameEnded();  // its writes go with the frame's
    }
    runtime_.store().commitFrame();
}

}  // namespace deepdeck
