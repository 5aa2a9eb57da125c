#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/sim/Simulation.h"

namespace deepdeck::sim {

/// A 95 % confidence interval.
struct Interval {
    double low = 0;
    double high = 0;
};

/// What a summary says of the kill counts.
struct KillFigures {
    double mean = 0;
    /// The 95 % interval of the mean (normal approximation: mean +- 1.96 standard errors).
    Interval meanInterval;
    int median = 0;
    int max = 0;
    /// The 10 %, 20 %, ... 90 % points: the fewest kills that this share of the runs did not exceed.
    std::array<int, 9> deciles{};
    /// Shares of the runs that reached 10, 20 and 30 kills.
    double reached10 = 0;
    double reached20 = 0;
    double reached30 = 0;
};

KillFigures killFigures(const SimulationSummary& summary);

/// The quantile q (0 < q <= 1) of a histogram: the least k with counts[0..k] >= q of the total.
int quantileOf(const std::vector<long long>& counts, long long total, double q);

/// The summary's figures, one line each after the first ("deepdeck-sim: 1000 runs ..."): kills
/// (mean with its interval, median, max), deciles, shares reaching 10 and 20 kills, and the means of
/// turns, cards, minutes, ads, full charges and gold.
std::string summaryText(const SimulationSummary& summary);

/// What compare keeps of each run, paired by seed.
struct RunFigures {
    int kills = 0;
    int turns = 0;
    int cards = 0;
    int adsWatched = 0;
    int fullCharges = 0;
    int deathLevel = 0;
};

RunFigures figuresOf(const rules::RunResult& run);

/// One figure of a comparison: its value on A and on B, B - A and the 95 % interval of B - A.
struct ComparedFigure {
    std::string name;
    double a = 0;
    double b = 0;
    double difference = 0;
    Interval interval;
};

/// Compares runs played on the same seeds (a[i] and b[i] on one seed): means and shares with the
/// interval of the paired difference; the median and deciles with a bootstrap of the pairs (400
/// resamples, fixed seed, so the output is the same every time).
std::vector<ComparedFigure> compareRuns(const std::vector<RunFigures>& a, const std::vector<RunFigures>& b);

/// The comparison as an aligned text table, with a header naming both sides.
std::string comparisonText(const std::vector<ComparedFigure>& figures, const std::string& nameA,
                           const std::string& nameB);

}  // namespace deepdeck::sim
