/*
 * Turns the simulator's command line into a SimOptions. CLI11 writes the flags straight into the
 * struct and checks them as it parses; only the policy passes through a string, which is looked up
 * at the end. When the program should stop, the exit code and message are returned for the caller
 * to act on.
 */
#include "app/sim/SimOptions.h"

#include <optional>
#include <utility>

#include <CLI/CLI.hpp>

#include "app/CommandLine.h"

namespace deepdeck::sim {

ParsedSimOptions parseSimOptions(int argc, const char* const* argv) {
    ParsedSimOptions parsed;
    SimOptions& o = parsed.options;
    // Stands when --policy is absent, so it must be a name that rules::policyNamed() knows.
    std::string policy = "go-on";

    CLI::App cli{"deepdeck-sim: plays whole runs of Deepdeck on the game's own rules, without a scene.",
                 "deepdeck-sim"};
    cli.add_option("--runs", o.runs, "Runs to play, each from a new game to the defeat (default 1000)")
        ->check(CLI::Range(1LL, 1'000'000'000LL))
        ->type_name("N");
    cli.add_option("--seed", o.seed, "Seed of the simulation; run i plays on a seed made of it and i (default 1)")
        ->type_name("S");
    // The range starts at 1, so a 0 in o.jobs can only mean that the flag was not given.
    cli.add_option("--jobs", o.jobs, "Threads to play on (default: one per core); the rows do not depend on it")
        ->check(CLI::Range(1, 1024))
        ->type_name("J");
    cli.add_option("--policy", policy,
                   "The player: go-on (swipe every card on, close each ad offer), full-charge (the same: the "
                   "game spends full gold by itself), watch-ads (watch each ad offer), skip-ads (close it)")
        ->check(CLI::IsMember({"go-on", "full-charge", "watch-ads", "skip-ads"}))
        ->type_name("NAME");
    cli.add_option("--csv", o.csvPath, "Write one row per run to FILE as CSV")->type_name("FILE");
    cli.add_option("--jsonl", o.jsonlPath, "Write one row per run to FILE as JSON lines")->type_name("FILE");
    cli.add_option("--table", o.tablePath, "Play on the balance numbers of FILE (JSON, as --dump-table writes)")
        ->check(CLI::ExistingFile)
        ->type_name("FILE");
    cli.add_flag("--dump-table", o.dumpTable,
                 "Write the balance table in effect (the game's own, unless --table) to standard output as "
                 "JSON, and play nothing");

    // Returns before the policy is looked up, since after a refused flag the string may hold a
    // name that does not exist.
    if (std::optional<CommandLineEnd> end = parseCommandLine(cli, argc, argv)) {
        parsed.exitCode = end->exitCode;
        parsed.message = std::move(end->message);
        return parsed;
    }
    // Dereferenced without a test: the list checked above lets only its own names through, so a
    // name added there must be known to rules::policyNamed() too.
    o.policy = *rules::policyNamed(policy);
    return parsed;
}

}  // namespace deepdeck::sim
