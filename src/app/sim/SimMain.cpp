/*
 * The command-line simulator: plays many runs without a scene and prints a summary. main() goes
 * from the flags to the balance table, the output files, simulate() and then the median and the
 * summary line. The summary goes to standard output, while progress and errors go to standard
 * error. The exit status is 1 when a file cannot be written and 2 when the table cannot be read;
 * for flags that end the program it comes from the parser.
 */
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/sim/SimOptions.h"
#include "app/sim/Simulation.h"
#include "app/sim/TableJson.h"

namespace {

using deepdeck::sim::SimOptions;

// "[#######.............]  123456/1000000 runs  98765 runs/s  0:08 left", redrawn in place.
class ProgressBar {
public:
    explicit ProgressBar(long long total) : total_(total), start_(std::chrono::steady_clock::now()) {}

    // The rate is the average since the bar was made. With 250000 of 1000000 runs done after 10 s
    // it is 25000 runs/s, which leaves 30 s, shown as 0:30, and fills 30 * 250000 / 1000000 = 7 of
    // the 30 places.
    void show(long long done) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        const long long left = rate > 0 ? static_cast<long long>(static_cast<double>(total_ - done) / rate) : 0;
        constexpr int kWidth = 30;
        // Multiplied before dividing, as done / total_ alone would be 0 until the end. The max
        // keeps a total of 0 from dividing by zero.
        const int filled = static_cast<int>(kWidth * done / std::max(total_, 1LL));
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(kWidth, '.');
        std::fprintf(stderr, "\r[%s] %lld/%lld runs  %.0f runs/s  %lld:%02lld left ", bar.c_str(), done, total_, rate,
                     left / 60, left % 60);
        std::fflush(stderr);
    }
    // The bar's line has no newline of its own; without this one the next output would land on it.
    void finish() { std::fputc('\n', stderr); }

private:
    long long total_;
    std::chrono::steady_clock::time_point start_;
};

// Gives null when no path was asked for, which simulate() takes as no such output. An existing
// file is emptied, and one that cannot be opened ends the program here.
std::unique_ptr<std::ofstream> openOutput(const std::optional<std::string>& path) {
    if (!path) {
        return nullptr;
    }
    auto out = std::make_unique<std::ofstream>(*path, std::ios::binary | std::ios::trunc);
    if (!*out) {
        std::cerr << "deepdeck-sim: cannot write " << *path << "; check the folder exists and is writable\n";
        std::exit(1);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    deepdeck::sim::ParsedSimOptions parsed = deepdeck::sim::parseSimOptions(argc, argv);
    if (parsed.exitCode) {
        (*parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << '\n';
        return *parsed.exitCode;
    }
    const SimOptions& o = parsed.options;

    deepdeck::rules::BalanceTable table = deepdeck::rules::builtInTable();
    if (o.tablePath) {
        std::string error;
        std::optional<deepdeck::rules::BalanceTable> read = deepdeck::sim::readTableFile(*o.tablePath, error);
        if (!read) {
            std::cerr << "deepdeck-sim: the table " << error << "\n";
            return 2;
        }
        table = std::move(*read);
    }
    // Comes after --table is read, so the dump shows that table when one is given, and before the
    // outputs are opened, so a dump does not empty them.
    if (o.dumpTable) {
        std::cout << deepdeck::sim::tableToJson(table).dump(2) << '\n';
        return 0;
    }

    std::unique_ptr<std::ofstream> csv = openOutput(o.csvPath);
    std::unique_ptr<std::ofstream> jsonl = openOutput(o.jsonlPath);
    deepdeck::sim::SimulationPlan plan;
    plan.runs = o.runs;
    plan.seed = o.seed;
    // hardware_concurrency() may return 0 when the number is not known, hence the floor of 1.
    plan.jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    plan.policy = o.policy;

    // The bar is for a person watching: quiet when standard error is a file or a pipe.
    std::unique_ptr<ProgressBar> bar;
    // Left empty when there is no bar, which also tells simulate() to let the calling thread play
    // runs.
    std::function<void(long long)> progress;
    if (isatty(STDERR_FILENO)) {
        bar = std::make_unique<ProgressBar>(plan.runs);
        progress = [&bar](long long done) { bar->show(done); };
    }
    const auto start = std::chrono::steady_clock::now();
    const deepdeck::sim::SimulationSummary summary =
        deepdeck::sim::simulate(plan, table, {csv.get(), jsonl.get()}, progress);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (bar) {
        bar->finish();
    }
    for (std::ofstream* out : {csv.get(), jsonl.get()}) {
        // A stream keeps its failed state, so this one test also catches a write that failed
        // earlier, along with the rows still in the buffer.
        if (out && !out->flush()) {
            std::cerr << "deepdeck-sim: writing the rows failed (disk full?)\n";
            return 1;
        }
    }
    // The median is the lowest kill count reached by at least half of the runs, counted up from 0.
    // With counts {1, 0, 2, 1} for 4 runs, seen goes 1, 1, 3, and 2 * 3 >= 4 stops it at 2 kills.
    long long median = 0;
    for (long long seen = 0; median < static_cast<long long>(summary.killCounts.size()); ++median) {
        seen += summary.killCounts[static_cast<std::size_t>(median)];
        if (2 * seen >= summary.runs) {
            break;
        }
    }
    // The temporary strings behind the c_str() calls live until the end of this whole statement,
    // so printf can still read them.
    std::printf("deepdeck-sim: %lld runs (policy %s, seed %llu, %d jobs) in %.2f s, %.0f runs/s; kills: mean %.2f, "
                "median %lld, max %d%s\n",
                summary.runs, std::string(deepdeck::rules::policyName(plan.policy)).c_str(),
                static_cast<unsigned long long>(plan.seed), plan.jobs, seconds,
                seconds > 0 ? static_cast<double>(summary.runs) / seconds : 0.0, summary.meanKills, median,
                summary.maxKills,
                summary.stalled ? ("; " + std::to_string(summary.stalled) + " runs stalled").c_str() : "");
    return 0;
}
