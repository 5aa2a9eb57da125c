#pragma once

#include "app/GameScene.h"
#include "support/TestServices.h"

namespace deepdeck::test {

/// A whole scene on fresh headless services, through both start-up phases. Destroying it clears
/// every `instance`; the next TestScene starts on an empty store.
struct TestScene {
    explicit TestScene(platform::Language language = platform::Language::english) : ts(language) {
        scene.start();
    }
    TestServices ts;
    GameScene scene{ts.services, test::sceneFile()};
};

}  // namespace deepdeck::test
