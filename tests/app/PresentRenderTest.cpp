// A battle recorded frame by frame on the virtual clock, every frame drawn offscreen and hashed: the
// desktop loop's draw decision (FramePacer on the scene's revision) presents every frame whose
// picture differs from the one before, and, from the battle's start to its result card, never a
// picture the screen already shows. (The swipe's fly-out before it moves the card on while it is
// already off the screen: those few frames are presented though nothing shows.)

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/FramePacer.h"
#include "app/HeadlessDriver.h"
#include "app/KeyboardControl.h"
#include "app/Runtime.h"
#include "backends/sdl/OffscreenCanvas.h"
#include "backends/sdl/SceneRenderer.h"
#include "platform/AssetFolder.h"
#include "support/TestAssets.h"

namespace deepdeck {
namespace {

std::uint64_t pictureHash(SDL_Renderer* renderer, int width, int height, std::vector<std::uint32_t>& pixels) {
    pixels.resize(static_cast<std::size_t>(width) * height);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4);
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (std::uint32_t p : pixels) {
        h = (h ^ p) * 1099511628211ull;
    }
    return h;
}

}  // namespace

TEST(PresentRenderTest, ABattlePresentsEveryChangedFrameAndNoRepeatedOne) {
    platform::Log log(false);
    Runtime::Config config;
    config.headless = true;
    config.seed = 5;
    config.assetsDir = test::assets().folder();
    std::string error;
    auto runtime = Runtime::create(config, log, error);
    ASSERT_TRUE(runtime) << error;
    std::ostringstream answers;
    HeadlessDriver driver(*runtime, answers);
    ASSERT_TRUE(driver.open(error)) << error;
    // Half the layout's size: a quarter of the pixels to draw and hash, every change still shows.
    const int width = 360;
    const int height = 640;
    auto canvas = sdl::OffscreenCanvas::create(width, height, error);
    ASSERT_TRUE(canvas) << error;
    sdl::SceneRenderer renderer(canvas->renderer(), runtime->assetFile(platform::assetfile::font),
                                     runtime->assetFile(platform::assetfile::icons), runtime->log());
    // A Troll the hero beats (as the render test's battle).
    for (const char* command : {"tap NewGameBtn", "advance 0.5", "rolls 4 5 17"}) {
        ASSERT_EQ(driver.execute(command), "ok") << command;
    }

    FramePacer pacer(60);
    platform::Scene& scene = driver.scene()->scene();
    std::uint64_t previous = 0;
    std::uint64_t onScreen = 0;
    int frames = 0;
    int changedFrames = 0;
    int presents = 0;
    std::vector<std::uint32_t> pixels;
    int battleFrom = -1;
    int battleChanged = 0;
    std::vector<int> missed;    // frames that changed the picture but were not presented
    std::vector<int> repeated;  // frames of the battle presented with the picture already on screen
    // One desktop frame: the game's frame, then the draw decision; the picture is drawn anyway to
    // know the truth.
    auto frame = [&] {
        driver.loop().frame();
        renderer.draw(scene, runtime->clock());
        const std::uint64_t hash = pictureHash(canvas->renderer(), width, height, pixels);
        const PictureKey key{scene.revision(), false, 0, driver.keys()->focus()};
        const bool present = pacer.needsDraw(key);
        const bool changed = frames == 0 || hash != previous;
        changedFrames += changed ? 1 : 0;
        battleChanged += (changed && battleFrom >= 0) ? 1 : 0;
        if (changed && !present) {
            missed.push_back(frames);
        }
        if (present) {
            if (battleFrom >= 0 && hash == onScreen) {
                repeated.push_back(frames);
            }
            onScreen = hash;
            ++presents;
            pacer.presented(key);
        }
        previous = hash;
        ++frames;
    };

    // The card flips open (a clip: a new picture every frame), then is swiped into the battle.
    ASSERT_EQ(driver.execute("tap BackCard"), "ok");
    for (int i = 0; i < 36; ++i) {
        frame();
    }
    platform::Node* card = scene.find("MainOpenCard");
    const platform::Vec2 from = card->screenPosition();
    card->beginDrag(from);
    for (int i = 1; i <= 10; ++i) {
        card->dragTo({from.x + 32.4f * static_cast<float>(i), from.y});
        frame();
    }
    card->endDrag({from.x + 324, from.y});
    platform::Node* battle = scene.find("LoadSecondCardPanel");
    for (int i = 0; i < 60 && !battle->visible(); ++i) {
        frame();
    }
    ASSERT_TRUE(battle->visible()) << "the swipe did not start the battle";
    battleFrom = frames;
    const int presentsBefore = presents;
    platform::Node* result = scene.find("SecondCardPanel");
    for (int i = 0; i < 60 * 20 && !result->visible(); ++i) {
        frame();
    }
    ASSERT_TRUE(result->visible()) << "the battle did not end in 20 s";
    for (int i = 0; i < 60; ++i) {  // and a second of the result card
        frame();
    }

    EXPECT_TRUE(missed.empty()) << missed.size() << " changed frames not presented, the first at frame "
                                << (missed.empty() ? -1 : missed.front());
    EXPECT_TRUE(repeated.empty()) << repeated.size() << " presents repeat the picture on screen, the first at frame "
                                  << (repeated.empty() ? -1 : repeated.front());
    // The battle's damage numbers rise and fade on every frame they show, so a battle presents many
    // frames, but exactly the ones whose picture changed, and the still ones (the result card) not.
    const int battleFrames = frames - battleFrom;
    EXPECT_EQ(presents - presentsBefore, battleChanged);
    EXPECT_LT(presents - presentsBefore, battleFrames)
        << presents - presentsBefore << " presents in " << battleFrames << " frames of battle";
}

}  // namespace deepdeck
