#include "app/sim/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/RandomSource.h"

namespace deepdeck::sim {

namespace {

constexpr double kZ95 = 1.959964;

std::string format(const char* pattern, double a, double b = 0, double c = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

// The mean of x and the 95 % interval of that mean.
struct MeanAndInterval {
    double mean = 0;
    Interval interval;
};

template <typename F>
MeanAndInterval meanOf(std::size_t n, F value) {
    if (n == 0) {
        return {};
    }
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += value(i);
    }
    const double mean = sum / static_cast<double>(n);
    double squares = 0;
    for (std::size_t i = 0; i < n; ++i) {
        squares += (value(i) - mean) * (value(i) - mean);
    }
    const double sd = n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : 0;
    const double half = kZ95 * sd / std::sqrt(static_cast<double>(n));
    return {mean, {mean - half, mean + half}};
}

}  // namespace

int quantileOf(const std::vector<long long>& counts, long long total, double q) {
    long long seen = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        seen += counts[k];
        // seen / total >= q, in integers where q is a whole number of percent
        if (static_cast<double>(seen) >= q * static_cast<double>(total) - 1e-9) {
            return static_cast<int>(k);
        }
    }
    return counts.empty() ? 0 : static_cast<int>(counts.size()) - 1;
}

KillFigures killFigures(const SimulationSummary& s) {
    KillFigures f;
    if (s.runs == 0) {
        return f;
    }
    const double n = static_cast<double>(s.runs);
    double sum = 0;
    double squares = 0;
    long long reached[3] = {0, 0, 0};
    for (std::size_t k = 0; k < s.killCounts.size(); ++k) {
        const double c = static_cast<double>(s.killCounts[k]);
        sum += c * static_cast<double>(k);
        squares += c * static_cast<double>(k) * static_cast<double>(k);
        for (int i = 0; i < 3; ++i) {
            reached[i] += k >= static_cast<std::size_t>(10 * (i + 1)) ? s.killCounts[k] : 0;
        }
    }
    f.mean = sum / n;
    const double variance = s.runs > 1 ? std::max(0.0, (squares - n * f.mean * f.mean) / (n - 1)) : 0;
    const double half = kZ95 * std::sqrt(variance / n);
    f.meanInterval = {f.mean - half, f.mean + half};
    f.median = quantileOf(s.killCounts, s.runs, 0.5);
    f.max = s.maxKills;
    for (int d = 1; d <= 9; ++d) {
        f.deciles[static_cast<std::size_t>(d - 1)] = quantileOf(s.killCounts, s.runs, d / 10.0);
    }
    f.reached10 = static_cast<double>(reached[0]) / n;
    f.reached20 = static_cast<double>(reached[1]) / n;
    f.reached30 = static_cast<double>(reached[2]) / n;
    return f;
}

std::string summaryText(const SimulationSummary& s) {
    const KillFigures f = killFigures(s);
    const double n = s.runs > 0 ? static_cast<double>(s.runs) : 1;
    // Appended piece by piece: GCC 12 sees a false overlap in "literal" + std::string&&.
    std::string out = "  kills: mean ";
    out += format("%.2f (95 %% interval %.2f to %.2f)", f.mean, f.meanInterval.low, f.meanInterval.high);
    out += ", median ";
    out += std::to_string(f.median);
    out += ", max ";
    out += std::to_string(f.max);
    out += "\n  deciles (10 % to 90 %):";
    for (const int d : f.deciles) {
        out += ' ';
        out += std::to_string(d);
    }
    out += "\n  reached 10 kills: ";
    out += format("%.1f %%", 100 * f.reached10);
    out += "; reached 20 kills: ";
    out += format("%.1f %%", 100 * f.reached20);
    out += "\n  per run: ";
    out += format("%.1f turns, %.1f cards, %.1f minutes", static_cast<double>(s.turns) / n,
                  static_cast<double>(s.cards) / n, s.minutes / n);
    out += format(", %.2f ads watched, %.2f full charges, %.1f gold spent",
                  static_cast<double>(s.adsWatched) / n, static_cast<double>(s.fullCharges) / n,
                  static_cast<double>(s.goldSpent) / n);
    out += format(", %.2f elite kills\n", static_cast<double>(s.eliteKills) / n);
    return out;
}

RunFigures figuresOf(const rules::RunResult& r) {
    RunFigures f;
    f.kills = r.kills;
    f.turns = r.turns;
    for (const int c : r.cards) {
        f.cards += c;
    }
    f.adsWatched = r.adsWatched;
    f.fullCharges = r.fullCharges;
    f.deathLevel = r.deathLevel;
    return f;
}

