#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

#include "game/rules/Simulator.h"
#include "game/rules/Tables.h"

namespace deepdeck::sim {

struct SimulationPlan {
    long long runs = 1000;
    std::uint64_t seed = 1;
    int jobs = 1;
    rules::Policy policy = rules::Policy::skipAds;
    /// The pace of the rows' minutes of play (RowContext).
    double turnSeconds = 0.4;
    double cardSeconds = 2.0;
};

/// Where the rows go; a null stream writes nothing (and formats nothing). `each`, when set, hears
/// every run in run order, on the calling thread.
struct SimulationOutputs {
    std::ostream* csv = nullptr;
    std::ostream* jsonl = nullptr;
    std::function<void(const rules::RunResult&)> each;
};

struct SimulationSummary {
    long long runs = 0;
    double meanKills = 0;
    int maxKills = 0;
    /// Runs by kill count: killCounts[k] runs ended with k kills.
    std::vector<long long> killCounts;
    /// Deaths by the monster's level: deathLevels[l] runs died to a level-l monster.
    std::vector<long long> deathLevels;
    long long stalled = 0;
    /// Totals over the runs, for their means.
    long long turns = 0;
    long long cards = 0;
    long long adsWatched = 0;
    long long fullCharges = 0;
    long long eliteKills = 0;
    long long goldSpent = 0;
    double minutes = 0;
};

/// Plays the plan's runs on `jobs` threads: run i on rules::runSeed(seed, i). The rows come out in run
/// order, the same bytes whatever the number of jobs. `progress` (may be empty) hears the number of
/// runs done, now and then, from the calling thread.
SimulationSummary simulate(const SimulationPlan& plan, const rules::BalanceTable& table,
                           const SimulationOutputs& outputs, const std::function<void(long long)>& progress);

}  // namespace deepdeck::sim
