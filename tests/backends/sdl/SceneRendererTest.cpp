#include "backends/sdl/SceneRenderer.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/sdl/OffscreenCanvas.h"
#include "platform/FrameClock.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SliderNode.h"
#include "platform/TextNode.h"
#include "support/TestAssets.h"

using namespace deepdeck::platform;
using namespace deepdeck::sdl;

namespace {

struct Pixel {
    std::uint8_t r, g, b;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

constexpr Pixel kLetterbox{10, 9, 14};
constexpr Pixel kWhite{255, 255, 255};

// The layout (720 x 1280) at a tenth: a 72 x 128 rectangle, centred in each canvas.
struct Shape {
    const char* name;
    int width, height;
};

class LayoutClip : public ::testing::TestWithParam<Shape> {
protected:
    // A white panel 40 units past every edge of the layout, as the header band runs past its sides
    // and top; an overlay scene gets the same, to be drawn over the first.
    static void overhang(Scene& scene) {
        Node* band = scene.root().add<Node>("Band");
        band->setSize({800, 1360});
        NodeStyle style;
        style.fill = Color{255, 255, 255, 255};
        band->setStyle(style);
    }

    std::vector<Pixel> read(SDL_Renderer* renderer, int width, int height) {
        std::vector<std::uint32_t> raw(static_cast<std::size_t>(width) * height);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, raw.data(), width * 4);
        std::vector<Pixel> out;
        for (std::uint32_t p : raw) {
            out.push_back({static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                           static_cast<std::uint8_t>(p >> 16)});
        }
        return out;
    }

    // Every pixel outside the layout's rectangle is the letterbox; every one inside is the panel.
    void expectCutAtTheLayout(const std::vector<Pixel>& pixels, int width, int height) {
        const int left = (width - 72) / 2;
        const int top = (height - 128) / 2;
        int wrong = 0;
        std::string first;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= left && x < left + 72 && y >= top && y < top + 128;
                const Pixel got = pixels[static_cast<std::size_t>(y) * width + x];
                if (got != (inside ? kWhite : kLetterbox)) {
                    if (wrong++ == 0) {
                        // Appended: GCC 12's optimiser warns (-Wrestrict, falsely) about "(" + std::string.
                        first = std::string("(").append(std::to_string(x)) + ", " + std::to_string(y) + ") is " +
                                std::to_string(got.r) + "," + std::to_string(got.g) + "," +
                                std::to_string(got.b) + (inside ? " inside" : " outside");
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
    }

    Log log{false};
};

TEST_P(LayoutClip, NothingIsDrawnPastTheLayoutsEdges) {
    const Shape shape = GetParam();
    std::string error;
    auto canvas = OffscreenCanvas::create(shape.width, shape.height, error);
    ASSERT_TRUE(canvas) << error;
    // No font or icons: neither is drawn here, and their absence is only logged.
    SceneRenderer renderer(canvas->renderer(), "no-font.ttf", "no-icons.json", log);
    Scene scene;
    overhang(scene);
    VirtualFrameClock clock;

    renderer.draw(scene, clock);
    expectCutAtTheLayout(read(canvas->renderer(), shape.width, shape.height), shape.width, shape.height);

    // The overlay (the ad offer) is cut the same way.
    Scene overlay;
    overhang(overlay);
    renderer.drawOver(overlay, clock);
    expectCutAtTheLayout(read(canvas->renderer(), shape.width, shape.height), shape.width, shape.height);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutClip,
                         ::testing::Values(Shape{"exact", 72, 128}, Shape{"wide", 144, 128},
                                           Shape{"tall", 72, 256}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a node draws, at half the layout's size (a phone's 360 x 640): a slider's knob only where a
// finger can move it, and an outlined text's glyphs ringed in the outline's colour.
class Looks : public ::testing::Test {
protected:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 640;
    void SetUp() override {
        std::string error;
        canvas = OffscreenCanvas::create(kWidth, kHeight, error);
        ASSERT_TRUE(canvas) << error;
    }
    Pixel at(Vec2 layout) {
        const int x = static_cast<int>(layout.x / 2);
        const int y = static_cast<int>((1280 - layout.y) / 2);
        std::uint32_t p = 0;
        const SDL_Rect one{x, y, 1, 1};
        SDL_RenderReadPixels(canvas->renderer(), &one, SDL_PIXELFORMAT_ABGR8888, &p, 4);
        return {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p >> 16)};
    }
    int count(Pixel colour) {
        std::vector<std::uint32_t> raw(static_cast<std::size_t>(kWidth) * kHeight);
        SDL_RenderReadPixels(canvas->renderer(), nullptr, SDL_PIXELFORMAT_ABGR8888, raw.data(), kWidth * 4);
        int n = 0;
        for (std::uint32_t p : raw) {
            n += Pixel{static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                       static_cast<std::uint8_t>(p >> 16)} == colour;
        }
        return n;
    }
    Log log{false};
    std::unique_ptr<OffscreenCanvas> canvas;
    VirtualFrameClock clock;
};

TEST_F(Looks, OnlyASliderAFingerCanMoveHasAKnob) {
    SceneRenderer renderer(canvas->renderer(), "no-font.ttf", "no-icons.json", log);
    Scene scene;
    auto* volume = scene.root().add<SliderNode>("Volume");
    volume->setPosition({0, 200, 0});
    volume->setSize({400, 40});
    volume->setValue(0.5f);
    volume->onValueChanged([](float) {});
    auto* health = scene.root().add<SliderNode>("Health");
    health->setPosition({0, -200, 0});
    health->setSize({400, 40});
    health->setValue(0.5f);
    renderer.draw(scene, clock);
    // Above the track, inside where the knob's circle would be.
    constexpr Pixel kKnob{250, 236, 200};
    EXPECT_EQ(at({360, 640 + 200 + 14}), kKnob);
    EXPECT_NE(at({360, 640 - 200 + 14}), kKnob) << "the value bar shows a knob no finger can move";
}

TEST_F(Looks, AnOutlinedTextIsRingedInItsOutlineColour) {
    if (!std::filesystem::exists(deepdeck::test::assetFile(assetfile::font))) {
        DEEPDECK_MISSING_BUILT_ASSET(deepdeck::test::assetFile(assetfile::font) << " is missing; the build makes it");
    }
    SceneRenderer renderer(canvas->renderer(), deepdeck::test::assetFile(assetfile::font), "no-icons.json", log);
    constexpr Pixel kRing{255, 0, 0};
    for (const bool outlined : {false, true}) {
        SCOPED_TRACE(outlined ? "outlined" : "plain");
        Scene scene;
        auto* label = scene.root().add<TextNode>("Damage");
        label->setSize({200, 80});
        label->setFontSize(48);
        label->setText("-3");
        if (outlined) {
            label->setOutline(Color{255, 0, 0, 255});
        }
        renderer.draw(scene, clock);
        if (outlined) {
            EXPECT_GT(count(kRing), 20);
            EXPECT_GT(count(kWhite), 5) << "the glyphs themselves stay on top";
        } else {
            EXPECT_EQ(count(kRing), 0);
        }
    }
}

}  // namespace

