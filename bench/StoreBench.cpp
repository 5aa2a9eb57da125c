// The preference store against plain SQLite doing the same commits: what a read costs, and what a
// frame that wrote something costs at the median, the 99th percentile and the worst frame, flat out
// and at 60 frames a second. Each line says how many commits the frames made (the store commits
// every frame that changed something, 1.0 a frame here) and the time per committed frame, so that
// a store that skipped commits could not look fast. The worst case is what matters: a frame has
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
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Log.h"

using deepdeck::platform::Log;
using deepdeck::sqlite::SqlitePreferenceStore;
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

// Plain SQLite as an application would use it: WAL, synchronous NORMAL, SQLite's own automatic
// checkpoint (inside a commit, every 1,000 pages), one transaction a frame.
class PlainSqlite {
public:
    explicit PlainSqlite(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK ||
            sqlite3_exec(db_,
                         "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db_));
            std::abort();
        }
        sqlite3_prepare_v2(db_, "BEGIN", -1, &begin_, nullptr);
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &insert_, nullptr);
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
        sqlite3_commit_hook(
            db_,
            [](void* commits) {
                ++*static_cast<std::uint64_t*>(commits);
                return 0;
            },
            &commits_);
    }
    ~PlainSqlite() {
        sqlite3_finalize(begin_);
        sqlite3_finalize(insert_);
        sqlite3_finalize(commit_);
        sqlite3_close(db_);
    }
    void write(int value) {
        sqlite3_step(begin_);
        sqlite3_reset(begin_);
        sqlite3_bind_text(insert_, 1, "playerGold", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert_, 2, value);
        sqlite3_step(insert_);
        sqlite3_reset(insert_);
        sqlite3_step(commit_);
        sqlite3_reset(commit_);
    }
    std::uint64_t commits() const { return commits_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::uint64_t commits_ = 0;
};

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// Times `count` frames, one every `pace` (none when zero), each a write(i); reports the median, the
// 99th percentile and the worst in microseconds, how many took over a millisecond, the commits the
// frames made (commits() after them) and the time per committed frame, and the log's peak size.
void timeFrames(benchmark::State& state, const char* label, int count, std::chrono::microseconds pace,
                const std::function<void(int)>& write, const std::function<std::uint64_t()>& commits,
                const std::string& logPath) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(count));
    std::uintmax_t logPeak = 0;
    const std::uint64_t commitsBefore = commits();
    auto next = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (pace.count() > 0) {
            next += pace;
            std::this_thread::sleep_until(next);
        }
        const auto start = Clock::now();
        write(i);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (i % 64 == 0) {
            logPeak = std::max(logPeak, sizeOf(logPath));
        }
    }
    double total = 0;
    for (double t : us) {
        total += t;
    }
    const auto made = static_cast<double>(commits() - commitsBefore);
    state.SetIterationTime(total / 1e6);
    std::sort(us.begin(), us.end());
    const double median = us[us.size() / 2];
    const double p99 = us[us.size() * 99 / 100];
    const double worst = us.back();
    const auto overOneMs = std::count_if(us.begin(), us.end(), [](double t) { return t > 1000.0; });
    const double perCommit = made > 0 ? total / made : 0;
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["max_us"] = worst;
    state.counters["over_1ms"] = static_cast<double>(overOneMs);
    state.counters["commits_per_frame"] = made / count;
    state.counters["us_per_commit"] = perCommit;
    std::printf("%-40s %6d writes: median %7.2f us  p99 %7.2f us  max %9.2f us  over 1 ms: %ld  "
                "commits per frame %.3f  per committed frame %.2f us  log peak %ju KB\n",
                label, count, median, p99, worst, static_cast<long>(overOneMs), made / count, perCommit,
                logPeak / 1024);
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

void storeFrames(benchmark::State& state, const char* label, int count, std::chrono::microseconds pace) {
    for (auto _ : state) {
        ScratchDir dir("store");
        Log log(false);
        auto store = openStore(dir.file("prefs.db"), log);
        timeFrames(
            state, label, count, pace,
            [&store](int i) {
                store->setInt("playerGold", i);
                store->commitFrame();
            },
            [&store] { return store->commits(); }, dir.file("prefs.db-wal"));
    }
}

void plainFrames(benchmark::State& state, const char* label, int count, std::chrono::microseconds pace) {
    for (auto _ : state) {
        ScratchDir dir("sqlite");
        PlainSqlite plain(dir.file("plain.db"));
        timeFrames(
            state, label, count, pace, [&plain](int i) { plain.write(i); }, [&plain] { return plain.commits(); },
            dir.file("plain.db-wal"));
    }
}

// Back to back, the worst case: every frame writes and the log grows as fast as it can.
void StoreWriteEveryFrame(benchmark::State& state) {
    storeFrames(state, "store: setInt + commitFrame", kWrites, std::chrono::microseconds(0));
}
void PlainSqliteWriteEveryFrame(benchmark::State& state) {
    plainFrames(state, "plain SQLite: one transaction each", kWrites, std::chrono::microseconds(0));
}

// One write per 60 Hz frame, as the game does at most: includes the commit that follows each
// background checkpoint, which starts the log again from the top.
void StoreWriteAt60Fps(benchmark::State& state) {
    storeFrames(state, "store at 60 fps: setInt + commitFrame", kPacedFrames, kFrame);
}
void PlainSqliteWriteAt60Fps(benchmark::State& state) {
    plainFrames(state, "plain SQLite at 60 fps: one transaction", kPacedFrames, kFrame);
}

}  // namespace

BENCHMARK(StoreGetInt);
BENCHMARK(StoreWriteEveryFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSqliteWriteEveryFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StoreWriteAt60Fps)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSqliteWriteAt60Fps)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
