#include "backends/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "backends/sqlite/StoreFiles.h"
#include "backends/sqlite/StoreSql.h"

namespace deepdeck::sqlite {

namespace {

using storefiles::checkLog;
using storefiles::companionsOf;
using storefiles::copyLogAside;
using storefiles::describeDamage;
using storefiles::LogCheck;
using storefiles::moveAside;
using storefiles::pathTaken;
using storefiles::precheck;
using storefiles::Verdict;
using storesql::bindText;
using storesql::createSchema;
using storesql::describe;
using storesql::examine;
using storesql::exec;
using storesql::oneLine;
using storesql::openConnection;
using storesql::run;
using storesql::useWal;

constexpr auto kCheckpointInterval = std::chrono::seconds(1);
// A burst of writes (a loader, a benchmark) wakes the checkpointer early, once the log has grown by
// this many pages (400 KB): syncing a large log stalls the file system for every thread, the main one
// included. At one page a frame and 60 frames a second, the interval comes first.
constexpr int kCheckpointPages = 100;
// The log's hard bound, in pages of 4 KB (each with a 24-byte frame header): 200 pages are 824 KB,
// under the 1 MB the log may take. Reached only by a game writing flat out.
constexpr int kLogPagesMax = 200;
// Copy passes for one wake-up of the checkpointer before it waits again.
constexpr int kCopyPasses = 4;
// How long the game must idle, everything copied, before the log is emptied and free pages given back.
constexpr auto kIdleBeforeEmptying = std::chrono::seconds(1);
// Free pages (deleted values: a recording's chunks once its run is over) are given back to the file
// system from this many on, this many at a time while the game idles.
constexpr int kReclaimAtPages = 16;
constexpr int kReclaimStepPages = 128;

// The two connections meet each other's locks only for moments now that a checkpoint runs beside the
// commits: the checkpointer that reads the log's index while a commit rewrites it takes the write lock
// to read it again. SQLite's own busy timeout sleeps a whole millisecond first; this waits in steps
// of 10 µs, then 100 µs, for about 2 s at most, after which the commit fails as a full disk does.
int waitBriefly(void*, int count) {
    if (count >= 20'000) {
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(count < 100 ? 10 : 100));
    return 1;
}

}  // namespace

// claim() is in StoreFiles.cpp, with the other checks on the files at the path.

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const std::string& path, platform::Log& log,
                                                                   std::string& error,
                                                                   Checkpoints checkpoints) {
    auto lock = claim(path, error);
    if (!lock) {
        return nullptr;
    }
    return open(std::move(lock), log, error, checkpoints);
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(std::unique_ptr<StoreLock> claim, platform::Log& log,
                                                                   std::string& error,
                                                                   Checkpoints checkpoints) {
    const std::string path = claim->storePath();
    auto fail = [&](const std::string& reason) {
        error = "store: cannot open " + path + ": " + oneLine(reason);
        return nullptr;
    };

    std::string reason;
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(std::move(claim), log));
    std::vector<std::string> skipped;
    sqlite3* db = nullptr;
    const std::vector<std::string> companions = companionsOf(path);
    const bool madeByClaim = store->lock_->madeFile();
    Verdict verdict = precheck(path, reason, madeByClaim);
    if (verdict == Verdict::failed) {
        return fail(reason);
    }
    std::optional<std::string> damagedLog;
    // Opening a WAL database rewrites the index of its log (-shm); a file moved aside afterwards keeps
    // the bytes it had.
    std::optional<std::string> indexBefore;
    if (verdict == Verdict::ours && pathTaken(path + "-shm")) {
        std::ifstream in(path + "-shm", std::ios::binary);
        indexBefore = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (verdict == Verdict::ours) {
        const LogCheck check = checkLog(path + "-wal");
        if (check.damaged) {
            std::string copyError;
            const auto copy = copyLogAside(path, copyError);
            if (!copy) {
                // Replaying it now would lose the saves after the damage with no copy left.
                return fail("its write-ahead log is damaged and " + copyError);
            }
            damagedLog = describeDamage(path, check) + "; kept the log as " + *copy;
        }
    }
    if (verdict != Verdict::notOurs) {
        db = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason);
        if (!db) {
            return fail(reason);
        }
        // SQLite quietly falls back to read-only when it may not write; a store that cannot save is an error.
        if (sqlite3_db_readonly(db, "main") == 1) {
            sqlite3_close(db);
            return fail("it is read-only");
        }
        verdict = examine(db, reason, store->cache_, skipped);
    }
    if (damagedLog) {
        log.warning("store: " + *damagedLog);
    }
    if (verdict == Verdict::notOurs) {
        sqlite3_close(db);
        if (indexBefore) {
            std::ofstream out(path + "-shm", std::ios::binary | std::ios::trunc);
            out.write(indexBefore->data(), static_cast<std::streamsize>(indexBefore->size()));
        }
        std::string moveError;
        if (madeByClaim) {
            // The empty file the claim made for its lock is no one's: only what was there moves aside.
            ::unlink(path.c_str());
        }
        const auto moved = moveAside(path, companions, moveError);
        if (!moved) {
            return fail("it is not a valid preference store (" + reason + ") and " + moveError);
        }
        // The lock held the file just moved aside; the new store is another file.
        if (!store->lock_->relock(moveError)) {
            return fail(moveError);
        }
        log.warning("store: " + path + " is not a valid preference store (" + reason + "); " + *moved +
                    " and started empty");
        store->cache_ = headless::MemoryPreferenceStore();
        skipped.clear();
        db = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason);
        if (!db) {
            return fail(reason);
        }
        verdict = examine(db, reason, store->cache_, skipped);
        if (verdict != Verdict::fresh) {
            sqlite3_close(db);
            return fail("a new store cannot be created there: " + reason);
        }
    }
    if (verdict == Verdict::failed) {
        sqlite3_close(db);
        return fail(reason);
    }
    store->db_ = db;
    if (!useWal(db, reason) || (verdict == Verdict::fresh && !createSchema(db, reason))) {
        return fail(reason);
    }
    // Commits append to the log without syncing; the background thread (inlined: a commit that grew
    // the log enough, and flush()) checkpoints and syncs. The automatic checkpoint is off because it
    // would run inside a frame's commit. The size limit only matters should a checkpoint fail to
    // empty the log: the log is then cut back to 1 MB whenever it starts again from the top.
    if (exec(db, "PRAGMA synchronous = NORMAL", reason) != SQLITE_OK ||
        exec(db, "PRAGMA wal_autocheckpoint = 0", reason) != SQLITE_OK ||
        exec(db, "PRAGMA journal_size_limit = 1048576", reason) != SQLITE_OK || !store->prepareStatements(reason)) {
        return fail(reason);
    }
    if (verdict == Verdict::ours) {
        bool converted = false;
        std::string why;
        if (!storesql::convertToIncrementalVacuum(db, converted, why)) {
            log.warning("store: cannot rebuild " + path + " to give its free space back (" + oneLine(why) +
                        "); it keeps that space, the saves are not affected");
        } else if (converted) {
            // The rebuilt file is in the log; copied now, before the first frame, the file shrinks at once.
            store->checkpoint(db);
        }
    }
    sqlite3_busy_handler(db, &waitBriefly, nullptr);
    // Replaces the automatic checkpoint's own hook, which the pragma above has already turned off.
    sqlite3_wal_hook(db, &SqlitePreferenceStore::onCommit, store.get());
    // Ours now: closing may checkpoint and remove the log again.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    store->checkpoints_ = checkpoints;
    if (checkpoints == Checkpoints::background) {
        store->checkpointDb_ = openConnection(path, SQLITE_OPEN_READWRITE, reason);
        if (!store->checkpointDb_ ||
            exec(store->checkpointDb_, "PRAGMA synchronous = NORMAL", reason) != SQLITE_OK) {
            return fail("cannot open a second connection for checkpoints: " + reason);
        }
        sqlite3_busy_handler(store->checkpointDb_, &waitBriefly, nullptr);
    }

    // The lock holds for every name of the file, but SQLite names the log after the path: a game
    // killed on one name leaves frames in a log that a game started on another name never sees.
    if (struct stat st {}; ::stat(path.c_str(), &st) == 0 && st.st_nlink > 1) {
        log.warning("store: " + path + " has " + std::to_string(st.st_nlink) +
                    " names (hard links), and its write-ahead log goes by the name: after a crash, a game "
                    "started on another name misses the last frames; keep to one name, or copy the file");
    }
    for (const std::string& key : skipped) {
        log.warning("store: " + path + " holds a value for \"" + key +
                    "\" that this build cannot read; it is kept on disk and reads give the default");
    }
    if (checkpoints == Checkpoints::background) {
        store->checkpointThread_ = std::thread(&SqlitePreferenceStore::runCheckpoints, store.get());
    }
    store->opened_ = true;
    return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<StoreLock> lock, platform::Log& log)
    : lock_(std::move(lock)), path_(lock_->storePath()), log_(log) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // A store that failed half way through open() has nothing to save and no thread to stop.
    if (opened_) {
        if (const auto failure = save()) {
            log_.error("store: " + std::to_string(pending_.size()) + " changes could not be saved (" + *failure +
                       "); the store keeps everything saved before that");
        }
        if (checkpointThread_.joinable()) {
            {
                std::lock_guard lock(checkpointMutex_);
                stopping_ = true;
            }
            wake_.notify_all();
            checkpointThread_.join();
        }
        checkpoint(db_);
    }
    for (sqlite3_stmt* stmt : {begin_, commit_, rollback_, upsert_, erase_}) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(checkpointDb_);
    // The last connection to close removes the log, since the checkpoint above has emptied it.
    sqlite3_close(db_);
}