std::vector<ComparedFigure> compareRuns(const std::vector<RunFigures>& a, const std::vector<RunFigures>& b) {
    std::vector<ComparedFigure> out;
    const std::size_t n = std::min(a.size(), b.size());
    if (n == 0) {
        return out;
    }
    auto paired = [&](std::string name, auto value) {
        const MeanAndInterval ma = meanOf(n, [&](std::size_t i) { return value(a[i]); });
        const MeanAndInterval mb = meanOf(n, [&](std::size_t i) { return value(b[i]); });
        const MeanAndInterval d = meanOf(n, [&](std::size_t i) { return value(b[i]) - value(a[i]); });
        out.push_back({std::move(name), ma.mean, mb.mean, d.mean, d.interval});
    };
    paired("kills: mean", [](const RunFigures& r) { return static_cast<double>(r.kills); });

    // The median and deciles: a bootstrap of the pairs, each resample's quantiles from its histogram.
    int most = 0;
    for (std::size_t i = 0; i < n; ++i) {
        most = std::max({most, a[i].kills, b[i].kills});
    }
    const auto histogram = [&](const std::vector<RunFigures>& side, const std::vector<std::size_t>* pick) {
        std::vector<long long> counts(static_cast<std::size_t>(most) + 1);
        for (std::size_t i = 0; i < n; ++i) {
            ++counts[static_cast<std::size_t>(side[pick ? (*pick)[i] : i].kills)];
        }
        return counts;
    };
    constexpr double kPoints[] = {0.5, 0.1, 0.2, 0.3, 0.4, 0.6, 0.7, 0.8, 0.9};
    constexpr int kResamples = 400;
    const std::vector<long long> countsA = histogram(a, nullptr);
    const std::vector<long long> countsB = histogram(b, nullptr);
    std::vector<std::vector<double>> differences(std::size(kPoints));
    platform::SeededRandom random(20261231);
    std::vector<std::size_t> pick(n);
    for (int s = 0; s < kResamples; ++s) {
        for (std::size_t& p : pick) {
            p = static_cast<std::size_t>(
                random.range(0, static_cast<int>(std::min<std::size_t>(n, 2'000'000'000))));
        }
        const std::vector<long long> ra = histogram(a, &pick);
        const std::vector<long long> rb = histogram(b, &pick);
        for (std::size_t q = 0; q < std::size(kPoints); ++q) {
            differences[q].push_back(quantileOf(rb, static_cast<long long>(n), kPoints[q]) -
                                     quantileOf(ra, static_cast<long long>(n), kPoints[q]));
        }
    }
    for (std::size_t q = 0; q < std::size(kPoints); ++q) {
        std::vector<double>& d = differences[q];
        std::sort(d.begin(), d.end());
        const double qa = quantileOf(countsA, static_cast<long long>(n), kPoints[q]);
        const double qb = quantileOf(countsB, static_cast<long long>(n), kPoints[q]);
        const std::string name =
            q == 0 ? "kills: median"
                   : std::string("kills: ") +
                         std::to_string(static_cast<int>(std::lround(kPoints[q] * 100))) + " % point";
        out.push_back({name,
                       qa,
                       qb,
                       qb - qa,
                       {d[static_cast<std::size_t>(kResamples * 0.025)],
                        d[static_cast<std::size_t>(kResamples * 0.975) - 1]}});
    }
    for (const int k : {10, 20, 30}) {
        paired(std::string("reached ") + std::to_string(k) + " kills (share)",
               [k](const RunFigures& r) { return r.kills >= k ? 1.0 : 0.0; });
    }
    int deepest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        deepest = std::max({deepest, a[i].deathLevel, b[i].deathLevel});
    }
    for (int level = 1; level <= deepest; ++level) {
        paired(std::string("died to a level-") + std::to_string(level) + " monster (share)",
               [level](const RunFigures& r) { return r.deathLevel == level ? 1.0 : 0.0; });
    }
    paired("ads watched", [](const RunFigures& r) { return static_cast<double>(r.adsWatched); });
    paired("full charges", [](const RunFigures& r) { return static_cast<double>(r.fullCharges); });
    paired("turns", [](const RunFigures& r) { return static_cast<double>(r.turns); });
    paired("cards", [](const RunFigures& r) { return static_cast<double>(r.cards); });
    return out;
}

std::string comparisonText(const std::vector<ComparedFigure>& figures, const std::string& nameA,
                           const std::string& nameB) {
    std::size_t width = 6;
    for (const ComparedFigure& f : figures) {
        width = std::max(width, f.name.size());
    }
    auto cell = [](double v, bool share) {
        // Below what the cell shows, a value is 0: never "-0.0 %".
        if (std::fabs(v) < (share ? 0.0005 : 0.005)) {
            v = 0;
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, share ? "%.1f %%" : "%.2f", share ? 100 * v : v);
        return std::string(buf);
    };
    auto pad = [](std::string s, std::size_t w, bool left) {
        return left ? s + std::string(w > s.size() ? w - s.size() : 0, ' ')
                    : std::string(w > s.size() ? w - s.size() : 0, ' ') + s;
    };
    std::string out = std::string("A: ") + nameA + "\nB: " + nameB + "\n" + pad("figure", width, true) +
                      "  " + pad("A", 10, false) + "  " + pad("B", 10, false) + "  " +
                      pad("B - A", 10, false) + "  95 % interval of B - A\n";
    for (const ComparedFigure& f : figures) {
        const bool share = f.name.ends_with("(share)");
        out += pad(f.name, width, true) + "  " + pad(cell(f.a, share), 10, false) + "  " +
               pad(cell(f.b, share), 10, false) + "  " + pad(cell(f.difference, share), 10, false) + "  " +
               cell(f.interval.low, share) + " to " + cell(f.interval.high, share) + "\n";
    }
    return out;
}

}  // namespace deepdeck::sim
