#include "app/GameLoop.h"

#include <exception>
#include <string>

namespace deepdeck {

void GameLoop::guarded(const char* what, void (GameLoop::*step)()) {
    try {
        (this->*step)();
    } catch (const std::exception& e) {
        runtime_.log().error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        runtime_.log().error(std::string(what) + " failed with an unknown exception");
    }
}

void GameLoop::beginFrame() {
    runtime_.clock().beginFrame();
    try {
        runtime_.mainThread().drain();
    } catch (const std::exception& e) {
        runtime_.log().error(std::string("an ad event failed: ") + e.what());
    }
}

void GameLoop::updateScene() {
    if (scene_) {
        scene_->update();
    }
}

void GameLoop::tickRoutines() { runtime_.routines().tick(); }

void GameLoop::endFrame() {
    guarded("the per-frame step", &GameLoop::updateScene);
    guarded("a timed routine", &GameLoop::tickRoutines);
    if (scene_) {
        scene_->scene().collectGarbage();
    }
    runtime_.store().commitFrame();
}

}  // namespace deepdeck
