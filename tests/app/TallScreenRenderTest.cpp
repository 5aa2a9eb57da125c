// Phones from 16:9 to 20:9 drawn through the headless driver's offscreen renderer: the header
// reaches the top edge, the menu bar the bottom one and the background everything between, with no
// band of the letterbox's colour; the cards and boxes stay where the layout puts them.

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HeadlessDriver.h"
#include "app/Runtime.h"
#include "support/TestAssets.h"

namespace deepdeck {
namespace {

namespace fs = std::filesystem;
using platform::Node;
using platform::Vec2;

// The renderer's own fills: the letterbox beside a layout that does not fill the picture, and the
// layout's bare background.
constexpr std::uint32_t rgba(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16 |
           0xffu << 24;
}
constexpr std::uint32_t kLetterbox = rgba(10, 9, 14);
constexpr std::uint32_t kBackground = rgba(34, 30, 42);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    static Picture load(const fs::path& file) {
        Picture p;
        SDL_Surface* raw = IMG_Load(file.c_str());
        if (!raw) {
            return p;
        }
        SDL_Surface* rgbaSurface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!rgbaSurface) {
            return p;
        }
        p.width = rgbaSurface->w;
        p.height = rgbaSurface->h;
        p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint8_t*>(rgbaSurface->pixels) + y * rgbaSurface->pitch;
            std::memcpy(&p.pixels[static_cast<std::size_t>(y) * p.width], row, p.width * 4u);
        }
        SDL_FreeSurface(rgbaSurface);
        return p;
    }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // How many pixels of row y (or column x) are of this colour.
    int inRow(int y, std::uint32_t colour) const {
        int n = 0;
        for (int x = 0; x < width; ++x) {
            n += at(x, y) == colour;
        }
        return n;
    }
    int inColumn(int x, std::uint32_t colour) const {
        int n = 0;
        for (int y = 0; y < height; ++y) {
            n += at(x, y) == colour;
        }
        return n;
    }
};

// A node's rectangle in reference units: bottom, top, left, right.
struct Rect {
    float bottom, top, left, right;
};
Rect rectOf(const Node& n) {
    const Vec2 c = n.screenPosition();
    return {c.y - n.size().y / 2, c.y + n.size().y / 2, c.x - n.size().x / 2, c.x + n.size().x / 2};
}

class TallScreenRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("deepdeck-tall-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // A game on the main page with the face-down card dealt, drawn on a screen of this shape.
    std::unique_ptr<HeadlessDriver> mainPage(float width, float height) {
        Runtime::Config config;
        config.headless = true;
        config.seed = 5;
        config.assetsDir = test::assets().folder();
        std::string error;
        runtime_ = Runtime::create(config, log_, error);
        EXPECT_TRUE(runtime_) << error;
        auto driver = std::make_unique<HeadlessDriver>(*runtime_, out_);
        EXPECT_TRUE(driver->open(error)) << error;
        EXPECT_TRUE(driver->enableRendering(error)) << error;
        std::ostringstream screen;
        screen << "screen " << width << ' ' << height;
        for (const std::string& line : {screen.str(), std::string("tap NewGameBtn"), std::string("advance 0.5")}) {
            const std::string answer = driver->execute(line);
            EXPECT_FALSE(answer.starts_with("error")) << line << ": " << answer;
        }
        return driver;
    }

    platform::Log log_{false};
    std::unique_ptr<Runtime> runtime_;
    std::ostringstream out_;
    fs::path dir_;
};

