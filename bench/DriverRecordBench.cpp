// What recording costs the headless driver: the same 100,000 commands of flat-out play (new games,
// cards opened and swiped away, battles, rewards, and a `store get` in every few commands, as a
// controlling process reads the state) on a memory store, without and with `--record`, five runs of
// each in turn on the same seed. Prints the median and worst of each and their ratio beside the goal
// (with `--record` within 1.3 times of without). A read of one key once copied every stored value,
// the recording's chunks included, so the recorded run slowed without bound as its recording grew.
//
//     DriverRecordBench [COMMANDS] [RUNS]    defaults 100000 5

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessDriver.h"
#include "app/Runtime.h"

using namespace deepdeck;

namespace {

constexpr std::array kPlay = {
    "tap NewGameBtn",
    "tap BackCard",
    "store get gold",
    "swipe MainOpenCard right",
    "frames 6",
    "store get playerHp",
    "swipe SecondCardPanel right",
    "swipe LoadSecondCardPanel right",
    "store get killCount",
    "swipe LevelUpCardPanel right",
    "swipe ThirdCardPanel right",
    "swipe ThirdGreyCardPanel right",
    "store get gold",
    "frames 6",
    "tap AdsRewardCloseBtn",
    "frames 12",
};

// Seconds for `commands` commands, or a negative number when the game cannot start.
double play(long commands, bool record) {
    platform::Log log(false);
    Runtime::Config config;
    config.seed = 7;
    config.headless = true;
    config.assetsDir = DEEPDECK_BENCH_ASSETS_DIR;
    config.recording = record ? Runtime::Config::Recording::on : Runtime::Config::Recording::off;
    std::string error;
    auto runtime = Runtime::create(config, log, error);
    if (!runtime) {
        std::fprintf(stderr, "DriverRecordBench: %s\n", error.c_str());
        return -1;
    }
    std::ostringstream unused;
    HeadlessDriver driver(*runtime, unused);
    if (!driver.open(error)) {
        std::fprintf(stderr, "DriverRecordBench: %s\n", error.c_str());
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < commands; ++i) {
        driver.execute(kPlay[static_cast<std::size_t>(i) % kPlay.size()]);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long commands = argc > 1 ? std::atol(argv[1]) : 100'000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<double> plain;
    std::vector<double> recorded;
    for (int i = 0; i < runs; ++i) {
        const double a = play(commands, false);
        const double b = play(commands, true);
        if (a < 0 || b < 0) {
            return 1;
        }
        plain.push_back(a);
        recorded.push_back(b);
    }
    std::sort(plain.begin(), plain.end());
    std::sort(recorded.begin(), recorded.end());
    const double ratio = recorded[recorded.size() / 2] / plain[plain.size() / 2];
    std::printf("driver: %ld commands, %d runs each: without --record median %.2f s (worst %.2f s), with --record "
                "median %.2f s (worst %.2f s): %.2fx (goal 1.3x: %s)\n",
                commands, runs, plain[plain.size() / 2], plain.back(), recorded[recorded.size() / 2], recorded.back(),
                ratio, ratio <= 1.3 ? "met" : "missed");
    return 0;
}