bool SqlitePreferenceStore::prepareStatements(std::string& error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)"},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
    };
    for (const auto& [stmt, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            error = describe(db_);
            return false;
        }
    }
    return true;
}

int SqlitePreferenceStore::getInt(std::string_view key, int defaultValue) const {
    return cache_.getInt(key, defaultValue);
}

float SqlitePreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    return cache_.getFloat(key, defaultValue);
}

std::string SqlitePreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    return cache_.getString(key, defaultValue);
}

void SqlitePreferenceStore::put(std::string_view key, platform::StoredValue value) {
    cache_.set(key, value);
    auto it = pending_.find(key);
    if (it == pending_.end()) {
        pending_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

void SqlitePreferenceStore::setInt(std::string_view key, int value) {
    put(key, value);
}
void SqlitePreferenceStore::setFloat(std::string_view key, float value) {
    put(key, value);
}
void SqlitePreferenceStore::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const {
    return cache_.hasKey(key);
}

void SqlitePreferenceStore::deleteKey(std::string_view key) {
    if (!cache_.hasKey(key)) {
        return;
    }
    cache_.deleteKey(key);
    auto it = pending_.find(key);
    if (it == pending_.end()) {
        pending_.emplace(std::string(key), std::nullopt);
    } else {
        it->second = std::nullopt;
    }
}


void SqlitePreferenceStore::commitFrame() {
    if (pending_.empty()) {
        return;
    }
    if (checkpoints_ == Checkpoints::background && logPages_ >= kLogPagesMax) {
        // Only a game writing flat out gets here: the checkpointer copies while the frames go on,
        // but the log starts again from the top only once it has copied everything. This frame waits
        // for the pass under way, then copies the rest and empties the log itself, so the log stays
        // under 1 MB.
        std::lock_guard run(checkpointRun_);
        std::lock_guard gate(writeGate_);
        checkpoint(db_);
        logPages_ = 0;
        writePending();
    } else {
        // The checkpointer holds the gate only to empty a log it has copied completely, once the game
        // has idled a second: no copy and no sync, the file cut short.
        std::lock_guard gate(writeGate_);
        writePending();
    }
    wakeIdleCheckpointer();
}

std::optional<std::string> SqlitePreferenceStore::save() {
    commitFrame();
    return saveFailure();
}

void SqlitePreferenceStore::wakeIdleCheckpointer() {
    // The checkpointer sleeps with no timeout while nothing is new (or is about to, holding its lock
    // for a moment only): the first commit after a pause wakes it. The counter is raised before the
    // flag is read here and the flag raised before the counter is read there, all sequentially
    // consistent, so one side sees the other. Outside the gate, which the checkpointer takes under
    // its own lock.
    if (idle_.load()) {
        std::lock_guard lock(checkpointMutex_);
        wake_.notify_one();
    }
}

std::optional<std::string> SqlitePreferenceStore::saveFailure() const {
    return pending_.empty() ? std::nullopt : failure_;
}

void SqlitePreferenceStore::writePending() {
    int rc = run(begin_);
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const auto& [key, value] = *it;
        if (!value) {
            rc = bindText(erase_, 1, key);
            rc = rc == SQLITE_OK ? run(erase_) : rc;
            continue;
        }
        rc = bindText(upsert_, 1, key);
        if (rc == SQLITE_OK) {
            if (const int* i = std::get_if<int>(&*value)) {
                rc = sqlite3_bind_int(upsert_, 2, *i);
            } else if (const float* f = std::get_if<float>(&*value)) {
                rc = sqlite3_bind_double(upsert_, 2, static_cast<double>(*f));
            } else {
                rc = bindText(upsert_, 2, std::get<std::string>(*value));
            }
        }
        rc = rc == SQLITE_OK ? run(upsert_) : rc;
    }
    if (rc == SQLITE_OK) {
        rc = run(commit_);
    }
    if (rc != SQLITE_OK) {
        std::string why = "cannot save to " + path_ + ": " + describe(db_);
        if (!sqlite3_get_autocommit(db_)) {
            run(rollback_);
        }
        // The changes stay queued: the next frame commits them together with its own. Logged when
        // saving stops, not every frame.
        if (failure_ != why) {
            log_.warning("store: " + why + "; keeping the changes in memory and trying again every frame");
            failure_ = std::move(why);
        }
        return;
    }
    pending_.clear();
    if (failure_) {
        log_.info("store: saving to " + path_ + " works again; every change so far is saved");
        failure_.reset();
    }
    commits_.fetch_add(1);
    if (pagesSinceWake_ >= kCheckpointPages) {
        pagesSinceWake_ = 0;
        if (checkpoints_ == Checkpoints::inlined) {
            // No thread to wake: this frame checkpoints, under the gate its commit already holds.
            checkpoint(db_);
            return;
        }
        // Notified without the lock, which a running checkpoint holds: a wake-up lost to the race costs
        // at most the wait until the next interval.
        logGrew_.store(true, std::memory_order_relaxed);
        wake_.notify_one();
    }
}

int SqlitePreferenceStore::onCommit(void* self, sqlite3*, const char*, int pages) {
    // SQLite reports the pages now in the log; it starts again from zero after a checkpoint.
    auto* store = static_cast<SqlitePreferenceStore*>(self);
    store->pagesSinceWake_ += pages >= store->logPages_ ? pages - store->logPages_ : pages;
    store->logPages_ = pages;
    return SQLITE_OK;
}

void SqlitePreferenceStore::flush() {
    std::lock_guard run(checkpointRun_);
    std::lock_guard gate(writeGate_);
    checkpoint(db_);
    // With no thread to give free pages back once the game idles, a flush (made at a quiet moment of
    // the caller's choosing: the web page once it has settled) gives a few back, and the checkpoint
    // after them cuts the file short. The rest goes at the next flushes, a step each.
    if (checkpoints_ == Checkpoints::inlined && reclaimStep(db_)) {
        checkpoint(db_);
    }
}

std::optional<platform::StoredValue> SqlitePreferenceStore::value(std::string_view key) const {
    return cache_.value(key);
}

std::vector<platform::StoredEntry> SqlitePreferenceStore::entries() const {
    return cache_.entries();
}

void SqlitePreferenceStore::checkpoint(sqlite3* db) {
    // Called with the gate held, so no commit runs alongside and the checkpoint waits on no one. With
    // synchronous = NORMAL it syncs the log, copies it into the database and syncs that, which is what
    // makes the committed frames survive a power loss; TRUNCATE then empties the log, so it never keeps
    // frames the database already has (a damaged tail would otherwise be replayed over newer pages).
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        log_.once("store.checkpoint", platform::Log::Level::warning,
                  "store: cannot checkpoint " + path_ + ": " + describe(db) +
                      "; saved frames survive a crash but not yet a power loss");
    }
}