// The header band, the menu band and the background at 9:16, 9:19.5 and 9:20 (and the two phones of
// the browser's matrix): their rectangles reach the edges shown, and the picture's outermost rows
// and columns hold no pixel of the letterbox; the top row is the header's, the bottom row the menu
// bar's, not the bare background.
TEST_F(TallScreenRenderTest, TheHeaderTheMenuBarAndTheBackgroundLeaveNoBand) {
    struct Case {
        const char* name;
        float width, height;
    };
    for (const Case c : {Case{"9:16", 360, 640}, Case{"9:19.5", 360, 780}, Case{"9:20", 360, 800},
                         Case{"390 x 844", 390, 844}, Case{"412 x 915", 412, 915}}) {
        SCOPED_TRACE(c.name);
        auto driver = mainPage(c.width, c.height);
        const platform::Scene& scene = driver->scene()->scene();
        const float stretch = scene.stretch();
        EXPECT_NEAR(scene.shownSize().y / scene.shownSize().x, c.height / c.width, 0.002f);
        const float top = scene.layoutSize().y + stretch;
        const float bottom = -stretch;
        const Rect header = rectOf(*scene.find("HeaderPanel/HeaderBand"));
        const Rect menu = rectOf(*scene.find("MenuBar/MenuBand"));
        EXPECT_GE(header.top, top) << "a band above the header";
        EXPECT_LE(menu.bottom, bottom) << "a band below the menu bar";
        EXPECT_LE(header.left, 0);
        EXPECT_GE(header.right, 720);
        EXPECT_LE(menu.left, 0);
        EXPECT_GE(menu.right, 720);
        // Nothing of the header or the menu bar leaves the screen but their bands' outer edges.
        EXPECT_LE(rectOf(*scene.find("HeaderPanel")).top, top);
        EXPECT_GE(rectOf(*scene.find("MenuBar")).bottom, bottom);
        EXPECT_GE(rectOf(*scene.find("MainPagePanel")).top, top) << "the page does not reach the top";
        EXPECT_LE(rectOf(*scene.find("MainPagePanel")).bottom, bottom) << "the page does not reach the bottom";

        const fs::path file = dir_ / (std::string("main-") + std::to_string(static_cast<int>(c.height)) + ".png");
        ASSERT_EQ(driver->execute("screenshot " + file.string()), "ok");
        const Picture p = Picture::load(file);
        ASSERT_FALSE(p.pixels.empty()) << IMG_GetError();
        EXPECT_EQ(p.width, 720);
        EXPECT_EQ(p.height, static_cast<int>(std::round(720 * c.height / c.width)));
        for (int y : {0, p.height - 1}) {
            EXPECT_EQ(p.inRow(y, kLetterbox), 0) << "row " << y << " is letterbox";
            EXPECT_LT(p.inRow(y, kBackground), p.width / 20) << "row " << y << " is bare background";
        }
        for (int x : {0, p.width - 1}) {
            EXPECT_EQ(p.inColumn(x, kLetterbox), 0) << "column " << x << " is letterbox";
        }
    }
}

// A taller screen than 9:20 keeps the 9:20 layout and letterboxes the rest, evenly: the game never
// stretches past the shapes it is laid out for.
TEST_F(TallScreenRenderTest, PastTwentyByNineTheRestIsLetterbox) {
    auto driver = mainPage(360, 900);
    EXPECT_EQ(driver->scene()->scene().stretch(), platform::Scene::kMaxStretch);
    const fs::path file = dir_ / "main-900.png";
    ASSERT_EQ(driver->execute("screenshot " + file.string()), "ok");
    const Picture p = Picture::load(file);
    ASSERT_FALSE(p.pixels.empty()) << IMG_GetError();
    EXPECT_EQ(p.inRow(0, kLetterbox), p.width);
    EXPECT_EQ(p.inRow(p.height - 1, kLetterbox), p.width);
    EXPECT_EQ(p.inRow(p.height / 2, kLetterbox), 0);
}

// What the layout places stays put on every shape: every node outside the header and the menu bar
// has the same screen position at 9:16 and at 9:20 (the card's resting place, the swipe's lines, the
// info panel's lines and the boxes all rest on it), and the header and the menu bar move as a whole,
// also when the screen changes shape during the game (a window resized).
TEST_F(TallScreenRenderTest, TheCardsAndBoxesKeepTheirPlacesAndTheBarsMoveWhole) {
    std::map<std::string, Vec2> flat;
    auto driver = mainPage(360, 640);
    driver->scene()->scene().walk([&](const std::string& path, const Node& n) { flat[path] = n.screenPosition(); });
    ASSERT_FALSE(driver->execute("screen 9 20").starts_with("error"));
    const float stretch = driver->scene()->scene().stretch();
    ASSERT_EQ(stretch, platform::Scene::kMaxStretch);
    std::size_t compared = 0;
    driver->scene()->scene().walk([&](const std::string& path, const Node& n) {
        const auto it = flat.find(path);
        if (it == flat.end()) {
            return;
        }
        ++compared;
        const float moved = path.starts_with("HeaderPanel") ? stretch : path.starts_with("MenuBar") ? -stretch : 0;
        EXPECT_FLOAT_EQ(n.screenPosition().x, it->second.x) << path;
        EXPECT_FLOAT_EQ(n.screenPosition().y, it->second.y + moved) << path;
    });
    EXPECT_GT(compared, 200u);
}

}  // namespace
}  // namespace deepdeck
