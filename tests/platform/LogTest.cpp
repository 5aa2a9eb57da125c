#include "platform/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/HeadlessSound.h"
#include "support/TempDir.h"

using namespace deepdeck::platform;
using namespace deepdeck::headless;
namespace fs = std::filesystem;

namespace {

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { path_ = (dir_ / "deepdeck.log").string(); }
    static std::vector<std::string> fileLines(const std::string& path) {
        std::ifstream in(path);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            out.push_back(line);
        }
        return out;
    }

    deepdeck::test::TempDir scratch_{"log"};
    const fs::path dir_ = scratch_.path;
    std::string path_;
};

}  // namespace

TEST_F(LogFileTest, TheFileIsRotatedWithinItsLimitsAndKeepsTheNewestLinesInOrder) {
    constexpr std::size_t kMax = 1000;
    {
        Log log(false);
        ASSERT_TRUE(log.openFile(path_, {.maxBytes = kMax, .keep = 2}));
        for (int i = 0; i < 500; ++i) {
            log.info("line " + std::to_string(i) + " of the session");
        }
    }
    EXPECT_FALSE(fs::exists(path_ + ".3"));
    std::vector<std::string> all;
    // Higher suffixes are older, so this order joins the files from oldest to newest.
    for (const std::string& file : {path_ + ".2", path_ + ".1", path_}) {
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_LE(fs::file_size(file), kMax + 40) << file << " is over the limit by more than one line";
        for (const std::string& line : fileLines(file)) {
            all.push_back(line);
        }
    }
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), "line 499 of the session");
    // The three files hold one unbroken run of the newest lines.
    const int first = std::stoi(all.front().substr(5));
    // The starting number comes from the oldest kept line: skipping the five characters of "line "
    // leaves the digits, and stoi stops at the space after them.
    for (std::size_t k = 0; k < all.size(); ++k) {
        EXPECT_EQ(all[k], "line " + std::to_string(first + static_cast<int>(k)) + " of the session");
    }
    // The 500 lines come to nearly 12 KB while three files hold at most about 3 KB, so the oldest
    // must be gone.
    EXPECT_GT(first, 0) << "nothing was rotated away";
}

TEST_F(LogFileTest, ALineAboutTheRunGoesToTheFileButNotToTheRecentLines) {
    Log log(false);
    ASSERT_TRUE(log.openFile(path_));
    log.info("before");
    log.runInfo("runtime: seed 7; deepdeck --seed 7 replays this run");
    log.info("after");
    EXPECT_EQ(
        fileLines(path_),
        (std::vector<std::string>{"before", "runtime: seed 7; deepdeck --seed 7 replays this run", "after"}));
    // The headless dump reports what the game did; the seed is not part of it.
    EXPECT_EQ(log.takeRecent(), (std::vector<std::string>{"before", "after"}));
    // Taking the recent lines does not remove them from the full history.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"before", "after"}));
}

TEST_F(LogFileTest, AnOversizedFileFromAnEarlierRunIsRotatedAtOpen) {
    {
        // The inner scope closes the stream, so all 5001 bytes are on disk before the log opens
        // the same path.
        std::ofstream old(path_);
        old << std::string(5000, 'x') << "\n";
    }
    Log log(false);
    ASSERT_TRUE(log.openFile(path_, {.maxBytes = 1000, .keep = 3}));
    log.info("fresh");
    EXPECT_EQ(fileLines(path_), std::vector<std::string>{"fresh"});
    EXPECT_EQ(fs::file_size(path_ + ".1"), 5001u);
}

// The "warning: " prefix belongs to the file only; the history holds the bare text. Turning
// tracing on is not retroactive, so tap A stays out of the file.
TEST_F(LogFileTest, TraceLinesReachTheFileOnlyWhenAskedButAlwaysTheHistory) {
    Log log(false);
    ASSERT_TRUE(log.openFile(path_));
    log.trace("driver: tap A: not on screen");
    log.warning("a warning");
    log.setTraceToFile(true);
    log.trace("driver: tap B: not on screen");
    EXPECT_EQ(fileLines(path_),
              (std::vector<std::string>{"warning: a warning", "driver: tap B: not on screen"}));
    EXPECT_EQ(log.takeRecent(), (std::vector<std::string>{"driver: tap A: not on screen", "a warning",
                                                          "driver: tap B: not on screen"}));
}

