// The game recorded frame by frame on the virtual clock and drawn twice on every frame: by a renderer
// that keeps its picture and redraws only what changed, and by one that draws the whole scene. The
// two pictures must be the same, pixel for pixel, on every frame: a card flip, a swipe, a battle
// with its damage numbers, the log opened and scrolled, boxes opened and closed, the keyboard's
// focus moving, the text size changed.

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessDriver.h"
#include "app/KeyboardControl.h"
#include "app/Runtime.h"
#include "backends/sdl/OffscreenCanvas.h"
#include "backends/sdl/SceneRenderer.h"
#include "platform/AssetFolder.h"
#include "support/DriverSession.h"
#include "support/TestAssets.h"

namespace deepdeck {
namespace {

std::vector<std::uint32_t> readPixels(SDL_Renderer* renderer, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4);
    return pixels;
}

// Both renderers on one game. Half the layout's size, as PresentRenderTest: the scale is not a
// whole number, so every rounding of the rectangles shows. The parameter: the picture is kept in
// the output (the canvas keeps its pixels, as a window on a software GL), not in a texture.
class KeptPictureRenderTest : public ::testing::TestWithParam<bool> {
protected:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 640;

    void SetUp() override {
        game_ = std::make_unique<test::DriverSession>(std::nullopt, 5);
        ASSERT_FALSE(HasFailure()) << "the game did not start";
        runtime_ = &game_->runtime();
        driver_ = &game_->driver();
        std::string error;
        keptCanvas_ = sdl::OffscreenCanvas::create(kWidth, kHeight, error);
        wholeCanvas_ = sdl::OffscreenCanvas::create(kWidth, kHeight, error);
        ASSERT_TRUE(keptCanvas_ && wholeCanvas_) << error;
        const std::string font = runtime_->assetFile(platform::assetfile::font);
        const std::string icons = runtime_->assetFile(platform::assetfile::icons);
        kept_ = std::make_unique<sdl::SceneRenderer>(keptCanvas_->renderer(), font, icons, runtime_->log());
        whole_ = std::make_unique<sdl::SceneRenderer>(wholeCanvas_->renderer(), font, icons, runtime_->log());
        kept_->setRedrawChangesOnly(true);
        kept_->setOutputKeepsPicture(GetParam());
        ASSERT_TRUE(kept_->redrawsChangesOnly()) << "the software renderer draws into textures";
    }

    void run(const std::string& command) { ASSERT_EQ(driver_->execute(command), "ok") << command; }
    platform::Scene& scene() { return driver_->scene()->scene(); }

    // Draws the picture both ways and compares them; `label` names the step in a failure.
    void draw(const std::string& label) {
        const platform::Node* focus = driver_->keys()->focus();
        kept_->setFocus(focus);
        whole_->setFocus(focus);
        kept_->draw(scene(), runtime_->clock());
        whole_->draw(scene(), runtime_->clock());
        const auto a = readPixels(keptCanvas_->renderer(), kWidth, kHeight);
        const auto b = readPixels(wholeCanvas_->renderer(), kWidth, kHeight);
        ++draws_;
        const sdl::SceneRenderer::Redrawn& r = kept_->lastRedrawn();
        partial_ += r.whole ? 0 : 1;
        partialPixels_ += r.whole ? 0 : r.pixels;
        if (a == b) {
            return;
        }
        std::size_t wrong = 0;
        std::size_t first = a.size();
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                ++wrong;
                first = std::min(first, i);
            }
        }
        ADD_FAILURE() << label << " (draw " << draws_ << ", " << (r.whole ? "whole" : "partial, ") << r.rects
                      << " rects): " << wrong << " pixels differ, the first at " << first % kWidth << ","
                      << first / kWidth << ": " << std::hex << a[first] << " kept, " << b[first] << " whole";
    }
    // One desktop frame: the game's frame, then both draws.
    void frame(const std::string& label) {
        driver_->loop().frame();
        draw(label);
    }
    void frames(int n, const std::string& label) {
        for (int i = 0; i < n && !HasFailure(); ++i) {
            frame(label);
        }
    }

    std::unique_ptr<test::DriverSession> game_;
    Runtime* runtime_ = nullptr;
    HeadlessDriver* driver_ = nullptr;
    std::unique_ptr<sdl::OffscreenCanvas> keptCanvas_;
    std::unique_ptr<sdl::OffscreenCanvas> wholeCanvas_;
    std::unique_ptr<sdl::SceneRenderer> kept_;
    std::unique_ptr<sdl::SceneRenderer> whole_;
    int draws_ = 0;
    int partial_ = 0;
    long long partialPixels_ = 0;
};

