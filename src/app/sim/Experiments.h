#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/sim/SimOptions.h"
#include "app/sim/Simulation.h"

namespace deepdeck::sim {

// What deepdeck-sim does with its options: each writes its answer to `out` and its faults and
// warnings to `err`, and returns the exit status. `progressBar`: draw one on a terminal's standard
// error.

class ProgressBar;

/// A progress bar for one simulation on standard error when that is a terminal and `shown`; quiet
/// otherwise. `report` is what simulate() calls (empty when quiet); the bar ends its line when done.
struct Progress {
    Progress(long long runs, bool shown);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    std::unique_ptr<ProgressBar> bar;
    std::function<void(long long)> report;
};

/// The table of a file (or the game's), with the --set fields written over it; warns on `err` of a
/// change to a field the rules never read.
std::optional<rules::BalanceTable> loadTable(const std::optional<std::string>& path,
                                             const std::vector<std::string>& sets, std::ostream& err);
SimulationPlan planOf(const SimOptions& options);
/// "deepdeck-sim: N runs (policy, table, seed, jobs) in T s, R runs/s" and a newline.
std::string headLine(const SimulationPlan& plan, const rules::BalanceTable& table,
                     const SimulationSummary& summary, double seconds);

/// options.runs runs on the table: the head line and the summary, the rows to --csv and --jsonl.
/// Each row file is put in place whole when the run ends (platform::AtomicFile): one that cannot be
/// started or finished ends the run with status 1, and no file of it is left half written.
int simulateRuns(const SimOptions& options, const rules::BalanceTable& table, std::ostream& out, std::ostream& err,
                 bool progressBar);
/// The two tables of options.tablePaths on the same seeds: each one's summary, then the comparison.
int compareTables(const SimOptions& options, std::ostream& out, std::ostream& err, bool progressBar);
/// One simulation per value of options.sweep: a line of figures each (and a CSV row with --sweep-csv).
int sweepField(const SimOptions& options, std::ostream& out, std::ostream& err, bool progressBar);

}  // namespace deepdeck::sim
