#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "backends/headless/MemoryPreferenceStore.h"
#include "backends/sqlite/StoreLock.h"
#include "platform/Log.h"

// Opaque here so that nothing outside src/backends/sqlite sees the SQLite header.
struct sqlite3;
struct sqlite3_stmt;

namespace deepdeck::sqlite {

/// The store on the device: one SQLite file in WAL mode, written as one transaction per frame.
///
/// Reads answer from an in-memory copy loaded at open. Writes go to that copy at once and are queued;
/// commitFrame() writes the queue in one transaction, so a process killed at any moment reopens with
/// every frame written and never half of one, the last finished frame included. Commits do not sync:
/// a background thread with its own connection copies the log into the database and syncs both about
/// once a second (sooner if the log grows by 100 pages), in SQLite's PASSIVE mode, which takes no write
/// lock, so frames go on committing while it copies (13-15 ms, its syncs). A log copied completely
/// starts again from the top at the next commit; once the game has idled a second the thread empties
/// it under the gate and gives free pages back (deleted values), so an idle game keeps no log. A game
/// that writes flat out outruns the copies: its frame waits once the log reaches 200 pages (824 KB)
/// and empties the log itself, which keeps the log under 1 MB. The one sync left on the main thread
/// otherwise is SQLite's own: the first commit after the log starts again syncs its 32-byte header
/// (0.3-0.5 ms, once a second at most).
///
/// One game per store: the store holds a StoreLock on its file for its whole life (one that locks
/// nothing under Locking::none).
/// Used from one thread only, the main loop's.
class SqlitePreferenceStore : public platform::PreferenceStore {
public:
    /// Claims path for this process, checking first what needs no SQLite and changes nothing: what is
    /// at the path (nothing, a regular file, or a symbolic link to one, followed), that its companions
    /// (-wal, -shm, -journal) are regular files if present, that the file can be read and written and
    /// its folder written. Then it creates the folder when missing and takes the lock on the file
    /// itself, under any of its names (making the file, empty, when there is none). Null with a
    /// one-line error (`store: cannot open <path>: <reason>`) otherwise, at once and with nothing on
    /// disk touched: a FIFO, a socket, a device, a directory, a dangling link, a read-only file or
    /// folder, or another game already playing on the store.
    ///
    /// Locking::none claims the path without the lock, for a program whose files no other process can
    /// reach: the web build, where the page's file system is its own copy in memory, written back to
    /// the browser's storage. A lock there would guard nothing, and its file would be saved with the game.
    enum class Locking { exclusive, none };
    static std::unique_ptr<StoreLock> claim(const std::string& path, std::string& error,
                                            Locking locking = Locking::exclusive);

    /// Where the checkpoints run. `inlined` is for a program with no threads (the web build): no
    /// background thread; a commit that grew the log by 100 pages checkpoints and empties the log at
    /// once, inside that frame, and the caller makes the rest durable with flush() at a moment of its
    /// choosing; each flush() also gives up to 128 free pages back, where the background thread does
    /// it once the game idles. Commits, save() and saveFailure() behave the same in both.
    enum class Checkpoints { background, inlined };

    /// Opens the store at path (claim() first, then the rest), creating it when missing. A file that
    /// is not one of our stores (not SQLite, damaged, or another program's database) is moved aside as
    /// `<path>.corrupt-<yyyyMMddTHHmmss>` (its -wal, -shm and -journal companions as
    /// `<path>-wal.corrupt-...` and so on; never over an earlier one), logged in one line, and the store
    /// starts empty. A write-ahead log that fails its checks (a frame whose checksum does not match,
    /// with its pages complete) is copied aside byte for byte as `<path>-wal.corrupt-<stamp>`; the store
    /// opens with every save before the damage and the log line says how many saves were recovered and
    /// how many lost. A log cut short inside its last frame is what a kill leaves and is not damage.
    /// A value this build cannot read (a blob, an integer beyond 32 bits) is logged, kept on disk and
    /// read as the default. A path that cannot be opened at all gives null and a one-line reason in
    /// error, and nothing on disk is touched. log must outlive the store (the background thread writes
    /// to it). The path is claimed with the lock.
    static std::unique_ptr<SqlitePreferenceStore> open(const std::string& path, platform::Log& log, std::string& error,
                                                       Checkpoints checkpoints = Checkpoints::background);
    /// The same on a path already claimed, so that the caller can do its own work (open the log file
    /// beside the store) between the claim and the opening.
    static std::unique_ptr<SqlitePreferenceStore> open(std::unique_ptr<StoreLock> claim, platform::Log& log,
                                                       std::string& error,
                                                       Checkpoints checkpoints = Checkpoints::background);

