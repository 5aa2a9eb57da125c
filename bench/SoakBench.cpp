// A long headless session: a million driver commands of flat-out play (new games, cards opened and
// swiped away, battles, rewards, defeats; a dump every thousand commands as a controlling process
// would read the state, a restart every hundred thousand), once on a file store and once on a
// memory store. Prints commands per second, resident memory after the warm-up and at its peak, and
// the size of the log files; fails (exit status 1) when a run is slower than its time bound or its
// peak resident memory grows past the bound after the warm-up.
//
//     SoakBench [COMMANDS] [MAX_SECONDS_PER_RUN] [MAX_GROWTH_KB]    defaults 1000000 120 1024
//
// The store and its log go to the system temporary folder (TMPDIR) and are removed after.

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/HeadlessDriver.h"
#include "app/Runtime.h"
#include "platform/AssetFolder.h"

using namespace deepdeck;
namespace fs = std::filesystem;

namespace {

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
constexpr long kWarmUp = 100000;

long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

long killCount(HeadlessDriver& driver) {
    const auto j = nlohmann::json::parse(driver.execute("store get killCount"), nullptr, false);
    return j.is_object() && j.contains("value") ? j["value"].get<long>() : 0;
}

struct Result {
    double seconds = 0;
    long warmKb = 0;
    long peakKb = 0;
    long kills = 0;
    std::uintmax_t logBytes = 0;
};

std::optional<Result> soak(long commands, const std::optional<fs::path>& folder) {
    platform::Log log(false);
    Runtime::Config config;
    config.seed = 7;
    config.assetsDir = DEEPDECK_BENCH_ASSETS_DIR;
    if (folder) {
        config.storePath = (*folder / "store.sqlite").string();
    }
    std::string error;
    auto runtime = Runtime::create(config, log, error);
    if (!runtime) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return std::nullopt;
    }
    std::ostringstream unused;
    HeadlessDriver driver(*runtime, unused);
    if (!driver.open(error)) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return std::nullopt;
    }
    Result r;
    long lastKills = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < commands; ++i) {
        if (i % 100000 == 99999) {
            driver.execute("restart");
        } else if (i % 1000 == 999) {
            driver.execute("dump");
        } else {
            driver.execute(kPlay[static_cast<std::size_t>(i) % kPlay.size()]);
        }
        if (i % 1000 == 0) {
            const long kb = residentKb();
            if (i == kWarmUp) {
                r.warmKb = kb;
            }
            if (i >= kWarmUp) {
                r.peakKb = std::max(r.peakKb, kb);
            }
        }
        // Evidence that the play goes somewhere: battles won, counted as rises of the kill count.
        if (i % 97 == 0) {
            const long kills = killCount(driver);
            r.kills += kills > lastKills ? kills - lastKills : 0;
            lastKills = kills;
        }
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    driver.execute("quit");
    runtime->store().flush();
    if (folder) {
        for (const auto& entry : fs::directory_iterator(*folder)) {
            if (entry.path().filename().string().rfind("deepdeck.log", 0) == 0) {
                r.logBytes += entry.file_size();
            }
        }
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const long commands = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const double maxSeconds = argc > 2 ? std::atof(argv[2]) : 120;
    const long maxGrowthKb = argc > 3 ? std::atol(argv[3]) : 1024;
    if (commands <= kWarmUp) {
        std::fprintf(stderr, "soak: run more than %ld commands (the warm-up)\n", kWarmUp);
        return 2;
    }
    const fs::path folder = fs::temp_directory_path() / ("deepdeck-soak-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    bool ok = true;
    for (const bool file : {true, false}) {
        const auto r = soak(commands, file ? std::optional(folder) : std::nullopt);
        if (!r) {
            ok = false;
            continue;
        }
        const long growth = r->peakKb - r->warmKb;
        const bool within = r->seconds <= maxSeconds && growth <= maxGrowthKb;
        std::printf("soak %-6s %ld commands in %.1f s (%.0f/s); resident %ld KB after %ld, peak %ld KB after: "
                    "growth %ld KB (bound %ld)%s; at least %ld battles won",
                    file ? "file" : "memory", commands, r->seconds, commands / r->seconds, r->warmKb, kWarmUp,
                    r->peakKb, growth, maxGrowthKb, within ? "" : " FAILED", r->kills);
        if (file) {
            std::printf("; log files %.2f MB", static_cast<double>(r->logBytes) / (1024 * 1024));
        }
        std::printf("\n");
        ok = ok && within;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return ok ? 0 : 1;
}
