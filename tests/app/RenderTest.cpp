// Every screen drawn through the headless driver's offscreen renderer and read back from its PNG:
// the picture has the layout's size, and the rectangle of the screen's card (or box) holds a drawn
// picture, not a flat fill or the bare page.

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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
#include "support/DriverSession.h"
#include "support/TestAssets.h"

namespace deepdeck {
namespace {

namespace fs = std::filesystem;

// A PNG read back as 32-bit RGBA, row 0 at the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    static Picture load(const fs::path& file, std::string& error) {
        Picture p;
        SDL_Surface* raw = IMG_Load(file.c_str());
        if (!raw) {
            error = IMG_GetError();
            return p;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!rgba) {
            error = SDL_GetError();
            return p;
        }
        p.width = rgba->w;
        p.height = rgba->h;
        p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            std::memcpy(&p.pixels[static_cast<std::size_t>(y) * p.width], row, p.width * 4u);
        }
        SDL_FreeSurface(rgba);
        return p;
    }

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    }
    return d;
}

// What a rectangle of the picture holds: how many colours, and how much of it is drawn over the page.
struct RegionStats {
    std::size_t pixels = 0;
    std::size_t distinctColours = 0;
    double coverage = 0;  // share of pixels unlike the page's background colour
};

RegionStats measure(const Picture& p, int x0, int y0, int x1, int y1) {
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(p.width, x1);
    y1 = std::min(p.height, y1);
    auto inside = [&](int x, int y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
    // The page's background is the most common colour around the rectangle (a box may cover most
    // of the picture, so the rectangle itself does not count).
    std::map<std::uint32_t, std::size_t> around;
    std::map<std::uint32_t, std::size_t> within;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            ++(inside(x, y) ? within : around)[p.at(x, y)];
        }
    }
    RegionStats s;
    if (around.empty() || within.empty()) {
        return s;
    }
    const std::uint32_t page =
        std::max_element(around.begin(), around.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    std::size_t unlike = 0;
    for (const auto& [colour, count] : within) {
        s.pixels += count;
        // The renderer fills with exact colours, so a small difference is already a drawn one.
        if (channelDistance(colour, page) > 6) {
            unlike += count;
        }
    }
    s.distinctColours = within.size();
    s.coverage = static_cast<double>(unlike) / static_cast<double>(s.pixels);
    return s;
}

struct Screen {
    const char* name;
    std::vector<std::string> commands;  // driver commands that bring the screen up
    // The nodes whose rectangle must be drawn; the first visible one is checked (a win shows one of
    // two reward cards).
    std::vector<std::string> cards;
    // What the rectangle must hold at least: the share drawn over the page, and distinct colours.
    // A face-down card's back may be plain; every other card or box carries text and icons, which
    // bring hundreds of colours where a flat fill has a handful. The log and the records box draw rows on
    // a ground close to the page's, so only their rows count as covering.
    double minCoverage;
    std::size_t minColours;
};

void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.name; }

// Opening a monster card: the two draws of the card type, then the monster's index (a Troll).
const std::vector<std::string> kOpenMonster = {"tap NewGameBtn", "advance 0.5", "rolls 4 5 17", "tap BackCard",
                                               "advance 0.6"};

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// With seed 5 the Troll loses: the battle ends well within nine seconds.
const std::vector<std::string> kBattleWon = plus(kOpenMonster, {"swipe MainOpenCard right", "advance 9"});

const Screen kScreens[] = {
    {"TitlePage", {"advance 0.2"}, {"NewGameBtn"}, 0.8, 20},
    {"FaceDownCard", {"tap NewGameBtn", "advance 0.5"}, {"BackCard"}, 0.8, 2},
    {"MonsterCard", kOpenMonster, {"MainOpenCard"}, 0.8, 100},
    {"BattleLog", plus(kBattleWon, {"tap LogButton", "advance 0.3"}), {"BattleLogPanel"}, 0.04, 100},
    {"RewardPage",
     plus(kBattleWon, {"swipe SecondCardPanel right", "advance 1"}),
     {"ThirdCardPanel", "ThirdGreyCardPanel"},
     0.8,
     100},
    {"RecordsBox",
     {"store set recordData string {\"Items\": [{\"killCount\": 12, \"recordDate\": \"2026/12/01 10:00:00\"}, "
      "{\"killCount\": 3, \"recordDate\": \"2026/12/02 21:30:00\"}]}",
      "restart", "tap NewGameBtn", "advance 0.5", "tap RecordBtn", "advance 0.3"},
     {"RecordGridBox"},
     0.05,
     100},
};

class RenderTest : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("deepdeck-render-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        game_ = std::make_unique<test::DriverSession>(std::nullopt, 5);
        ASSERT_FALSE(HasFailure()) << "the game did not start";
        runtime_ = &game_->runtime();
        driver_ = &game_->driver();
        std::string error;
        ASSERT_TRUE(driver_->enableRendering(error)) << error;
    }
    void TearDown() override {
        game_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::unique_ptr<test::DriverSession> game_;
    Runtime* runtime_ = nullptr;
    HeadlessDriver* driver_ = nullptr;
    fs::path dir_;
};

TEST_P(RenderTest, DrawsTheScreenWithItsCard) {
    const Screen& screen = GetParam();
    for (const std::string& command : screen.commands) {
        const std::string answer = driver_->execute(command);
        ASSERT_FALSE(answer.starts_with("error")) << command << ": " << answer;
    }
    platform::Node* card = nullptr;
    for (const std::string& path : screen.cards) {
        platform::Node* n = driver_->scene()->scene().find(path);
        ASSERT_NE(n, nullptr) << path;
        if (n->visible()) {
            card = n;
            break;
        }
    }
    ASSERT_NE(card, nullptr) << "the screen shows none of its cards";

    const fs::path file = dir_ / (std::string(screen.name) + ".png");
    ASSERT_EQ(driver_->execute("screenshot " + file.string()), "ok");
    ASSERT_TRUE(fs::exists(file));
    std::string error;
    const Picture picture = Picture::load(file, error);
    ASSERT_FALSE(picture.pixels.empty()) << error;
    const platform::Vec2 layout = platform::kReferenceLayout;
    EXPECT_EQ(picture.width, static_cast<int>(layout.x));
    EXPECT_EQ(picture.height, static_cast<int>(layout.y));

    // The picture is the layout's size, so reference units are pixels; y turns over.
    const platform::Vec2 centre = card->screenPosition();
    const platform::Vec2 size = card->size();
    const int x0 = static_cast<int>(centre.x - size.x / 2);
    const int x1 = static_cast<int>(centre.x + size.x / 2);
    const int y0 = static_cast<int>(layout.y - (centre.y + size.y / 2));
    const int y1 = static_cast<int>(layout.y - (centre.y - size.y / 2));
    const RegionStats stats = measure(picture, x0, y0, x1, y1);
    ASSERT_GT(stats.pixels, 0u) << card->path() << " lies off the picture";
    EXPECT_GE(stats.coverage, screen.minCoverage) << card->path();
    EXPECT_GE(stats.distinctColours, screen.minColours) << card->path();
    // Drawn with the shipped icons and font: a missing one is logged, and the picture is poorer.
    for (const std::string& line : game_->log().lines()) {
        EXPECT_EQ(line.find("cannot"), std::string::npos) << line;
        EXPECT_EQ(line.find("no icon"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, RenderTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace deepdeck