    /// Commits pending writes, stops the background thread and checkpoints the file.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    /// Reads answer from memory; a missing key or one stored with another type gives the default.
    int getInt(std::string_view key, int defaultValue = 0) const override;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;

    /// Writes are visible at once and reach the file at the next commitFrame().
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

    /// True when the key holds a value of any type.
    bool hasKey(std::string_view key) const override;
    /// Removes the key at once, and from the file at the next commitFrame(); a missing key is ignored.
    void deleteKey(std::string_view key) override;

    /// Writes every change since the previous call in one transaction, without syncing: when it returns
    /// the frame survives a kill of the process. A background checkpoint under way does not hold it up;
    /// it waits only when the log has reached its bound (writing flat out). If the write fails (a full
    /// disk) the changes stay queued, the failure is logged once and reported by saveFailure(), and
    /// the next frame tries again with both frames' changes together.
    void commitFrame() override;
    /// Commits every queued change now, as commitFrame() does.
    std::optional<std::string> save() override;
    std::optional<std::string> saveFailure() const override;
    /// Makes every committed frame durable now: checkpoints and syncs on the calling thread, after any
    /// background checkpoint under way, and empties the log. Writes not yet committed stay queued.
    void flush() override;

    /// One key's value, from memory.
    std::optional<platform::StoredValue> value(std::string_view key) const override;
    /// Every stored entry, sorted by key.
    std::vector<platform::StoredEntry> entries() const override;

    /// The file this store writes.
    const std::string& path() const { return path_; }
    /// Changes queued and not yet in the file: after commitFrame(), zero once the frame is written.
    std::size_t pendingChanges() const { return pending_.size(); }
    /// Transactions written so far (for the benchmarks: one a frame that changed something).
    std::uint64_t commits() const { return commits_.load(); }

private:
    SqlitePreferenceStore(std::unique_ptr<StoreLock> lock, platform::Log& log);

    void put(std::string_view key, platform::StoredValue value);
    // Writes the queue in one transaction; the caller holds writeGate_.
    void writePending();
    void wakeIdleCheckpointer();
    bool prepareStatements(std::string& error);
    void checkpoint(sqlite3* db);
    // One pass of the background thread: copies the log into the database without the gate. True
    // when it copied everything and nothing came in meanwhile.
    bool copyPass();
    // Once the game idles with everything copied (no commit since `committed`): empties the log under
    // the gate and gives a few free pages back. True when it gave pages back (their copy is to come).
    bool emptyLog(std::uint64_t committed);
    // Gives up to kReclaimStepPages free pages back (incremental vacuum) on db's connection; true when
    // it did. Under the gate.
    bool reclaimStep(sqlite3* db);
    void runCheckpoints();
    // SQLite's commit hook on the main connection: counts the pages the log has grown by.
    static int onCommit(void* self, sqlite3* db, const char* name, int pages);

    std::unique_ptr<StoreLock> lock_;
    std::string path_;
    platform::Log& log_;
    headless::MemoryPreferenceStore cache_;
    // nullopt marks a delete; a std::map keeps the commit order stable and merges repeated writes.
    std::map<std::string, std::optional<platform::StoredValue>, std::less<>> pending_;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;

    // The background thread's own connection: SQLite connections are not shared between threads here.
    sqlite3* checkpointDb_ = nullptr;
    std::thread checkpointThread_;
    // Held by a commit and by whatever empties the log (which takes SQLite's write lock), so that the
    // two never run at once and a commit never meets a busy lock.
    std::mutex writeGate_;
    // Held by whoever checkpoints (a background pass, a flat-out frame, flush()): SQLite lets one
    // checkpoint run at a time. Taken before the gate.
    std::mutex checkpointRun_;
    // Guards stopping_ for the background thread's waits.
    std::mutex checkpointMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<std::uint64_t> commits_{0};
    std::atomic<bool> logGrew_{false};
    // Set while the background thread sleeps until the next commit.
    std::atomic<bool> idle_{false};
    int logPages_ = 0;        // main thread only
    int pagesSinceWake_ = 0;  // main thread only
    // Why the last write failed, while its changes are still queued; main thread only.
    std::optional<std::string> failure_;
    Checkpoints checkpoints_ = Checkpoints::background;
    // The file gives free pages back (incremental auto-vacuum); off after a failure. Background thread
    // (inlined: the main thread's flush()).
    bool reclaiming_ = true;
    bool opened_ = false;  // open() finished: the destructor has frames to save
};

}  // namespace deepdeck::sqlite
