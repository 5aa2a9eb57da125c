// The balance simulator's speed: whole runs (new game to defeat, on the game's rules) per second on
// one core, and a million runs on every core of the machine, with and without writing the CSV rows.
// The goals: at least 10,000 runs per second per core, and a million runs in under a minute.

#include <benchmark/benchmark.h>

#include <fstream>
#include <thread>

#include "app/sim/Simulation.h"
#include "game/rules/Simulator.h"

namespace {

using deepdeck::rules::builtInTable;
using deepdeck::rules::playRun;
using deepdeck::rules::Policy;

void WholeRunOneCore(benchmark::State& state) {
    std::uint64_t index = 0;
    long long kills = 0;
    for (auto _ : state) {
        const auto r = playRun(deepdeck::rules::runSeed(1, index++), builtInTable(), Policy::skipAds);
        kills += r.kills;
        benchmark::DoNotOptimize(kills);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["kills_per_run"] = static_cast<double>(kills) / static_cast<double>(state.iterations());
}
BENCHMARK(WholeRunOneCore)->Unit(benchmark::kMicrosecond);

void MillionRuns(benchmark::State& state) {
    const bool csv = state.range(0) != 0;
    const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (auto _ : state) {
        std::ofstream sink;
        if (csv) {
            sink.open("/dev/null");
        }
        const auto summary = deepdeck::sim::simulate({.runs = 1'000'000, .seed = 1, .jobs = jobs}, builtInTable(),
                                                     {csv ? &sink : nullptr, nullptr, {}}, {});
        benchmark::DoNotOptimize(summary.meanKills);
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
    state.counters["jobs"] = jobs;
}
BENCHMARK(MillionRuns)->Arg(0)->Arg(1)->ArgName("csv")->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
