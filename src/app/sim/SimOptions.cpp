#include "app/sim/SimOptions.h"

#include <charconv>
#include <optional>
#include <utility>

#include <CLI/CLI.hpp>

#include "app/CommandLineEnd.h"

namespace deepdeck::sim {

namespace {

// The names of earlier versions: the two ways of going on play exactly as skip-ads, since the game
// leaves no choice but the ad offer (every card is swiped on; full gold is spent by itself).
struct PolicyAlias {
    const char* name;
    rules::Policy policy;
};
constexpr PolicyAlias kAliases[] = {{"go-on", rules::Policy::skipAds},
                                    {"full-charge", rules::Policy::skipAds}};

bool wholeNumber(std::string_view s, long long& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && !s.empty();
}

constexpr std::size_t kMostSweepValues = 1000;

}  // namespace

std::optional<Sweep> parseSweep(const std::string& text, std::string& error) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
        error = "--sweep " + text + ": expected PATH=FROM..TO or PATH=A,B,C (hero.playerMaxHp=4..10)";
        return std::nullopt;
    }
    Sweep sweep{text.substr(0, equals), {}};
    const std::string values = text.substr(equals + 1);
    const std::size_t dots = values.find("..");
    if (dots != std::string::npos) {
        long long from = 0;
        long long to = 0;
        if (!wholeNumber(std::string_view(values).substr(0, dots), from) ||
            !wholeNumber(std::string_view(values).substr(dots + 2), to) || to < from) {
            error = "--sweep " + text + ": FROM..TO takes two whole numbers, FROM not above TO";
            return std::nullopt;
        }
        if (to - from >= static_cast<long long>(kMostSweepValues)) {
            error = "--sweep " + text + ": at most " + std::to_string(kMostSweepValues) + " values";
            return std::nullopt;
        }
        for (long long v = from; v <= to; ++v) {
            sweep.values.push_back(std::to_string(v));
        }
        return sweep;
    }
    std::size_t start = 0;
    while (start <= values.size()) {
        const std::size_t comma = std::min(values.find(',', start), values.size());
        if (comma == start) {
            error = "--sweep " + text + ": an empty value in the list";
            return std::nullopt;
        }
        sweep.values.push_back(values.substr(start, comma - start));
        if (sweep.values.size() > kMostSweepValues) {
            error = "--sweep " + text + ": at most " + std::to_string(kMostSweepValues) + " values";
            return std::nullopt;
        }
        start = comma + 1;
    }
    return sweep;
}

ParsedSimOptions parseSimOptions(int argc, const char* const* argv) {
    ParsedSimOptions parsed;
    SimOptions& o = parsed.options;
    std::string policy = "skip-ads";

    CLI::App cli{"deepdeck-sim: plays whole runs of Deepdeck on the game's own rules, without a scene.",
                 "deepdeck-sim"};
    cli.add_option("--runs", o.runs, "Runs to play, each from a new game to the defeat (default 1000)")
        ->check(CLI::Range(1LL, 1'000'000'000LL))
        ->type_name("N");
    cli.add_option("--seed", o.seed,
                   "Seed of the simulation; run i plays on a seed made of it and i (default 1)")
        ->type_name("S");
    cli.add_option("--jobs", o.jobs,
                   "Threads to play on (default: one per core); the rows do not depend on it")
        ->check(CLI::Range(1, 1024))
        ->type_name("J");
    cli.add_option("--policy", policy,
                   "The player's one choice: skip-ads (close each ad offer; the default) or watch-ads (watch "
                   "it). Every card is swiped on and full gold is spent by the game itself; go-on and "
                   "full-charge are old names of skip-ads")
        ->check(CLI::IsMember({"skip-ads", "watch-ads", "go-on", "full-charge"}))
        ->type_name("NAME");
    cli.add_option("--csv", o.csvPath, "Write one row per run to FILE as CSV")->type_name("FILE");
    cli.add_option("--jsonl", o.jsonlPath, "Write one row per run to FILE as JSON lines")->type_name("FILE");
    cli.add_option(
           "--table", o.tablePaths,
           "Play on the balance numbers of FILE (JSON, as --dump-table writes); twice: compare the two")
        ->check(CLI::ExistingFile)
        ->type_name("FILE");
    cli.add_option("--set", o.sets,
                   "Write VALUE over the table's field PATH (hero.playerMaxHp=8, skills[0].skillValue=3); "
                   "repeatable; --explain-table lists the fields")
        ->type_name("PATH=VALUE");
    cli.add_option(
           "--sweep", o.sweep,
           "Play once per value of one field (hero.playerMaxHp=4..10 or monster.monsterHitRatio=5,7,9) "
           "and print a row of figures for each")
        ->type_name("PATH=VALUES");
    cli.add_option("--sweep-csv", o.sweepCsvPath, "With --sweep: also write its rows to FILE as CSV")
        ->type_name("FILE");
    cli.add_option("--card-seconds", o.cardSeconds,
                   "Seconds a player spends on a card, for the rows' minutes of play (default 2)")
        ->check(CLI::Range(0.0, 3600.0))
        ->type_name("T");
    cli.add_flag("--dump-table", o.dumpTable,
                 "Write the balance table in effect (the game's own, unless --table) to standard output as "
                 "JSON, and play nothing");
    cli.add_flag("--explain-table", o.explainTable,
                 "Describe every field of the table (kind, range, unit, what reads it), and play nothing");
    CLI::App* compare = cli.add_subcommand(
        "compare",
        "Play two tables on the same seeds and print each figure of both, B - A and its 95 % interval");
    std::vector<std::string> compared;
    compare->add_option("tables", compared, "The two tables, A then B (JSON files)")
        ->expected(2)
        ->required()
        ->check(CLI::ExistingFile)
        ->type_name("A.json B.json");
    compare->fallthrough();

    if (std::optional<CommandLineEnd> end = parseCommandLine(cli, argc, argv)) {
        parsed.exitCode = end->exitCode;
        parsed.message = std::move(end->message);
        return parsed;
    }
    auto refuse = [&parsed](const std::string& fault) {
        CommandLineEnd end = usageError("deepdeck-sim", fault);
        parsed.exitCode = end.exitCode;
        parsed.message = std::move(end.message);
        return parsed;
    };
    if (!compared.empty()) {
        if (!o.tablePaths.empty()) {
            return refuse("compare names its two tables itself; leave out --table");
        }
        o.tablePaths = compared;
    }
    if (o.tablePaths.size() > 2) {
        return refuse("--table: at most two tables (two compare them)");
    }
    o.compare = o.tablePaths.size() == 2;
    if ((o.compare || o.sweep) && (o.csvPath || o.jsonlPath)) {
        return refuse(
            "--csv and --jsonl write the rows of one table: leave them out of a compare or a sweep");
    }
    if (o.compare && o.sweep) {
        return refuse("compare and --sweep: one at a time");
    }
    if (o.sweepCsvPath && !o.sweep) {
        return refuse("--sweep-csv needs --sweep");
    }
    if (o.sweep) {
        std::string error;
        if (!parseSweep(*o.sweep, error)) {
            return refuse(error);
        }
    }
    if (std::optional<rules::Policy> named = rules::policyNamed(policy)) {
        o.policy = *named;
    } else {
        for (const PolicyAlias& alias : kAliases) {
            if (policy == alias.name) {
                o.policy = alias.policy;
                o.policyNote = "deepdeck-sim: --policy " + policy + " is an old name of " +
                               std::string(rules::policyName(alias.policy)) +
                               ": the game leaves no choice but the ad offer, so both play the same runs";
            }
        }
    }
    return parsed;
}

}  // namespace deepdeck::sim
