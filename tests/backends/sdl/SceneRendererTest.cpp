#include "backends/sdl/SceneRenderer.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/sdl/OffscreenCanvas.h"
#include "platform/FrameClock.h"
#include "platform/Log.h"
#include "platform/Scene.h"

using namespace deepdeck::platform;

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

}  // namespace
