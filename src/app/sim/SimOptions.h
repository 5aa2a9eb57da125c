#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/rules/Simulator.h"

namespace deepdeck::sim {

struct SimOptions {
    long long runs = 1000;
    std::uint64_t seed = 1;
    /// 0: one per core.
    int jobs = 0;
    rules::Policy policy = rules::Policy::goOn;
    std::optional<std::string> csvPath;
    std::optional<std::string> jsonlPath;
    std::optional<std::string> tablePath;
    bool dumpTable = false;
};

struct ParsedSimOptions {
    SimOptions options;
    /// Set when the program ends at once: 0 after --help, 2 after a bad flag.
    std::optional<int> exitCode;
    std::string message;
};

ParsedSimOptions parseSimOptions(int argc, const char* const* argv);

}  // namespace deepdeck::sim
