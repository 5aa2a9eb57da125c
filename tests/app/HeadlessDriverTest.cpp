#include "app/HeadlessDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Runtime.h"
#include "platform/Utf8.h"

using namespace deepdeck;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A headless game on a fresh store, as `deepdeck --headless [--store PATH]` builds it.
struct Driver {
    explicit Driver(std::optional<std::string> storePath = std::nullopt) {
        Runtime::Config config;
        config.headless = true;
        config.seed = 3;
        config.storePath = std::move(storePath);
        config.assetsDir = DEEPDECK_ASSETS_DIR;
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

struct TempDir {
    TempDir() {
        std::random_device seed;
        path = fs::temp_directory_path() / ("deepdeck-driver-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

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
    TempDir dir;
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
