#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/Simulator.h"

namespace deepdeck::sim {

struct SimOptions {
    long long runs = 1000;
    std::uint64_t seed = 1;
    /// 0: one per core.
    int jobs = 0;
    rules::Policy policy = rules::Policy::skipAds;
    std::optional<std::string> csvPath;
    std::optional<std::string> jsonlPath;
    /// One table to play, or two to compare (`compare A B` or --table twice).
    std::vector<std::string> tablePaths;
    bool compare = false;
    /// "path=value" written over the table(s), in order.
    std::vector<std::string> sets;
    /// The field swept and its values, as given ("hero.playerMaxHp=4..10").
    std::optional<std::string> sweep;
    std::optional<std::string> sweepCsvPath;
    bool dumpTable = false;
    bool explainTable = false;
    /// Seconds a player spends on a card, for the rows' minutes of play.
    double cardSeconds = 2.0;
    /// Said on standard error before playing: an old policy name and what it now means.
    std::string policyNote;
};

struct ParsedSimOptions {
    SimOptions options;
    /// Set when the program ends at once: 0 after --help, 2 after a bad flag.
    std::optional<int> exitCode;
    std::string message;
};

ParsedSimOptions parseSimOptions(int argc, const char* const* argv);

/// A sweep's field and values: "p=4..10" (whole numbers, both ends in) or "p=a,b,c" (each a JSON
/// value or a name). nullopt with `error` for a malformed one or more than 1000 values.
struct Sweep {
    std::string path;
    std::vector<std::string> values;
};
std::optional<Sweep> parseSweep(const std::string& text, std::string& error);

}  // namespace deepdeck::sim
