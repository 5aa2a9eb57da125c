// The frame loop of the real program commits every frame: a game killed with SIGKILL in the middle of
// a run (no close, no final flush) reopens with what its last frames did. A clean close writes the
// store's queue anyway, so only a kill shows whether the frames themselves commit.

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace deepdeck {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

// Generous: a sanitizer build on a busy machine starts the program in well under a second.
constexpr auto kAnswerTimeout = 60s;

class GameLoopKill : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = (dir_ / "store.sqlite").string();
        // A program that died early must fail the test through its missing answer, not end it.
        previousPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
    }

    void TearDown() override {
        if (HasFailure()) {
            for (const char* name : {"first", "next"}) {
                std::ifstream in(dir_ / (std::string(name) + ".stderr"));
                std::stringstream text;
                text << in.rdbuf();
                std::printf("--- the %s program's standard error:\n%s", name, text.str().c_str());
            }
        }
        std::signal(SIGPIPE, previousPipeHandler_);
    }

    /// Each program's standard error in a file of its own, which the teardown prints on a failure.
    test::GameProcess::Options options(const std::string& name) const {
        test::GameProcess::Options o;
        o.errorFile = (dir_ / (name + ".stderr")).string();
        return o;
    }

    test::TempDir scratch_{"kill"};
    const fs::path dir_ = scratch_.path;
    std::string store_;
    void (*previousPipeHandler_)(int) = SIG_DFL;
};

TEST_F(GameLoopKill, AChangeAFrameHasPassedSurvivesASigkill) {
    std::string gold;
    {
        test::GameProcess game({"--headless", "--store", store_, "--lang", "en", "--seed", "1"}, options("first"));
        for (const char* command : {"tap NewGameBtn", "advance 0.5"}) {
            ASSERT_EQ(game.ask(command, kAnswerTimeout), "ok") << command;
        }
        const std::optional<std::string> before = game.ask("store get gold", kAnswerTimeout);
        ASSERT_TRUE(before);
        // A gold card: the tap opens it and adds its gold at once, outside any frame.
        for (const char* command : {"rolls 1 1 0", "tap BackCard"}) {
            ASSERT_EQ(game.ask(command, kAnswerTimeout), "ok") << command;
        }
        const std::optional<std::string> title = game.ask("get CardTitle", kAnswerTimeout);
        ASSERT_TRUE(title);
        ASSERT_NE(title->find("\"text\":\"Gold\""), std::string::npos) << *title;
        const std::optional<std::string> after = game.ask("store get gold", kAnswerTimeout);
        ASSERT_TRUE(after);
        ASSERT_NE(*after, *before) << "the gold card did not change the gold";
        gold = *after;
        // The answer comes after the frames have run, and with them the commits.
        ASSERT_EQ(game.ask("advance 0.1", kAnswerTimeout), "ok");
        game.kill();
        ASSERT_EQ(game.wait(kAnswerTimeout), 128 + SIGKILL);
    }
    test::GameProcess next({"--headless", "--store", store_}, options("next"));
    EXPECT_EQ(next.ask("store get gold", kAnswerTimeout), gold) << "the frame loop did not commit the frames before the kill";
    EXPECT_EQ(next.ask("quit", kAnswerTimeout), "ok");
    next.closeInput();
    EXPECT_EQ(next.wait(kAnswerTimeout), 0);
}

}  // namespace
}  // namespace deepdeck
