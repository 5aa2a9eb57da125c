// The headless driver's command lines: whatever the lines, each command gets one answer line of
// valid UTF-8 ("ok", "error: ..." or a JSON value), nothing crashes, and the state can still be
// dumped afterwards. Input: up to 16 command lines, played on a fresh game each time.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/HeadlessDriver.h"
#include "app/Runtime.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Utf8.h"
#include "support/TestAssets.h"

using namespace deepdeck;
using deepdeck::fuzz::check;

namespace {

constexpr int kMaxLines = 16;

// A command that would run more frames than a fuzz run can afford (`frames 10000000` is a valid
// command) is left out; the rest of the line's parse still runs in the other commands.
bool tooLong(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string command;
    std::string count;
    in >> command >> count;
    if (command != "frames" && command != "advance") {
        return false;
    }
    char* end = nullptr;
    const double n = std::strtod(count.c_str(), &end);
    return !(n <= (command == "frames" ? 120 : 2));
}

void checkAnswer(std::string_view line, const std::string& answer) {
    const std::string detail = platform::escapeInvalidUtf8(line) + " => " + platform::escapeInvalidUtf8(answer);
    check(platform::isValidUtf8(answer), "an answer is valid UTF-8", detail);
    check(answer.find('\n') == std::string::npos, "an answer is one line", detail);
    if (answer.empty()) {
        std::istringstream in{std::string(line)};
        std::string first;
        check(!(in >> first) || first.starts_with("#"), "only a blank line or a comment goes unanswered", detail);
        return;
    }
    if (answer == "ok" || answer.starts_with("error: ")) {
        return;
    }
    check(nlohmann::json::accept(answer), "an answer is ok, an error or a JSON value", detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::Log log(false);
    Runtime::Config config;
    config.seed = 1;
    config.assetsDir = test::assets().folder();
    std::string error;
    auto runtime = Runtime::create(config, log, error);
    check(runtime != nullptr, "the headless services can be built");
    std::ostringstream out;
    HeadlessDriver driver(*runtime, out);
    check(driver.open(error), "the scene opens");

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (int n = 0; n < kMaxLines && start <= input.size() && !driver.quitRequested(); ++n) {
        std::size_t nl = input.find('\n', start);
        if (nl == std::string_view::npos) {
            nl = input.size();
        }
        const std::string_view line = input.substr(start, nl - start);
        start = nl + 1;
        if (tooLong(line)) {
            continue;
        }
        checkAnswer(line, driver.execute(line));
    }
    const std::string state = driver.execute("dump");
    checkAnswer("dump", state);
    check(nlohmann::json::accept(state), "the state can always be dumped");
    return 0;
}