bool SqlitePreferenceStore::copyPass() {
    const std::uint64_t before = commits_.load();
    int logFrames = 0;
    int copied = 0;
    std::lock_guard run(checkpointRun_);
    // PASSIVE takes no write lock: the main thread's commits go on while it copies and syncs.
    const int rc =
        sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc == SQLITE_BUSY) {
        return false;  // another checkpoint held SQLite's checkpoint lock: the next pass
    }
    if (rc != SQLITE_OK) {
        log_.once("store.checkpoint", platform::Log::Level::warning,
                  "store: cannot checkpoint " + path_ + ": " + describe(checkpointDb_) +
                      "; saved frames survive a crash but not yet a power loss");
        return false;
    }
    // Frames that came in while it copied are left for another pass. Once the database holds the whole
    // log, synced, the next commit starts the log again from the top by itself.
    return copied >= logFrames && commits_.load() == before;
}

bool SqlitePreferenceStore::emptyLog(std::uint64_t committed) {
    std::lock_guard run(checkpointRun_);
    std::lock_guard gate(writeGate_);
    if (commits_.load() != committed) {
        return false;  // the game is not idle after all
    }
    // Everything is copied and synced and no commit can slip in: only the file is cut (ftruncate:
    // a few ms on a busy disk, which is why it waits for the game to idle).
    checkpoint(checkpointDb_);
    return reclaimStep(checkpointDb_);
}

