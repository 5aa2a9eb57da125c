#include "app/sim/Experiments.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/sim/Figures.h"
#include "app/sim/TableJson.h"
#include "platform/AtomicFile.h"

namespace deepdeck::sim {

// "[#######.............]  123456/1000000 runs  98765 runs/s  0:08 left", redrawn in place.
class ProgressBar {
public:
    explicit ProgressBar(long long total) : total_(total), start_(std::chrono::steady_clock::now()) {}

    void show(long long done) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        const long long left =
            rate > 0 ? static_cast<long long>(static_cast<double>(total_ - done) / rate) : 0;
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(kWidth * done / std::max(total_, 1LL));
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(kWidth, '.');
        std::fprintf(stderr, "\r[%s] %lld/%lld runs  %.0f runs/s  %lld:%02lld left ", bar.c_str(), done,
                     total_, rate, left / 60, left % 60);
        std::fflush(stderr);
    }
    void finish() { std::fputc('\n', stderr); }

private:
    long long total_;
    std::chrono::steady_clock::time_point start_;
};

namespace {

// A file for rows, put in place whole by finishOutput(); null (and said on `err`) when it cannot
// be written, or without a path.
std::unique_ptr<platform::AtomicFile> openOutput(const std::optional<std::string>& path, std::ostream& err) {
    if (!path) {
        return nullptr;
    }
    std::string why;
    auto out = platform::AtomicFile::open(*path, why);
    if (!out) {
        err << "deepdeck-sim: cannot write " << *path << " (" << why
            << "); give a path in a folder you may write, where nothing but a regular file stands\n";
    }
    return out;
}

// Puts a file of openOutput() in place; false (and said on `err`) when that failed; true without one.
bool finishOutput(platform::AtomicFile* file, const std::optional<std::string>& path, std::ostream& err) {
    std::string why;
    if (file && !file->commit(why)) {
        err << "deepdeck-sim: writing " << path.value_or("") << " failed (" << why << "); it was not written\n";
        return false;
    }
    return true;
}

}  // namespace

Progress::Progress(long long runs, bool shown) {
    if (shown && isatty(STDERR_FILENO)) {
        bar = std::make_unique<ProgressBar>(runs);
        report = [this](long long done) { bar->show(done); };
    }
}

Progress::~Progress() {
    if (bar) {
        bar->finish();
    }
}

std::optional<rules::BalanceTable> loadTable(const std::optional<std::string>& path,
                                             const std::vector<std::string>& sets, std::ostream& err) {
    rules::BalanceTable table = rules::builtInTable();
    std::string error;
    if (path) {
        std::optional<rules::BalanceTable> read = readTableFile(*path, error);
        if (!read) {
            err << "deepdeck-sim: the table " << error << "\n";
            return std::nullopt;
        }
        table = std::move(*read);
    }
    if (!sets.empty()) {
        std::optional<rules::BalanceTable> set = setFields(table, sets, error);
        if (!set) {
            err << "deepdeck-sim: " << error << "\n";
            return std::nullopt;
        }
        table = std::move(*set);
    }
    for (const std::string& warning : unreadChanges(table)) {
        err << "deepdeck-sim: warning: " << (path ? *path + ": " : "") << warning << "\n";
    }
    return table;
}

SimulationPlan planOf(const SimOptions& o) {
    SimulationPlan plan;
    plan.runs = o.runs;
    plan.seed = o.seed;
    plan.jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    plan.policy = o.policy;
    plan.cardSeconds = o.cardSeconds;
    return plan;
}

std::string headLine(const SimulationPlan& plan, const rules::BalanceTable& table,
                     const SimulationSummary& summary, double seconds) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "deepdeck-sim: %lld runs (policy %s, table %s, seed %llu, %d jobs) in %.2f s, %.0f "
                  "runs/s%s\n",
                  summary.runs, std::string(rules::policyName(plan.policy)).c_str(), tableHash(table).c_str(),
                  static_cast<unsigned long long>(plan.seed), plan.jobs, seconds,
                  seconds > 0 ? static_cast<double>(summary.runs) / seconds : 0.0,
                  summary.stalled ? ("; " + std::to_string(summary.stalled) + " runs stalled").c_str() : "");
    return buf;
}

int simulateRuns(const SimOptions& o, const rules::BalanceTable& table, std::ostream& out, std::ostream& err,
                 bool progressBar) {
    const auto csv = openOutput(o.csvPath, err);
    const auto jsonl = openOutput(o.jsonlPath, err);
    if ((o.csvPath && !csv) || (o.jsonlPath && !jsonl)) {
        return 1;
    }
    const SimulationPlan plan = planOf(o);
    const auto start = std::chrono::steady_clock::now();
    SimulationSummary summary;
    {
        Progress progress(plan.runs, progressBar);
        summary = simulate(plan, table, {csv ? &csv->stream() : nullptr, jsonl ? &jsonl->stream() : nullptr, {}},
                           progress.report);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!finishOutput(csv.get(), o.csvPath, err) || !finishOutput(jsonl.get(), o.jsonlPath, err)) {
        return 1;
    }
    out << headLine(plan, table, summary, seconds) << summaryText(summary);
    return 0;
}

