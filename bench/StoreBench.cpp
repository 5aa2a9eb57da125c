// The preference store against plain SQLite: what a read costs, and what one write per frame costs
// at the median, the 99th percentile and the worst frame. The worst case is what matters: a frame has
// 16.7 ms, and a write that stalls for a checkpoint eats most of it.
//
// Files go to the system temporary folder (set TMPDIR to measure another disk) and are removed after.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Log.h"

using deepdeck::platform::Log;
using deepdeck::platform::SqlitePreferenceStore;
namespace fs = std::filesystem;

namespace {

constexpr int kWrites = 100000;
// The game's own pace: 5 s of frames, enough for five background checkpoints.
constexpr int kPacedFrames = 300;
constexpr auto kFrame = std::chrono::microseconds(16667);

// A folder of its own for one benchmark, removed when it ends.
class ScratchDir {
public:
    explicit ScratchDir(const char* name)
        : path_(fs::temp_directory_path() /
                ("deepdeck-bench-" + std::string(name) + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

std::unique_ptr<SqlitePreferenceStore> openStore(const std::string& path, Log& log) {
    std::string error;
    auto store = SqlitePreferenceStore::open(path, log, error);
    if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return store;
}

// Times each call of write(), one every `pace` (none when zero), and reports the median, the 99th
// percentile and the worst in microseconds, with how many took over a millisecond.
template <typename Write>
void timeWrites(benchmark::State& state, const char* label, int count, std::chrono::microseconds pace,
                Write&& write) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(count));
    auto next = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (pace.count() > 0) {
            next += pace;
            std::this_thread::sleep_until(next);
        }
        const auto start = Clock::now();
        write(i);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    double total = 0;
    for (double t : us) {
        total += t;
    }
    state.SetIterationTime(total / 1e6);
    std::sort(us.begin(), us.end());
    const double median = us[us.size() / 2];
    const double p99 = us[us.size() * 99 / 100];
    const double worst = us.back();
    const auto overOneMs = std::count_if(us.begin(), us.end(), [](double t) { return t > 1000.0; });
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["max_us"] = worst;
    state.counters["over_1ms"] = static_cast<double>(overOneMs);
    std::printf("%-40s %6d writes: median %7.2f us  p99 %7.2f us  max %9.2f us  over 1 ms: %ld\n", label,
                count, median, p99, worst, static_cast<long>(overOneMs));
}

void StoreGetInt(benchmark::State& state) {
    ScratchDir dir("read");
    Log log(false);
    auto store = openStore(dir.file("prefs.db"), log);
    // About what the HUD reads each frame, among a few dozen other keys.
    for (int i = 0; i < 40; ++i) {
        store->setInt("key" + std::to_string(i), i);
    }
    store->setInt("playerHp", 37);
    store->commitFrame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getInt("playerHp"));
    }
}

// Back to back, the worst case: every write is its own frame and the log grows as fast as it can.
void StoreWriteEveryFrame(benchmark::State& state) {
    for (auto _ : state) {
        ScratchDir dir("store");
        Log log(false);
        auto store = openStore(dir.file("prefs.db"), log);
        timeWrites(state, "store: setInt + commitFrame", kWrites, std::chrono::microseconds(0),
                   [&store](int i) {
                       store->setInt("playerGold", i);
                       store->commitFrame();
                   });
    }
}

// One write per 60 Hz frame, as the game does: includes the commit that follows each background
// checkpoint, which starts the log again from the top.
void StoreWriteAt60Fps(benchmark::State& state) {
    for (auto _ : state) {
        ScratchDir dir("paced");
        Log log(false);
        auto store = openStore(dir.file("prefs.db"), log);
        timeWrites(state, "store at 60 fps: setInt + commitFrame", kPacedFrames, kFrame, [&store](int i) {
            store->setInt("playerGold", i);
            store->commitFrame();
        });
    }
}

void PlainSqliteWriteEveryFrame(benchmark::State& state) {
    for (auto _ : state) {
        ScratchDir dir("sqlite");
        sqlite3* db = nullptr;
        if (sqlite3_open(dir.file("plain.db").c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db,
                         "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
        sqlite3_stmt* begin = nullptr;
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* commit = nullptr;
        sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &insert,
                           nullptr);
        sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
        timeWrites(state, "plain SQLite: one transaction each", kWrites, std::chrono::microseconds(0),
                   [&](int i) {
                       sqlite3_step(begin);
                       sqlite3_reset(begin);
                       sqlite3_bind_text(insert, 1, "playerGold", -1, SQLITE_STATIC);
                       sqlite3_bind_int(insert, 2, i);
                       sqlite3_step(insert);
                       sqlite3_reset(insert);
                       sqlite3_step(commit);
                       sqlite3_reset(commit);
                   });
        sqlite3_finalize(begin);
        sqlite3_finalize(insert);
        sqlite3_finalize(commit);
        sqlite3_close(db);
    }
}

}  // namespace

BENCHMARK(StoreGetInt);
BENCHMARK(StoreWriteEveryFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSqliteWriteEveryFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StoreWriteAt60Fps)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