bool SqlitePreferenceStore::reclaimStep(sqlite3* db) {
    if (!reclaiming_) {
        return false;
    }
    int freePages = 0;
    std::string error;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA freelist_count", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        freePages = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    if (freePages < kReclaimAtPages) {
        return false;
    }
    // A few pages at a time, under the gate: a frame that comes meanwhile waits for a short write
    // without a sync, never for the whole file. The next pass copies it, and the database file is cut
    // short when that pass has copied everything.
    const std::string sql = "PRAGMA incremental_vacuum(" + std::to_string(kReclaimStepPages) + ")";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        log_.warning("store: cannot give the free space in " + path_ + " back (" + describe(db) +
                     "); the file keeps it, the saves are not affected");
        reclaiming_ = false;
        return false;
    }
    return true;
}

void SqlitePreferenceStore::runCheckpoints() {
    std::uint64_t checkpointed = 0;
    bool emptied = true;     // the log was emptied since the last commit copied
    bool reclaimed = false;  // the last emptying gave pages back: their copy is still to come
    std::unique_lock lock(checkpointMutex_);
    for (;;) {
        if (!reclaimed && commits_.load() == checkpointed) {
            // Nothing new since the last checkpoint. Once the game has idled a while, empty the log
            // and give free pages back; then sleep until the next commit, so that a game left alone
            // wakes no thread. The checkpoint then comes an interval after that commit.
            const auto due = [&] { return stopping_ || commits_.load() != checkpointed; };
            idle_.store(true);
            bool woken = true;
            if (emptied) {
                wake_.wait(lock, due);
            } else {
                woken = wake_.wait_for(lock, kIdleBeforeEmptying, due);
            }
            idle_.store(false);
            if (stopping_) {
                return;
            }
            if (!woken) {
                if (!emptied) {
                    lock.unlock();
                    reclaimed = emptyLog(checkpointed);
                    lock.lock();
                    emptied = true;
                }
                continue;
            }
        }
        if (!reclaimed) {
            wake_.wait_for(lock, kCheckpointInterval,
                           [this] { return stopping_ || logGrew_.exchange(false, std::memory_order_relaxed); });
            if (stopping_) {
                return;
            }
        }
        // A pass that overlapped a commit leaves that commit's frames in the log; the next pass, right
        // away, has only those to copy and is short, so a game committing once a frame is caught up
        // within a pass or two. One that writes flat out never is: it checks the log's size itself.
        reclaimed = false;
        for (int pass = 0; pass < kCopyPasses; ++pass) {
            const std::uint64_t committed = commits_.load();
            lock.unlock();
            const bool caughtUp = copyPass();
            lock.lock();
            if (stopping_) {
                return;
            }
            if (caughtUp) {
                checkpointed = committed;
                emptied = false;
                break;
            }
        }
    }
}

}  // namespace deepdeck::sqlite