// Standard error is what a player reads: a debug line (an ad service's event) goes to the file and
// the dump, never there; the others still do.
TEST_F(LogFileTest, DebugLinesReachTheFileAndTheHistoryButNotStandardError) {
    Log log(true);
    ASSERT_TRUE(log.openFile(path_));
    ::testing::internal::CaptureStderr();
    log.debug("ads: HandleRewardedAdLoaded event received");
    log.info("sound: the game runs silent");
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(stderrText, "sound: the game runs silent\n");
    EXPECT_EQ(fileLines(path_), (std::vector<std::string>{"debug: ads: HandleRewardedAdLoaded event received",
                                                          "sound: the game runs silent"}));
    EXPECT_EQ(log.takeRecent(), (std::vector<std::string>{"ads: HandleRewardedAdLoaded event received",
                                                          "sound: the game runs silent"}));
}

TEST_F(LogFileTest, LinesFromManyThreadsAreNeitherLostNorTornAcrossRotations) {
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 2000;
    constexpr int kKeep = 30;  // enough that no line is rotated away
    {
        Log log(false);
        ASSERT_TRUE(log.openFile(path_, {.maxBytes = 16 * 1024, .keep = kKeep}));
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([&log, t] {
                for (int i = 0; i < kLinesEach; ++i) {
                    log.info("writer " + std::to_string(t) + " line " + std::to_string(i));
                }
            });
        }
        for (auto& w : writers) {
            w.join();
        }
    }
    // At most 19 bytes a line, 8000 lines make about 150 KB, or some ten files of 16 KB. An
    // occupied last slot would mean that older lines may have been dropped, and the counts below
    // would prove nothing.
    ASSERT_FALSE(fs::exists(path_ + "." + std::to_string(kKeep)));
    // Holds the line number expected next from each writer. Writers may interleave freely, but
    // each one's own lines must stay in sequence.
    std::vector<int> next(kThreads, 0);
    for (int n = kKeep; n >= 0; --n) {
        const std::string file = n == 0 ? path_ : path_ + "." + std::to_string(n);
        for (const std::string& line : fileLines(file)) {
            int t = -1;
            int i = -1;
            ASSERT_EQ(std::sscanf(line.c_str(), "writer %d line %d", &t, &i), 2) << "torn line: " << line;
            ASSERT_TRUE(t >= 0 && t < kThreads) << line;
            EXPECT_EQ(i, next[t]) << "out of order or lost before: " << line;
            next[t] = i + 1;
        }
    }
    // Catches lines missing from the end of a writer's run, which the check inside the loop cannot
    // notice.
    EXPECT_EQ(next, std::vector<int>(kThreads, kLinesEach));
}

TEST(BoundedHistory, ALongSessionKeepsOnlyTheNewestEntriesAndTakesStayInOrder) {
    BoundedHistory history(100);
    for (int i = 0; i < 1000; ++i) {
        history.add(std::to_string(i));
    }
    EXPECT_LE(history.kept().size(), 100u);
    EXPECT_EQ(history.kept().back(), "999");
    EXPECT_EQ(history.dropped() + history.kept().size(), 1000u);
    // The first take returns what is still kept, not the entries dropped before anyone took them;
    // the next take returns only what was added since.
    std::vector<std::string> recent = history.takeRecent();
    EXPECT_EQ(recent, history.kept());
    history.add("1000");
    EXPECT_EQ(history.takeRecent(), std::vector<std::string>{"1000"});

    // The sound recorder of a headless run is such a history.
    HeadlessEffectSource effects;
    for (int i = 0; i < 100000; ++i) {
        effects.playOneShot("click");
    }
    EXPECT_LE(effects.played().size(), 4096u);
}
