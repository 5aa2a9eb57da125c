#include "app/sim/Simulation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "app/sim/RunRows.h"
#include "app/sim/TableJson.h"

namespace deepdeck::sim {

namespace {

// Runs are played in batches: the threads share out a batch in chunks, each formatting its chunk's
// rows as it goes, then the calling thread writes the chunks in order. Memory stays bounded by one
// batch whatever the number of runs.
constexpr long long kChunk = 512;
// 64 chunks of 512 make 32768 runs, so a million runs take 31 batches.
constexpr long long kBatch = 64 * kChunk;

// Filled by the one thread that claimed it, and read by the calling thread only after the join.
struct Chunk {
    std::vector<rules::RunResult> results;
    std::string csv;
    std::string jsonl;
};

}  // namespace

SimulationSummary simulate(const SimulationPlan& plan, const rules::BalanceTable& table,
                           const SimulationOutputs& outputs, const std::function<void(long long)>& progress) {
    SimulationSummary summary;
    const std::string hash = tableHash(table);
    const RowContext context{rules::policyName(plan.policy), hash, plan.turnSeconds, plan.cardSeconds};
    if (outputs.csv) {
        *outputs.csv << csvHeader(context);
    }
    const int jobs = std::max(1, plan.jobs);
    std::atomic<long long> done{0};
    long long totalKills = 0;
    for (long long first = 0; first < plan.runs; first += kBatch) {
        const long long count = std::min(kBatch, plan.runs - first);
        const long long chunks = (count + kChunk - 1) / kChunk;
        std::vector<Chunk> batch(static_cast<std::size_t>(chunks));
        std::atomic<long long> next{0};
        // With a progress report the calling thread only reports; otherwise it plays too.
        const int workers = progress ? jobs : jobs - 1;
        int working = workers;
        std::mutex mutex;
        std::condition_variable finished;
        auto work = [&] {
            for (long long c = next++; c < chunks; c = next++) {
                Chunk& chunk = batch[static_cast<std::size_t>(c)];
                const long long from = first + c * kChunk;
                const long long to = std::min(from + kChunk, first + count);
                chunk.results.reserve(static_cast<std::size_t>(to - from));
                for (long long i = from; i < to; ++i) {
                    const rules::RunResult r = rules::playRun(
                        rules::runSeed(plan.seed, static_cast<std::uint64_t>(i)), table, plan.policy);
                    if (outputs.csv) {
                        appendCsv(r, context, chunk.csv);
                    }
                    if (outputs.jsonl) {
                        appendJsonLine(r, context, chunk.jsonl);
                    }
                    chunk.results.push_back(r);
                    done.fetch_add(1, std::memory_order_relaxed);
                }
            }
        };
        auto worker = [&] {
            work();
            std::lock_guard lock(mutex);
            if (--working == 0) {
                finished.notify_all();
            }
        };
        std::vector<std::thread> threads;
        for (int j = 0; j < workers; ++j) {
            threads.emplace_back(worker);
        }
        if (progress) {
            std::unique_lock lock(mutex);
            while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return working == 0; })) {
                lock.unlock();
                progress(done.load());
                lock.lock();
            }
        } else {
            work();
        }
        for (std::thread& t : threads) {
            t.join();
        }
        if (progress) {
            progress(done.load());
        }
        for (const Chunk& chunk : batch) {
            if (outputs.csv) {
                outputs.csv->write(chunk.csv.data(), static_cast<std::streamsize>(chunk.csv.size()));
            }
            if (outputs.jsonl) {
                outputs.jsonl->write(chunk.jsonl.data(), static_cast<std::streamsize>(chunk.jsonl.size()));
            }
            for (const rules::RunResult& r : chunk.results) {
                if (outputs.each) {
                    outputs.each(r);
                }
                ++summary.runs;
                summary.turns += r.turns;
                summary.cards += cardsOf(r);
                summary.adsWatched += r.adsWatched;
                summary.fullCharges += r.fullCharges;
                summary.eliteKills += r.eliteKills;
                summary.goldSpent += r.goldSpent;
                summary.minutes += minutesOf(r, context);
                const auto level = static_cast<std::size_t>(std::max(r.deathLevel, 0));
                if (level >= summary.deathLevels.size()) {
                    summary.deathLevels.resize(level + 1);
                }
                ++summary.deathLevels[level];
                totalKills += r.kills;
                summary.maxKills = std::max(summary.maxKills, r.kills);
                if (static_cast<std::size_t>(r.kills) >= summary.killCounts.size()) {
                    summary.killCounts.resize(static_cast<std::size_t>(r.kills) + 1);
                }
                ++summary.killCounts[static_cast<std::size_t>(r.kills)];
                summary.stalled += r.stalled ? 1 : 0;
            }
        }
    }
    summary.meanKills =
        summary.runs ? static_cast<double>(totalKills) / static_cast<double>(summary.runs) : 0;
    return summary;
}

}  // namespace deepdeck::sim