TEST_P(KeptPictureRenderTest, ABattleFromTheFlipToTheLogIsTheWholePictureOnEveryFrame) {
    run("tap NewGameBtn");
    frames(30, "the first card is dealt");
    // A Troll the hero beats (as the render test's battle): the card flips open.
    run("rolls 4 5 17");
    run("tap BackCard");
    frames(40, "the card flips");
    platform::Node* card = scene().find("MainOpenCard");
    ASSERT_TRUE(card);
    const platform::Vec2 from = card->screenPosition();
    card->beginDrag(from);
    for (int i = 1; i <= 10; ++i) {
        card->dragTo({from.x + 32.4f * static_cast<float>(i), from.y});
        frame("the card is swiped");
    }
    card->endDrag({from.x + 324, from.y});
    platform::Node* battle = scene().find("LoadSecondCardPanel");
    for (int i = 0; i < 60 && !battle->visible() && !HasFailure(); ++i) {
        frame("the card flies out");
    }
    ASSERT_TRUE(battle->visible()) << "the swipe did not start the battle";
    const int partialBefore = partial_;
    platform::Node* result = scene().find("SecondCardPanel");
    for (int i = 0; i < 60 * 20 && !result->visible() && !HasFailure(); ++i) {
        frame("the battle");
    }
    ASSERT_TRUE(result->visible()) << "the battle did not end in 20 s";
    // The battle's turns change small parts of the picture: most of its draws are partial.
    EXPECT_GT(partial_ - partialBefore, 0) << "no partial redraw in the battle";
    frames(30, "the result card");

    // The log: opened, scrolled by the wheel a notch a frame up and back, closed.
    run("tap LogButton");
    frames(20, "the log opens");
    for (int i = 0; i < 6; ++i) {
        run("scroll battleLogGrid -0.5");
        frame("the log scrolls up");
    }
    for (int i = 0; i < 6; ++i) {
        run("scroll battleLogGrid 0.5");
        frame("the log scrolls down");
    }
    for (const char* key : {"home", "down", "pagedown", "end"}) {
        run(std::string("key ") + key);
        frames(2, std::string("the log after ") + key);
    }
    run("tap LogButton");
    frames(20, "the log closes");
    EXPECT_GT(partial_, 0);
}

TEST_P(KeptPictureRenderTest, BoxesFocusAndTextSizeAreTheWholePictureOnEveryFrame) {
    run("tap NewGameBtn");
    frames(30, "the main page");
    // Boxes open over the page and give way to one another.
    for (const char* box : {"ItemBtn", "SkillBtn", "HeroBtn", "RecordBtn", "SettingBtn"}) {
        run(std::string("tap ") + box);
        frames(12, std::string("the box of ") + box);
    }
    // The settings box: the text size grows, then goes back (every text is fitted again).
    run("tap TextSize150Btn");
    frames(6, "text at 150 %");
    run("tap TextSize100Btn");
    frames(6, "text at 100 %");
    // The keyboard's focus frame walks over the box's controls and moves a slider's knob.
    int focused = 0;
    for (const char* key : {"tab", "tab", "tab", "right", "right", "tab", "left", "tab", "tab"}) {
        run(std::string("key ") + key);
        focused += driver_->keys()->focus() ? 1 : 0;
        frames(3, std::string("the focus after ") + key);
    }
    EXPECT_GT(focused, 0) << "no key took the focus";
    run("tap SettingBtn");
    frames(12, "every box closed");
    // A gold card, dealt, flipped and swiped away with many frames between two draws.
    run("advance 0.4");
    draw("a card dealt between draws");
    run("rolls 1 1 0");
    run("tap BackCard");
    frames(30, "the gold card flips");
    run("swipe MainOpenCard right");
    draw("the swipe between draws");
    frames(40, "the next card");
    EXPECT_GT(partial_, 0);
}

INSTANTIATE_TEST_SUITE_P(KeptIn, KeptPictureRenderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Output" : "Texture"; });

}  // namespace
}  // namespace deepdeck
