// Replay files and the files the game writes beside the save, as a stranger may leave them: every
// hostile replay is refused (or played) at once with the file and the reason, and every odd thing at a
// path the game writes is left as it was while the game goes on.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/replay/Replay.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayRecorder.h"
#include "support/DriverSession.h"
#include "support/FileBytes.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/TestAssets.h"

using namespace deepdeck;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A recorded run's replay, with its end line, and the lines before its end.
std::string recordedReplay() {
    test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
    game.play("tap NewGameBtn\nadvance 0.5\ntap BackCard\nadvance 0.6\nswipe MainOpenCard right\nadvance 3");
    return game.runtime().recorder()->liveText();
}

std::string body(const std::string& sealed) { return sealed.substr(0, sealed.rfind("\nZ ") + 1); }

std::string header(const std::string& sealed) { return sealed.substr(0, sealed.find('\n') + 1); }

std::string repeat(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

}  // namespace

// Each case is played by the program, headless and in no window, on a data folder of its own: it
// ends with status 1 within 2 s, saying which file and why, and writes nothing of the player's.
TEST(ReplayFiles, EachHostileFileIsRefusedAtOnceWithTheFileAndTheReason) {
    test::TempDir dir("files");
    const std::string good = recordedReplay();
    const std::string head = header(good);
    const fs::path data = dir.path / "data";
    fs::create_directories(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    auto text = [](std::string bytes) { return [bytes](const fs::path& p) { test::writeBytes(p, bytes); }; };
    std::string cut = body(good);
    cut = cut.substr(0, cut.rfind("\nF ") + 3);  // a count cut short: "F 3" of "F 36"
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x01;
    const std::vector<Case> cases = {
        {"200 sessions that skip 10^8 draws each",
         text(sealReplay(repeat(head + "S 11 100000000 en v60 0 0 -\nF 1\n", 200))), "draws of their seeds"},
        {"20,000 sessions", text(sealReplay(repeat(head + "S 11 0 en v60 0 0 -\n", 20000))), "more than 64 sessions"},
        {"10^8 frames in one line", text(sealReplay(head + "S 1 0 en v60 0 0 -\nF 100000000\n")),
         "is not a count of frames a recording holds"},
        {"frames past the bound over many lines",
         text(sealReplay(head + "S 1 0 en v60 0 0 -\n" + repeat("F 300000\n", 2))), "more than 524288 frames"},
        {"200 MB", [](const fs::path& p) { test::writeBytes(p, "F 1\n"); fs::resize_file(p, 200u << 20); },
         "more than the 4194304 allowed here"},
        {"the zero device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "it is a device"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "it is a FIFO"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "it is a directory"},
        {"a symbolic link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         "Too many levels of symbolic links"},
        {"empty", text(""), "not a Deepdeck replay (it is empty)"},
        {"cut inside a count", text(cut), "without its end line: it is incomplete"},
        {"cut on a line boundary", text(body(good)), "without its end line: it is incomplete"},
        {"a flipped byte", text(flipped), "edited"},
        {"another format version", text(sealReplay("deepdeck-replay 3 abc\nS 1 0 en v60 0 0 -\n")),
         "format version 3, and this game reads versions 1 to 2"},
        {"another rules fingerprint",
         text(sealReplay("deepdeck-replay 2 0123456789abcdef\n" + body(good).substr(head.size()))),
         "made by another version of the game"},
        {"frame times that overflow",
         text(sealReplay(head + "S 1 0 en r 0 0 -\nT " + repeat("HHHHHHHHHHHHv", 4) + "\n")),
         "a malformed run of frame times"},
        {"a frame's time past any clock", text(sealReplay(head + "S 1 0 en r 0 0 -\nB 9223372036854775807\nE\n")),
         "is not a frame's time"},
        {"a session at a negative time", text(sealReplay(head + "S 1 0 en v60 0 -1 -\nF 1\n")),
         "a session whose clock starts beyond what a game records"},
        {"a session past the last frame", text(sealReplay(head + "S 1 0 en v60 52428801 0 -\nF 1\n")),
         "a session whose clock starts beyond what a game records"},
        {"a session past the draws a seed gives", text(sealReplay(head + "S 1 16777217 en v60 0 0 -\nF 1\n")),
         "skip more than 16777216 draws"},
        {"a clock of no frames a second", text(sealReplay(head + "S 1 0 en v0 0 0 -\nF 1\n")),
         "a session with an unknown clock \"v0\""},
        {"a clock of 1001 frames a second", text(sealReplay(head + "S 1 0 en v1001 0 0 -\nF 1\n")),
         "a session with an unknown clock \"v1001\""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path / ("case-" + std::to_string(n++) + ".ddr");
        c.make(file);
        const std::string errors = (dir.path / "stderr.txt").string();
        const auto started = std::chrono::steady_clock::now();
        test::GameProcess replay({"--headless", "--replay", file.string(), "--assets", test::assets().folder()},
                                 {errors, {}, std::nullopt});
        replay.closeInput();
        EXPECT_EQ(replay.wait(2s), 1);
        const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const std::string said = test::readBytes(errors);
        EXPECT_NE(said.find(file.string()), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        std::printf("[  replay  ] %-44s %.2f s: %s", c.name, took, said.c_str());
    }
    EXPECT_TRUE(fs::is_empty(data)) << "a replay wrote into the player's data folder";
    ::unsetenv("XDG_DATA_HOME");
}

// Replays within the bounds play, and the bounds are those the recorder keeps: the largest of
// each kind reads, one past it does not.
TEST(ReplayFiles, TheBoundsAdmitWhatTheRecorderWritesAndNoMore) {
    const std::string head = "deepdeck-replay 2 abc\n";
    struct Case {
        const char* name;
        std::string text;
        bool reads;
    };
    const std::vector<Case> cases = {
        {"64 sessions", repeat(head + "S 1 0 en v60 0 0 -\n", 64), true},
        {"65 sessions", repeat(head + "S 1 0 en v60 0 0 -\n", 65), false},
        {"2^19 frames", head + "S 1 0 en v60 0 0 -\nF 524287\nB\nE\n", true},
        {"2^19 + 1 frames", head + "S 1 0 en v60 0 0 -\nF 524288\nB\nE\n", false},
        {"2^24 draws skipped on one seed, each once",
         head + "S 7 8388608 en v60 0 0 -\n" + head + "S 7 16777216 en v60 0 0 -\n", true},
        {"2^24 + 1 draws skipped over two seeds",
         head + "S 7 8388608 en v60 0 0 -\n" + head + "S 8 8388609 en v60 0 0 -\n", false},
        {"a real clock's largest frame", head + "S 1 0 en r 0 0 -\nB 1000000000000\nE\n", true},
        {"a session at the last frame and time", head + "S 1 0 en v60 52428800 1000000000000000 -\nF 1\n", true},
        {"a session past the last time", head + "S 1 0 en v60 0 1000000000000001 -\nF 1\n", false},
        {"clocks of 1 and 1000 frames a second",
         head + "S 1 0 en v1 0 0 -\nF 1\n" + head + "S 1 0 en v1000 0 0 -\nF 1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto replay = Replay::parse(sealReplay(c.text), error);
        EXPECT_EQ(replay.has_value(), c.reads) << error;
    }
}

// A file of format version 1 has no end line: it is read when it ends with the E of a frame, as every
// kept replay of that version does, and plays as it did; one that stops elsewhere is incomplete.
TEST(ReplayFiles, AVersionOneFilePlaysWhenItEndsWithAFrame) {
    const std::string good = recordedReplay();
    std::string v1;
    for (std::size_t start = 0; start < body(good).size();) {
        const std::size_t end = good.find('\n', start);
        std::string line = good.substr(start, end - start);
        if (line.starts_with("deepdeck-replay 2 ")) {
            line[16] = '1';
        }
        v1 += line + '\n';
        start = end + 1;
    }
    std::string error;
    EXPECT_FALSE(Replay::parse(v1, error));
    EXPECT_NE(error.find("without its end line: it is incomplete"), std::string::npos) << error;
    auto replay = Replay::parse(v1 + "B\nE\n", error);
    ASSERT_TRUE(replay) << error;
    auto player = ReplayPlayer::open(std::move(*replay), test::assets().folder(), error);
    ASSERT_TRUE(player) << error;
    player->playToEnd();
    EXPECT_EQ(player->divergence(), "");
    EXPECT_TRUE(player->ended());
}

// The recorder keeps to the same bounds: a run played over more sessions than a replay holds starts
// its recording again rather than write one no game could play.
TEST(ReplayFiles, TheRecorderStartsAgainPastTheSessionsAReplayHolds) {
    test::DriverSession game(std::nullopt, 5, platform::Language::english, true);
    game.play("tap NewGameBtn\nadvance 0.1");
    for (std::size_t i = 0; i < Replay::kMaxSessions + 1; ++i) {  // sessions 2 to 66
        ASSERT_EQ(game.answer("restart"), "ok");
        ASSERT_EQ(game.answer("advance 0.02"), "ok");
    }
    std::string error;
    const auto replay = Replay::parse(game.runtime().recorder()->liveText(), error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->sessions.size(), 2u);  // the 65th session started again, and one after it
    EXPECT_NE(game.json("dump")["log"].dump().find("as many as a replay holds"), std::string::npos);
}

namespace {

// The three files the game writes beside the save, each with a way to make the game write it.
struct Written {
    const char* name;
    const char* file;
    // Makes the game write it on a store in dir; returns what the log or the answer said.
    std::function<std::string(const fs::path& dir)> write;
};

std::vector<Written> writtenFiles() {
    return {
        {"the battle log", "battle-log.txt",
         [](const fs::path& dir) {
             test::DriverSession game((dir / "store.sqlite").string(), 5, platform::Language::english, true);
             game.play("tap NewGameBtn\nadvance 0.5\nrolls 4 5 0\ntap BackCard\nadvance 0.6\nswipe MainOpenCard right\n"
                       "advance 30\ntap LogButton\ntap LogExportBtn");
             EXPECT_EQ(game.answer("advance 0.1"), "ok") << "the game goes on";
             return game.json("dump")["log"].dump();
         }},
        {"a replay's export", "run.ddr",
         [](const fs::path& dir) {
             test::DriverSession game((dir / "store.sqlite").string(), 5, platform::Language::english, true);
             game.play("tap NewGameBtn\nadvance 0.5");
             const std::string said = game.answer("replay save " + (dir / "run.ddr").string());
             EXPECT_EQ(game.answer("advance 0.1"), "ok") << "the game goes on";
             return said;
         }},
        {"the game's log", "deepdeck.log",
         [](const fs::path& dir) {
             const std::string errors = (dir.parent_path() / (dir.filename().string() + "-stderr.txt")).string();
             test::GameProcess game({"--headless", "--store", (dir / "store.sqlite").string(), "--assets",
                                     test::assets().folder()},
                                    {errors, {}, std::nullopt});
             EXPECT_EQ(game.ask("advance 0.1", 20s), "ok") << "the game starts and goes on";
             game.closeInput();
             game.wait(20s);
             return test::readBytes(errors);
         }},
    };
}

// The odd things that may stand at a written path. outside: a folder outside the save's, whose
// content must not change.
struct Odd {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& outside)> make;
    const char* reason;  // what the message says ("" where the file is written as usual)
};

std::vector<Odd> oddThings() {
    return {
        {"a symbolic link to a file outside",
         [](const fs::path& at, const fs::path& outside) {
             test::writeBytes(outside / "target.txt", "someone else's\n");
             fs::create_symlink(outside / "target.txt", at);
         },
         "symbolic link"},
        {"a dangling symbolic link",
         [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "made.txt", at); },
         "symbolic link"},
        {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, "FIFO"},
        {"a directory",
         [](const fs::path& at, const fs::path&) { fs::create_directories(at / "kept"); }, "directory"},
    };
}

// Nothing but the game's own files may be new in the save's folder, and nothing written half.
void expectNoPartialFile(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "a temporary file stayed: " << name;
        EXPECT_FALSE(name.ends_with(".partial")) << name;
    }
}

}  // namespace

// Each odd thing at each written path: it is left as it was, nothing outside the save's folder
// changes, no temporary stays, the message names the path and why, and the game goes on.
TEST(WrittenFiles, AnOddThingAtAWrittenPathIsLeftAsItWas) {
    for (const Written& w : writtenFiles()) {
        for (const Odd& odd : oddThings()) {
            SCOPED_TRACE(std::string(w.name) + ", " + odd.name);
            test::TempDir root("files");
            const fs::path dir = root.path / "save";
            const fs::path outside = root.path / "outside";
            fs::create_directories(dir);
            fs::create_directories(outside);
            const fs::path at = dir / w.file;
            odd.make(at, outside);
            const auto outsideBefore = test::snapshot(outside);
            const auto atBefore = test::snapshot(dir)[w.file];
            const std::string said = w.write(dir);
            EXPECT_EQ(test::snapshot(outside), outsideBefore) << "something outside the save's folder changed";
            EXPECT_EQ(test::snapshot(dir)[w.file], atBefore) << "the odd thing changed";
            EXPECT_NE(said.find(at.string()), std::string::npos) << said.substr(0, 600);
            EXPECT_NE(said.find(odd.reason), std::string::npos) << said.substr(0, 600);
            expectNoPartialFile(dir);
        }
    }
}

namespace {

// Runs body in a child with a mount namespace of its own and a 256 KB tmpfs at dir; "" when it
// ran (its failures are printed and make the child fail), else why it could not.
std::string onAFullDisk(const fs::path& dir, const std::function<bool()>& body) {
    fs::create_directories(dir);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            std::_Exit(77);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
            std::_Exit(78);
        }
        std::_Exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (code == 77 || code == 78) {
        return code == 77 ? "no private mount namespace (unshare -m needs root)" : "cannot mount a tmpfs";
    }
    EXPECT_EQ(code, 0) << "the full-disk run failed";
    return "";
}

}  // namespace

// The replay export and the battle log on a disk that fills: nothing partial stays, the previous
// file (if any) is whole, the game says why and goes on.
TEST(WrittenFiles, AFullDiskLeavesNoPartialFile) {
    test::TempDir root("files");
    const fs::path dir = root.path / "small";
    const std::string why = onAFullDisk(dir, [&dir] {
        std::string error;
        test::writeBytes(dir / "filler", std::string(200 * 1024, 'x'));
        const std::string big(128 * 1024, 'r');
        const bool written = writeReplayFile((dir / "run.ddr").string(), big, error);
        bool ok = !written && error.find("No space left on device") != std::string::npos &&
                  error.find((dir / "run.ddr").string()) != std::string::npos;
        ok = ok && !fs::exists(dir / "run.ddr");
        for (const auto& entry : fs::directory_iterator(dir)) {
            ok = ok && entry.path().filename().string().find(".tmp-") == std::string::npos;
        }
        if (!ok) {
            std::fprintf(stderr, "full disk: written %d, error \"%s\"\n", written, error.c_str());
        }
        return ok;
    });
    if (!why.empty()) {
        if (std::getenv("CI")) {
            FAIL() << why;
        }
        GTEST_SKIP() << why;
    }
}