int compareTables(const SimOptions& o, std::ostream& out, std::ostream& err, bool progressBar) {
    std::vector<rules::BalanceTable> tables;
    for (const std::string& path : o.tablePaths) {
        std::optional<rules::BalanceTable> table = loadTable(path, o.sets, err);
        if (!table) {
            return 2;
        }
        tables.push_back(std::move(*table));
    }
    const SimulationPlan plan = planOf(o);
    std::vector<std::vector<RunFigures>> figures(2);
    for (std::size_t side = 0; side < 2; ++side) {
        figures[side].reserve(static_cast<std::size_t>(plan.runs));
        SimulationOutputs outputs;
        outputs.each = [&figures, side](const rules::RunResult& r) { figures[side].push_back(figuresOf(r)); };
        const auto start = std::chrono::steady_clock::now();
        SimulationSummary summary;
        {
            Progress progress(plan.runs, progressBar);
            summary = simulate(plan, tables[side], outputs, progress.report);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out << (side == 0 ? "A " : "B ") << headLine(plan, tables[side], summary, seconds)
            << summaryText(summary);
    }
    out << comparisonText(compareRuns(figures[0], figures[1]),
                          o.tablePaths[0] + " (table " + tableHash(tables[0]) + ")",
                          o.tablePaths[1] + " (table " + tableHash(tables[1]) + ")");
    return 0;
}

int sweepField(const SimOptions& o, std::ostream& out, std::ostream& err, bool progressBar) {
    std::string error;
    const std::optional<Sweep> sweep = parseSweep(*o.sweep, error);
    const std::optional<std::string> path =
        o.tablePaths.empty() ? std::nullopt : std::optional(o.tablePaths[0]);
    // Every value is checked before any is played: a bad one ends the sweep at once.
    std::vector<rules::BalanceTable> tables;
    for (const std::string& value : sweep->values) {
        std::vector<std::string> sets = o.sets;
        sets.push_back(sweep->path + "=" + value);
        std::optional<rules::BalanceTable> table = loadTable(path, sets, err);
        if (!table) {
            return 2;
        }
        tables.push_back(std::move(*table));
    }
    const std::unique_ptr<platform::AtomicFile> file = openOutput(o.sweepCsvPath, err);
    std::ostream* csv = file ? &file->stream() : nullptr;
    if (o.sweepCsvPath && !file) {
        return 1;
    }
    const SimulationPlan plan = planOf(o);
    const std::string header =
        "value,runs,mean,mean_low,mean_high,median,d10,d90,reached_10,reached_20,turns,cards,"
        "minutes,ads_watched,full_charges,table\n";
    if (csv) {
        *csv << "# deepdeck-sim sweep of " << sweep->path << ": policy " << rules::policyName(plan.policy)
             << ", seed " << plan.seed << ", " << plan.runs << " runs a value\n"
             << header;
    }
    char line[256];
    std::snprintf(line, sizeof line, "deepdeck-sim: sweep of %s, %lld runs a value (policy %s, seed %llu)\n",
                  sweep->path.c_str(), plan.runs, std::string(rules::policyName(plan.policy)).c_str(),
                  static_cast<unsigned long long>(plan.seed));
    out << line;
    std::snprintf(line, sizeof line, "%10s  %6s  %-16s  %6s  %4s  %4s  %9s  %9s  %7s\n", "value", "mean",
                  "95 % interval", "median", "d10", "d90", "reach 10", "reach 20", "minutes");
    out << line;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        SimulationSummary summary;
        {
            Progress progress(plan.runs, progressBar);
            summary = simulate(plan, tables[i], {}, progress.report);
        }
        const KillFigures f = killFigures(summary);
        const double n = static_cast<double>(summary.runs);
        char interval[32];
        std::snprintf(interval, sizeof interval, "%.2f to %.2f", f.meanInterval.low, f.meanInterval.high);
        std::snprintf(line, sizeof line, "%10s  %6.2f  %-16s  %6d  %4d  %4d  %7.1f %%  %7.1f %%  %7.1f\n",
                      sweep->values[i].c_str(), f.mean, interval, f.median, f.deciles[0], f.deciles[8],
                      100 * f.reached10, 100 * f.reached20, summary.minutes / n);
        out << line;
        if (csv) {
            char row[512];
            std::snprintf(row, sizeof row, "%.6g,%.6g,%.6g,%d,%d,%d,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,%.6g,",
                          f.mean, f.meanInterval.low, f.meanInterval.high, f.median, f.deciles[0],
                          f.deciles[8], f.reached10, f.reached20, static_cast<double>(summary.turns) / n,
                          static_cast<double>(summary.cards) / n, summary.minutes / n,
                          static_cast<double>(summary.adsWatched) / n,
                          static_cast<double>(summary.fullCharges) / n);
            // A list value ("5,7") would split the row: quoted.
            *csv << '"' << sweep->values[i] << "\"," << summary.runs << ',' << row << tableHash(tables[i])
                 << '\n';
        }
    }
    return finishOutput(file.get(), o.sweepCsvPath, err) ? 0 : 1;
}

}  // namespace deepdeck::sim
