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

#include "platform/Log.h"
#include "platform/MemoryPreferenceStore.h"

// Opaque here so that nothing outside src/platform sees the SQLite header.
struct sqlite3;
struct sqlite3_stmt;

namespace deepdeck::platform {

/// The store on the device: one SQLite file in WAL mode, written as one transaction per frame.
///
/// Reads answer from an in-memory copy loaded at open. Writes go to that copy at once and are queued;
/// commitFrame() writes the queue in one transaction, so a process killed at any moment reopens with
/// every finished frame and never half of one. Commits do not sync: a background thread with its own
/// connection checkpoints and syncs about once a second (sooner if the log grows by 100 pages), so a
/// power loss costs at most the last second and the 13-15 ms checkpoint never runs inside a frame.
/// The one sync left on the main thread is SQLite's own: the first commit after a complete checkpoint
/// starts the log again from the top and syncs its 32-byte header (0.3-0.5 ms, once a second at most).
/// Used from one thread only, the main loop's.
class SqlitePreferenceStore : public PreferenceStore {
public:
    /// Opens the store at path, creating it and its parent folder when missing. A file that is not one
    /// of our stores (not SQLite, damaged, or another program's database) is moved aside as
    /// `<path>.corrupt-<yyyyMMddTHHmmss>` (its -wal, -shm and -journal companions as
    /// `<path>-wal.corrupt-...` and so on; never over an earlier one), logged in one line, and the store
    /// starts empty. A value this build cannot read (a blob, an integer beyond 32 bits) is logged, kept
    /// on disk and read as the default. A path that cannot be opened at all (permissions, a directory
    /// in the way) gives null and a one-line reason in error, and nothing on disk is touched.
    /// log must outlive the store (the background thread writes to it).
    static std::unique_ptr<SqlitePreferenceStore> open(const std::string& path, Log& log, std::string& error);

    /// Where the checkpoints run. `inlined` is for a program with no threads (the web build): no
    /// background thread; a commit that grew the log by 100 pages checkpoints at once, and the
    /// caller makes the rest durable with flush() at a moment of its choosing.
    enum class Checkpoints { background, inlined };
    static std::unique_ptr<SqlitePreferenceStore> open(const std::string& path, Log& log, std::string& error,
                                                       Checkpoints checkpoints);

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

    /// Writes every change since the previous call in one transaction, without syncing. If the write
    /// fails (disk full, another process holding the lock) the changes stay queued, the failure is
    /// logged once, and the next frame tries again with both frames' changes together.
    void commitFrame() override;
    /// Makes every committed frame durable now: checkpoints and syncs on the calling thread, after any
    /// background checkpoint under way. Writes not yet committed stay queued for the next commitFrame().
    void flush() override;

    /// Every stored entry, sorted by key.
    std::vector<StoredEntry> entries() const override;

    /// The file this store writes.
    const std::string& path() const { return path_; }

private:
    SqlitePreferenceStore(std::string path, Log& log);

    void put(std::string_view key, StoredValue value);
    bool prepareStatements(std::string& error);
    void checkpoint(sqlite3* db);
    void runCheckpoints();
    // SQLite's commit hook on the main connection: counts the pages the log has grown by.
    static int onCommit(void* self, sqlite3* db, const char* name, int pages);

    std::string path_;
    Log& log_;
    MemoryPreferenceStore cache_;
    // nullopt marks a delete; a std::map keeps the commit order stable and merges repeated writes.
    std::map<std::string, std::optional<StoredValue>, std::less<>> pending_;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;

    // The background thread's own connection: SQLite connections are not shared between threads here.
    sqlite3* checkpointDb_ = nullptr;
    std::thread checkpointThread_;
    // Serialises the background checkpoint with flush(), which checkpoints on the main connection.
    std::mutex checkpointMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<std::uint64_t> commits_{0};
    std::atomic<bool> logGrew_{false};
    int logPages_ = 0;        // main thread only
    int pagesSinceWake_ = 0;  // main thread only
    Checkpoints checkpoints_ = Checkpoints::background;
    bool opened_ = false;  // open() finished: the destructor has frames to save
};

}  // namespace deepdeck::platform
