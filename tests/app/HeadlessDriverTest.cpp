#include "app/HeadlessDriver.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Runtime.h"
#include "platform/ButtonNode.h"
#include "platform/Utf8.h"
#include "support/TempDir.h"
#include "support/TestAssets.h"

using namespace deepdeck;
using nlohmann::json;
namespace fs = std::filesystem;

// Present when the program runs under a sanitizer, which keeps its own heap.
extern "C" __attribute__((weak)) std::size_t __sanitizer_get_current_allocated_bytes();

namespace {

// A headless game on a fresh store, as `deepdeck --headless [--store PATH]` builds it.
struct Driver {
    explicit Driver(std::optional<std::string> storePath = std::nullopt) {
        Runtime::Config config;
        config.headless = true;
        config.seed = 3;
        config.storePath = std::move(storePath);
        config.assetsDir = test::assets().folder();
        std::string error;
        runtime = Runtime::create(config, log, error);
        EXPECT_TRUE(runtime) << error;
        driver = std::make_unique<HeadlessDriver>(*runtime, out);
        EXPECT_TRUE(driver->open(error)) << error;
    }
    // Runs one command; every answer, whatever the store holds, is one line of valid UTF-8.
    std::string run(const std::string& line) {
        std::string answer = driver->execute(line);
        EXPECT_TRUE(platform::isValidUtf8(answer)) << "the answer to \"" << platform::escapeInvalidUtf8(line)
                                                   << "\" is not valid UTF-8";
        EXPECT_EQ(answer.find('\n'), std::string::npos);
        return answer;
    }
    json runJson(const std::string& line) {
        const std::string answer = run(line);
        json j = json::parse(answer, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line << " answered " << answer;
        return j;
    }

    platform::Log log{false};
    std::unique_ptr<Runtime> runtime;
    std::ostringstream out;
    std::unique_ptr<HeadlessDriver> driver;
};

platform::Routine failsNextFrame() {
    co_await platform::NextFrame();
    throw std::runtime_error("routine fault");
}

std::size_t liveHeapBytes() {
    if (__sanitizer_get_current_allocated_bytes) {
        return __sanitizer_get_current_allocated_bytes();
    }
    return mallinfo2().uordblks;
}

}  // namespace

TEST(HeadlessDriverText, StoredBytesThatAreNotUtf8AreEscapedInEveryAnswer) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"a stray byte", "gold\xff", "gold\\xFF"},
        {"a truncated sequence", "caf\xc3", "caf\\xC3"},
        {"an overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
        {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"a backslash beside a bad byte", "a\\b\xfe", "a\\\\b\\xFE"},
        {"valid Korean text is left alone", "\xea\xb3\xa8\xeb\x93\x9c \\ ok", "\xea\xb3\xa8\xeb\x93\x9c \\ ok"},
    };
    test::TempDir dir("driver");
    Driver d((dir.path / "store.sqlite").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool valid = platform::isValidUtf8(c.bytes);
        // Written the way another program or a damaged save would, then read back after a restart.
        d.runtime->store().setString("note", c.bytes);
        EXPECT_EQ(d.run("restart"), "ok");
        json got = d.runJson("store get note");
        EXPECT_EQ(got["value"], c.shown);
        EXPECT_EQ(got.contains("utf8"), !valid);
        json state = d.runJson("dump");
        EXPECT_EQ(state["store"]["note"]["value"], c.shown);
        // The same bytes through the driver's own command, under a key that is not UTF-8 either.
        EXPECT_EQ(d.run("store set k\xff string " + c.bytes), "ok");
        state = d.runJson("dump");
        ASSERT_TRUE(state["store"].contains("k\\xFF")) << state["store"].dump();
        EXPECT_EQ(state["store"]["k\\xFF"]["value"], c.shown);
        EXPECT_EQ(d.run("store get k\xff"), d.run("store get note"));
    }

    // A stored hero list with a bad byte is logged with the stored text; the log still dumps.
    d.runtime->store().setString("playerSkillId", "1.\xff");
    EXPECT_EQ(d.run("restart"), "ok");
    const json log = d.runJson("dump")["log"];
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const json& line) {
        return line.get<std::string>().find("\\xFF") != std::string::npos;
    })) << log.dump();
    // An error that echoes the command's bytes is escaped too.
    EXPECT_EQ(d.run("get \xfe").rfind("error: ", 0), 0u);
}

TEST(HeadlessDriverFaults, AThrowingHandlerRoutineOrTaskIsLoggedAndTheSessionGoesOn) {
    Driver d;
    auto* newGame = d.driver->scene()->scene().findAs<platform::ButtonNode>("NewGameBtn");
    ASSERT_NE(newGame, nullptr);
    newGame->onPress([] { throw std::runtime_error("press fault"); });
    const int owner = 0;
    d.runtime->routines().start(&owner, failsNextFrame());
    d.runtime->mainThread().post([] { throw 3; });

    // The press ran the game's own handler first, so the new game has begun all the same.
    EXPECT_EQ(d.run("tap NewGameBtn"), "error: tap failed: press fault");
    EXPECT_EQ(d.run("advance 0.5"), "ok");
    EXPECT_EQ(d.runJson("get BackCard")["shown"], true);
    const json log = d.runJson("dump")["log"];
    for (const char* fault : {"press fault", "routine fault", "not a std::exception"}) {
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [fault](const json& line) {
            return line.get<std::string>().find(fault) != std::string::npos;
        })) << fault << " is not in the log " << log.dump();
    }
    EXPECT_EQ(d.run("tap BackCard"), "ok");

    // The guard the desktop runs the scene's start, each input event and the keyboard step through.
    EXPECT_FALSE(d.driver->loop().guard("a key press", [] { throw 5; }));
    EXPECT_TRUE(d.driver->loop().guard("a key press", [] {}));
    EXPECT_EQ(d.log.lines().back(), "a key press failed with an exception that is not a std::exception");
}

// Steady play must not grow the heap: after a warm-up that fills every bounded history, a second
// stretch of play peaks no higher than the first one did. This play grew it by about 17 bytes a
// command when the sound and ad-call records kept every entry.
TEST(HeadlessDriverSoak, SteadyPlayDoesNotGrowTheHeap) {
    constexpr std::array kPlay = {
        "tap NewGameBtn",
        "tap BackCard",
        "swipe MainOpenCard right",
        "frames 6",
        "swipe SecondCardPanel right",
        "swipe LoadSecondCardPanel right",
        "swipe LevelUpCardPanel right",
        "swipe ThirdCardPanel right",
        "swipe ThirdGreyCardPanel right",
        "get CardTitle",
        "store get gold",
        "frames 6",
        "tap AdsRewardCloseBtn",
        "frames 12",
    };
    constexpr std::size_t kWarmUp = 15000;
    constexpr std::size_t kStretch = 15000;
    constexpr std::size_t kSampleEvery = 250;
    Driver d;
    std::size_t command = 0;
    auto play = [&](std::size_t count) {
        std::size_t peak = 0;
        for (std::size_t i = 0; i < count; ++i, ++command) {
            d.driver->execute(kPlay[command % kPlay.size()]);
            if (i % kSampleEvery == 0) {
                peak = std::max(peak, liveHeapBytes());
            }
        }
        return peak;
    };
    play(kWarmUp);
    const std::size_t first = play(kStretch);
    const std::size_t second = play(kStretch);
    const json store = d.driver->dump()["store"];
    ASSERT_TRUE(store.contains("killCount")) << "the play never won a battle, so it tested little";
    EXPECT_LT(second, first + 64 * 1024) << "peak live heap: first stretch " << first << " bytes, second " << second;
}
