#include "backends/sqlite/SqlitePreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "support/FileBytes.h"
#include "support/TempDir.h"

using namespace deepdeck::platform;
using namespace deepdeck::sqlite;
namespace fs = std::filesystem;

namespace {

using deepdeck::test::readBytes;
using deepdeck::test::writeBytes;
using deepdeck::test::snapshot;

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder that does not exist yet: open() must create it.
        path_ = (dir_ / "save" / "prefs.db").string();
    }
    std::unique_ptr<SqlitePreferenceStore> open(const std::string& path) {
        std::string error;
        auto store = SqlitePreferenceStore::open(path, log_, error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    std::unique_ptr<SqlitePreferenceStore> open() { return open(path_); }

    deepdeck::test::TempDir scratch_{"store"};
    const fs::path dir_ = scratch_.path;
    std::string path_;
    Log log_{false};
};

TEST_F(SqliteStoreTest, ValuesKeepTheirTypeInMemoryAndAcrossAReopen) {
    // Integral floats and numeric-looking strings are where a store that guesses types goes wrong.
    const std::vector<StoredEntry> written = {
        {"empty", std::string()},
        {"float-half", 0.25f},
        {"float-neg-zero", -0.0f},
        {"float-one", 1.0f},
        {"int-max", INT_MAX},
        {"int-min", INT_MIN},
        {"int-zero", 0},
        {"text-binary", std::string("a\0b\xed\x95\x9c", 5)},
        {"text-float", std::string("1.0")},
        {"text-int", std::string("12")},
    };
    auto check = [&](const PreferenceStore& store) {
        const auto entries = store.entries();
        ASSERT_EQ(entries.size(), written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            const StoredEntry& got = entries[i];
            const StoredEntry& want = written[i];
            SCOPED_TRACE(want.key);
            EXPECT_EQ(got.key, want.key);
            ASSERT_EQ(got.value.index(), want.value.index());
            if (const float* f = std::get_if<float>(&want.value)) {
                EXPECT_EQ(std::signbit(std::get<float>(got.value)), std::signbit(*f));
            }
            EXPECT_EQ(got.value, want.value);
            // A read with another type gives the default, whatever the stored text looks like.
            const bool isInt = std::holds_alternative<int>(want.value);
            const bool isFloat = std::holds_alternative<float>(want.value);
            EXPECT_EQ(store.getInt(want.key, -7), isInt ? std::get<int>(want.value) : -7);
            EXPECT_EQ(store.getFloat(want.key, -7.5f), isFloat ? std::get<float>(want.value) : -7.5f);
            EXPECT_EQ(store.getString(want.key, "dflt"),
                      isInt || isFloat ? std::string("dflt") : std::get<std::string>(want.value));
        }
    };
    {
        auto store = open();
        ASSERT_TRUE(store);
        for (const auto& [key, value] : written) {
            if (const int* i = std::get_if<int>(&value)) {
                store->setInt(key, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                store->setFloat(key, *f);
            } else {
                store->setString(key, std::get<std::string>(value));
            }
        }
        check(*store);
        store->commitFrame();
    }
    auto reopened = open();
    ASSERT_TRUE(reopened);
    check(*reopened);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SqliteStoreTest, DefaultsExistenceAndDeletesReachTheFile) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("missing", 3), 3);
        EXPECT_EQ(store->getFloat("missing", 0.5f), 0.5f);
        EXPECT_EQ(store->getString("missing", "none"), "none");
        EXPECT_FALSE(store->hasKey("missing"));
        store->deleteKey("missing");  // harmless

        store->setInt("deleted", 1);
        store->setInt("readded", 1);
        store->setString("overwritten", "old");
        store->setInt("typeChanged", 1);
        store->commitFrame();

        store->deleteKey("deleted");
        store->deleteKey("readded");
        store->setString("readded", "back");  // a delete then a write in one frame: the write wins
        store->setString("overwritten", "new");
        store->setFloat("typeChanged", 2.0f);
        store->setInt("bornAndGone", 5);  // a write then a delete in one frame: nothing
        store->deleteKey("bornAndGone");
        EXPECT_FALSE(store->hasKey("deleted"));
        EXPECT_TRUE(store->hasKey("readded"));
        store->commitFrame();
    }
    auto store = open();
    ASSERT_TRUE(store);
    const std::vector<StoredEntry> expected = {
        {"overwritten", std::string("new")},
        {"readded", std::string("back")},
        {"typeChanged", 2.0f},
    };
    const auto got = store->entries();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].key, expected[i].key);
        EXPECT_EQ(got[i].value, expected[i].value) << got[i].key;
    }
}

TEST_F(SqliteStoreTest, FlushPutsCommittedFramesIntoTheDatabaseFileButNotPendingWrites) {
    auto store = open();
    ASSERT_TRUE(store);
    store->setInt("committed", 1);
    store->commitFrame();
    store->setInt("pending", 1);
    store->flush();
    // The database file alone, without its log, must already hold every committed frame.
    const std::string copy = (dir_ / "copy.db").string();
    fs::copy_file(path_, copy);
    auto fromCopy = open(copy);
    ASSERT_TRUE(fromCopy);
    EXPECT_EQ(fromCopy->getInt("committed"), 1);
    EXPECT_FALSE(fromCopy->hasKey("pending"));
}

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// With inline checkpoints (no threads: the web build, claimed without a lock) the database file gets
// the frames only from flush(), or at once from a commit that grew the log past the burst bound; each
// checkpoint empties the log as the background one does, and closing keeps everything.
TEST_F(SqliteStoreTest, InlineCheckpointsReachTheFileOnFlushOnABurstAndOnClose) {
    auto openInline = [&](const std::string& path) {
        std::string error;
        auto claim = SqlitePreferenceStore::claim(path, error, SqlitePreferenceStore::Locking::none);
        EXPECT_TRUE(claim) << error;
        auto store = claim ? SqlitePreferenceStore::open(std::move(claim), log_, error,
                                                         SqlitePreferenceStore::Checkpoints::inlined)
                           : nullptr;
        EXPECT_TRUE(store) << error;
        return store;
    };
    auto copyHolds = [&](const std::string& key) {
        const std::string copy = (dir_ / "copy.db").string();
        fs::remove(copy);
        fs::copy_file(path_, copy);
        return open(copy)->hasKey(key);
    };
    const std::string wal = path_ + "-wal";
    auto store = openInline(path_);
    ASSERT_TRUE(store);
    EXPECT_FALSE(fs::exists(path_ + ".lock")) << "no lock file beside an unlocked store";
    store->setInt("small", 1);
    store->commitFrame();
    EXPECT_FALSE(copyHolds("small")) << "a small commit stays in the log";
    EXPECT_GT(sizeOf(wal), 0u);
    store->flush();
    EXPECT_TRUE(copyHolds("small"));
    EXPECT_EQ(sizeOf(wal), 0u) << "flush() empties the log";

    // About 600 KB in one frame: past the 100-page bound.
    for (int i = 0; i < 300; ++i) {
        store->setString("big" + std::to_string(i), std::string(2000, 'x'));
    }
    store->commitFrame();
    EXPECT_TRUE(copyHolds("big299")) << "the burst checkpointed inline";
    EXPECT_EQ(sizeOf(wal), 0u) << "the inline checkpoint empties the log";

    store->setInt("last", 7);
    EXPECT_FALSE(store->save());
    EXPECT_EQ(store->pendingChanges(), 0u);
    EXPECT_FALSE(store->saveFailure());
    store->setInt("closing", 8);
    store.reset();
    auto reopened = openInline(path_);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getInt("last"), 7);
    EXPECT_EQ(reopened->getInt("closing"), 8);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SqliteStoreTest, FlatOutFramesKeepTheLogSmallAndOnceTheyStopTheLogEmptiesIntoTheDatabase) {
    // A log that only ever grew (hundreds of MB after a flat-out session) and kept every frame the
    // database already had: damage at its tail was then replayed over newer pages.
    constexpr int kFrames = 5000;
    const std::string log = path_ + "-wal";
    std::uintmax_t largest = 0;
    auto store = open();
    ASSERT_TRUE(store);
    for (int n = 1; n <= kFrames; ++n) {
        store->setInt("frame", n);
        store->setString("text", std::to_string(n));
        store->commitFrame();
        largest = std::max(largest, sizeOf(log));
    }
    ASSERT_TRUE(!store->save());
    std::printf("[          ] %d frames flat out: the log peaked at %ju KB\n", kFrames, largest / 1024);
    // Bounded, not a figure: a busy machine delays the checkpoint thread and the log grows for a
    // while longer (it once grew to 304 MB when nothing emptied it).
    EXPECT_LT(largest, 8u * 1024u * 1024u);

    // Idle now: the next background checkpoint copies the last frames and empties the log.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sizeOf(log) != 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(sizeOf(log), 0u) << "the log was not emptied";
    // The database file alone holds the last frame.
    const std::string copy = (dir_ / "copy.db").string();
    fs::copy_file(path_, copy);
    auto fromCopy = open(copy);
    ASSERT_TRUE(fromCopy);
    EXPECT_EQ(fromCopy->getInt("frame"), kFrames);
    EXPECT_EQ(fromCopy->getString("text"), std::to_string(kFrames));
    EXPECT_TRUE(log_.lines().empty());
}

// Deleted values leave free pages behind (a long recording's chunks, once its run is over: 2.75 MB of
// file for 8 bytes of values). The store gives them back while the game idles, a few at a time, and
// rebuilds a store made before that, once, when it opens.
TEST_F(SqliteStoreTest, FreePagesGoBackWhileTheGameIdlesAndAnOlderStoreIsRebuiltOnceAtOpen) {
    const std::string big(50'000, 'x');
    constexpr int kValues = 40;
    auto waitUntil = [](const auto& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    };
    auto fillAndEmpty = [&](PreferenceStore& store) {
        for (int i = 0; i < kValues; ++i) {
            store.setString("chunk." + std::to_string(i), big);
            store.commitFrame();
        }
        for (int i = 0; i < kValues; ++i) {
            store.deleteKey("chunk." + std::to_string(i));
        }
        store.setInt("kept", 8);
        store.commitFrame();
    };
    {
        auto store = open();
        ASSERT_TRUE(store);
        fillAndEmpty(*store);
        std::uintmax_t largest = 0;
        const auto start = std::chrono::steady_clock::now();
        const bool shrank = waitUntil([&] {
            largest = std::max(largest, sizeOf(path_));
            return sizeOf(path_) < 64 * 1024 && sizeOf(path_ + "-wal") == 0;
        });
        EXPECT_TRUE(shrank) << "the file stayed at " << sizeOf(path_) << " bytes";
        std::printf("[          ] %d values of 50 KB deleted: the file went from %ju KB to %ju KB in %.1f s, idle\n",
                    kValues, largest / 1024, sizeOf(path_) / 1024,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        EXPECT_EQ(store->getInt("kept"), 8);
    }

    // A store from before: no free pages given back (auto_vacuum NONE), 2 MB of them.
    {
        auto store = open();
        ASSERT_TRUE(store);
        for (int i = 0; i < kValues; ++i) {
            store->setString("chunk." + std::to_string(i), big);
        }
        store->commitFrame();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA auto_vacuum = NONE; VACUUM; DELETE FROM prefs WHERE key LIKE 'chunk.%'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    const std::uintmax_t before = sizeOf(path_) + sizeOf(path_ + "-wal");
    ASSERT_GT(before, 1024u * 1024u);
    {
        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_LT(sizeOf(path_), 64u * 1024u) << "an older store with 2 MB free was not rebuilt when it opened";
        EXPECT_EQ(store->getInt("kept"), 8);
        // And from then on it gives pages back as a new one does.
        fillAndEmpty(*store);
        EXPECT_TRUE(waitUntil([&] { return sizeOf(path_) < 64 * 1024 && sizeOf(path_ + "-wal") == 0; }))
            << "the rebuilt store stayed at " << sizeOf(path_) << " bytes";
    }
    EXPECT_TRUE(log_.lines().empty());
}

// Without a thread (the web build) the free pages go back at each flush(), a bounded step each (at
// most 128 pages, so no flush pauses for the whole file), until the file is small again; every value
// kept survives, and a store with nothing to give back is left as it is.
TEST_F(SqliteStoreTest, WithoutAThreadEachFlushGivesFreePagesBackAStepAtATime) {
    std::string error;
    auto claim = SqlitePreferenceStore::claim(path_, error, SqlitePreferenceStore::Locking::none);
    ASSERT_TRUE(claim) << error;
    auto store =
        SqlitePreferenceStore::open(std::move(claim), log_, error, SqlitePreferenceStore::Checkpoints::inlined);
    ASSERT_TRUE(store) << error;
    const std::string big(50'000, 'x');
    constexpr int kValues = 40;
    for (int i = 0; i < kValues; ++i) {
        store->setString("chunk." + std::to_string(i), big);
        store->commitFrame();
    }
    store->flush();
    const std::uintmax_t full = sizeOf(path_);
    ASSERT_GT(full, 1024u * 1024u);
    for (int i = 0; i < kValues; ++i) {
        store->deleteKey("chunk." + std::to_string(i));
    }
    store->setInt("kept", 8);
    store->commitFrame();
    std::vector<std::uintmax_t> sizes{full};
    std::chrono::duration<double, std::milli> slowest{0};
    for (int flush = 0; flush < 40 && sizes.back() >= 64 * 1024; ++flush) {
        const auto start = std::chrono::steady_clock::now();
        store->flush();
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start));
        EXPECT_EQ(sizeOf(path_ + "-wal"), 0u) << "flush() leaves the log empty";
        const std::uintmax_t now = sizeOf(path_);
        EXPECT_LE(now, sizes.back()) << "a flush grew the file";
        EXPECT_GE(now + 129u * 4096u, sizes.back()) << "a flush gave back more than a step";
        sizes.push_back(now);
    }
    EXPECT_LT(sizes.back(), 64u * 1024u) << "the file stayed at " << sizes.back() << " bytes";
    std::printf("[          ] %d values of 50 KB deleted: the file went from %ju KB to %ju KB in %zu flushes, the "
                "slowest %.1f ms\n",
                kValues, full / 1024, sizes.back() / 1024, sizes.size() - 1, slowest.count());
    const std::uintmax_t small = sizes.back();
    store->flush();
    EXPECT_EQ(sizeOf(path_), small) << "nothing more to give back";
    store.reset();
    auto reopened = open();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getInt("kept"), 8);
    EXPECT_FALSE(reopened->hasKey("chunk.0"));
    EXPECT_TRUE(log_.lines().empty());
}

// Left alone, the background checkpointer sleeps with no timeout; each commit after a pause must
// still wake it and reach the database file.
TEST_F(SqliteStoreTest, EachCommitAfterAPauseIsStillCheckpointed) {
    const std::string log = path_ + "-wal";
    auto store = open();
    ASSERT_TRUE(store);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        store->setInt("round", round);
        store->commitFrame();
        // No look at the log here: a checkpointer woken at once may have emptied it already.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (sizeOf(log) != 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(sizeOf(log), 0u) << "a commit after a pause was never checkpointed";
        const std::string copy = (dir_ / ("copy" + std::to_string(round) + ".db")).string();
        fs::copy_file(path_, copy);
        auto fromCopy = open(copy);
        ASSERT_TRUE(fromCopy);
        EXPECT_EQ(fromCopy->getInt("round"), round);
    }
    EXPECT_TRUE(log_.lines().empty());
}

struct Damage {
    const char* name;
    // Turns a good store at path into what must be moved aside.
    void (*apply)(const fs::path& path);
};

void patchHeader(const fs::path& path, std::size_t offset, std::uint32_t value) {
    std::string bytes = readBytes(path);
    ASSERT_GT(bytes.size(), offset + 4);
    for (int i = 0; i < 4; ++i) {  // header integers are big-endian
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    }
    writeBytes(path, bytes);
}

const Damage kDamages[] = {
    {"garbage bytes with garbage companions",
     [](const fs::path& path) {
         std::string bytes;
         for (int i = 0; i < 3000; ++i) {
             bytes += static_cast<char>((i * 7919) % 251);
         }
         writeBytes(path, bytes);
         writeBytes(path.string() + "-wal", "not a log");
         writeBytes(path.string() + "-shm", "not an index");
     }},
    {"truncated database", [](const fs::path& path) { fs::resize_file(path, fs::file_size(path) / 3); }},
    {"page overwritten",
     [](const fs::path& path) {
         std::string bytes = readBytes(path);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         for (std::size_t i = 4096 + 8; i < 2 * 4096; ++i) {
             bytes[i] = static_cast<char>(0xA5);
         }
         writeBytes(path, bytes);
     }},
    // Header offsets: 60 is user_version, 68 is application_id.
    {"another program's database", [](const fs::path& path) { patchHeader(path, 68, 0x12345678u); }},
    {"a newer schema of ours", [](const fs::path& path) { patchHeader(path, 60, 99u); }},
    // SQLite would delete such a log, and with it every frame that never reached the database.
    {"a log without its database",
     [](const fs::path& path) {
         fs::remove(path);
         writeBytes(path.string() + "-wal", "frames never checkpointed");
     }},
};

TEST_F(SqliteStoreTest, AFileThatIsNotAValidStoreIsMovedAsideByteForByteAndTheStoreStartsEmpty) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(dir_ / "save");
        log_.takeRecent();
        {
            auto store = open();
            ASSERT_TRUE(store);
            for (int i = 0; i < 200; ++i) {  // several pages, so damage can land beyond the first
                store->setString("key" + std::to_string(i),
                                 std::string(100, static_cast<char>('a' + i % 26)));
            }
            store->commitFrame();
        }
        damage.apply(path_);
        const auto before = snapshot(dir_ / "save");

        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->entries().empty());

        const auto lines = log_.takeRecent();
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
        const std::string& line = lines[0];
        EXPECT_NE(line.find(path_ + " is not a valid preference store"), std::string::npos) << line;
        const std::size_t at = line.find("moved it to " + path_);
        ASSERT_NE(at, std::string::npos) << line;
        const std::size_t stamp = line.find(".corrupt-", at);
        ASSERT_NE(stamp, std::string::npos) << line;
        const std::string suffix = line.substr(stamp, line.find(' ', stamp) - stamp);

        // Everything that was there, companions included, is still there under the new name, byte for byte.
        // The lock file is no part of the store and stays where it is.
        for (const auto& [name, bytes] : before) {
            if (name.ends_with(".lock")) {
                continue;
            }
            const fs::path original = dir_ / "save" / name;
            SCOPED_TRACE(original.string());
            // Not EXPECT_EQ: a failure would print kilobytes of page bytes.
            EXPECT_TRUE(readBytes(original.string() + suffix) == bytes) << "the moved file differs";
        }

        store->setInt("afterwards", 1);
        store.reset();
        auto reopened = open();
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->getInt("afterwards"), 1);
        EXPECT_TRUE(log_.takeRecent().empty());
    }
}

TEST_F(SqliteStoreTest, ASecondBadFileInTheSameSecondDoesNotReplaceTheFirst) {
    fs::create_directories(dir_ / "save");
    for (const char* garbage : {"first garbage", "second garbage"}) {
        writeBytes(path_, garbage);
        ASSERT_TRUE(open());
    }
    std::multiset<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dir_ / "save")) {
        if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) {
            kept.insert(readBytes(entry.path()));
        }
    }
    EXPECT_EQ(kept, (std::multiset<std::string>{"first garbage", "second garbage"}));
}

TEST_F(SqliteStoreTest, APathThatCannotBeOpenedGivesOneLineNamingItAndTouchesNothing) {
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
        bool needsPermissions;  // root reads and writes through any mode bits
    };
    const fs::path blocked = dir_ / "blocked";
    const std::vector<Case> cases = {
        {"a directory in the way", (dir_ / "folder").string(), "it is a directory", false},
        {"a file where the folder should be", (dir_ / "file" / "prefs.db").string(), "is not a folder",
         false},
        {"a read-only file", (dir_ / "readonly.db").string(), "cannot be read and written", true},
        {"a folder that may not be written", (blocked / "prefs.db").string(), "Permission denied", true},
    };
    fs::create_directories(dir_ / "folder" / "inside");
    writeBytes(dir_ / "file", "a file");
    {
        auto store = open((dir_ / "readonly.db").string());
        ASSERT_TRUE(store);
        store->setInt("kept", 1);
    }
    fs::permissions(dir_ / "readonly.db", fs::perms::owner_read);
    fs::create_directories(blocked);
    fs::permissions(blocked, fs::perms::owner_read | fs::perms::owner_exec);
    const bool root = ::geteuid() == 0;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsPermissions && root) {
            continue;
        }
        const auto before = snapshot(dir_);
        std::string error;
        auto store = SqlitePreferenceStore::open(c.path, log_, error);
        EXPECT_FALSE(store);
        EXPECT_EQ(error.rfind("store: cannot open " + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(snapshot(dir_), before);
    }
    EXPECT_TRUE(log_.lines().empty());
    if (root) {
        std::printf("[          ] running as root: the permission cases were not exercised\n");
    }
}

// The default VFS, wrapped so that a disk can fill at a chosen moment: once armed, every write to
// a file or to the log's index fails with SQLITE_FULL, as SQLite reports a full disk. Installed as
// the default for its lifetime, so the store under test opens through it unchanged.
class FullDiskVfs {
public:
    FullDiskVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "deepdeck-full-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDiskVfs::open;
        methods_ = {};
        EXPECT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
    }
    ~FullDiskVfs() { sqlite3_vfs_unregister(&vfs_); }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void fill() { full_ = true; }
    void makeRoom() { full_ = false; }
    /// Writes refused since the disk filled.
    int refused() const { return refused_; }

private:
    struct File {
        sqlite3_file base;
        FullDiskVfs* vfs;
        sqlite3_file* real;  // the wrapped file, in the bytes right after this struct
    };

    static FullDiskVfs& of(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->vfs; }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    bool refuse() {
        if (full_) {
            ++refused_;
        }
        return full_;
    }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FullDiskVfs*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->vfs = self;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->base.pMethods = nullptr;
        const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        if (f->real->pMethods) {
            self->wrap(*f->real->pMethods);
            f->base.pMethods = &self->methods_;
        }
        return rc;
    }

    // Every method passes through; the writes, a growing truncate and a growing index refuse when full.
    void wrap(const sqlite3_io_methods& m) {
        if (methods_.iVersion != 0) {
            return;
        }
        methods_ = m;
        methods_.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
        methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), p, n, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            return of(f).refuse() ? SQLITE_FULL : real(f)->pMethods->xWrite(real(f), p, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            sqlite3_int64 now = 0;
            real(f)->pMethods->xFileSize(real(f), &now);
            return size > now && of(f).refuse() ? SQLITE_FULL : real(f)->pMethods->xTruncate(real(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        methods_.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
        methods_.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        if (m.iVersion >= 2) {
            methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                // Mapping a page the index does not have yet writes to the disk.
                if (extend && of(f).refuse()) {
                    return SQLITE_FULL;
                }
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
            };
            methods_.xShmLock = [](sqlite3_file* f, int at, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), at, n, flags);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            methods_.xShmUnmap = [](sqlite3_file* f, int drop) { return real(f)->pMethods->xShmUnmap(real(f), drop); };
        }
        if (m.iVersion >= 3) {
            methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return real(f)->pMethods->xFetch(real(f), at, n, out);
            };
            methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), at, p);
            };
        }
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    std::atomic<bool> full_{false};
    std::atomic<int> refused_{0};
};

// An existing, healthy store opened on a disk that is full: the open fails naming the full disk and
// the files stay where they were, byte for byte; with room again the store opens with every save.
// The first write of the open (rebuilding the log's index) is refused with SQLITE_FULL: the store
// must take it for the disk, never for damage to move aside.
TEST_F(SqliteStoreTest, AFullDiskAtOpenIsReportedAndTheStoreStaysWhereItIs) {
    struct Case {
        const char* name;
        bool killedWithFramesInTheLog;  // else closed cleanly, with no log beside it
    };
    for (const Case c : {Case{"closed cleanly", false}, Case{"killed with saves in its log", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_ / "save");
        {
            auto store = open();
            ASSERT_TRUE(store);
            for (int i = 0; i < 200; ++i) {
                store->setString("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
            }
            store->commitFrame();
        }
        if (c.killedWithFramesInTheLog) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0; UPDATE prefs SET value = 'last' WHERE key = 'key0'",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
            ASSERT_GT(fs::file_size(path_ + "-wal"), 0u);
        }
        // The log's index is rebuilt by every first open: without it, the open has to write.
        fs::remove(path_ + "-shm");
        const auto before = snapshot(dir_ / "save");
        log_.takeRecent();
        {
            FullDiskVfs disk;
            disk.fill();
            std::string error;
            auto store = SqlitePreferenceStore::open(path_, log_, error);
            EXPECT_FALSE(store) << "opened on a full disk";
            EXPECT_GT(disk.refused(), 0) << "the open wrote nothing, so nothing was tested";
            EXPECT_EQ(error.rfind("store: cannot open " + path_ + ": ", 0), 0u) << error;
            EXPECT_NE(error.find("full"), std::string::npos) << error;
            EXPECT_EQ(error.find("not a valid preference store"), std::string::npos) << error;
            for (const std::string& line : log_.takeRecent()) {
                ADD_FAILURE() << "logged: " << line;
            }
            store.reset();
            auto after = snapshot(dir_ / "save");
            // The index SQLite makes, and the empty log it opens where there was none, hold no save.
            std::erase_if(after, [&before](const auto& file) {
                return file.first.ends_with("-shm") || (file.second.empty() && !before.contains(file.first));
            });
            EXPECT_TRUE(after == before) << "the store's files changed or moved";
        }
        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getString("key0", ""), c.killedWithFramesInTheLog ? "last" : std::string(100, 'a'));
        EXPECT_EQ(store->getString("key199", ""), std::string(100, static_cast<char>('a' + 199 % 26)));
        EXPECT_TRUE(log_.takeRecent().empty());
    }
}

// Starts StoreCrashChild with its standard output on a pipe.
struct Child {
    pid_t pid = -1;
    int output = -1;
};

Child startChild(const char* mode, const std::string& path) {
    const std::string program = DEEPDECK_TEST_BIN_DIR "/StoreCrashChild";
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(program.c_str(), program.c_str(), mode, path.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Progress records read so far: {frame, phase}, phase 0 before commitFrame() and 1 after it.
struct Progress {
    std::string bytes;
    std::uint32_t begun = 0;
    std::uint32_t done = 0;
    bool any = false;

    // Reads what is waiting, for up to timeoutMs; false once the child has closed its end.
    bool read(int fd, int timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) {
            return true;
        }
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) {
            return false;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
        std::size_t whole = bytes.size() / 8 * 8;
        for (std::size_t i = 0; i < whole; i += 8) {
            std::uint32_t record[2];
            std::memcpy(record, bytes.data() + i, sizeof record);
            (record[1] == 0 ? begun : done) = record[0];
            any = true;
        }
        bytes.erase(0, whole);
        return true;
    }
};

TEST_F(SqliteStoreTest, CommittedFramesSurviveAKillAndUncommittedWritesDoNot) {
    Child child = startChild("uncommitted", path_);
    ASSERT_GT(child.pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    ::close(child.output);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("kept"), 1);
    EXPECT_EQ(store->getString("doomed"), "still here");
    EXPECT_FALSE(store->hasKey("never"));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SqliteStoreTest, AKillAtAnyMomentLeavesExactlyAPrefixOfTheFinishedFrames) {
    constexpr int kKills = 60;
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    std::uniform_int_distribution<int> fromStart(0, 5);

    int lastFrame = 0;
    int kills = 0;
    int insideCommit = 0;
    int beforeFirstFrame = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        Child child = startChild("frames", path_);
        ASSERT_GT(child.pid, 0);
        Progress progress;
        using Clock = std::chrono::steady_clock;
        // Most kills wait for the first finished frame; one in six counts from the start, so some land
        // while the child is still opening (or, the first time, creating) the store.
        if (fromStart(random) != 0) {
            const auto giveUp = Clock::now() + std::chrono::seconds(10);
            while (progress.done == 0 && Clock::now() < giveUp && progress.read(child.output, 100)) {
            }
            ASSERT_NE(progress.done, 0u) << "the child finished no frame";
        }
        const auto at = Clock::now() + std::chrono::microseconds(delayUs(random));
        for (auto now = Clock::now(); now < at; now = Clock::now()) {
            const int leftMs =
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(at - now).count());
            if (!progress.read(child.output, leftMs)) {
                break;
            }
        }
        ::kill(child.pid, SIGKILL);
        ++kills;
        while (progress.read(child.output, 1000)) {
        }
        ::close(child.output);
        int status = 0;
        ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        const bool inside = progress.any && progress.begun != progress.done;
        insideCommit += inside ? 1 : 0;
        beforeFirstFrame += progress.any ? 0 : 1;

        auto store = open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(log_.lines().empty()) << log_.lines()[0];
        const int n = store->getInt("a", -1);
        // Every key of one frame agrees: no half frame.
        EXPECT_EQ(store->getInt("b", -1), n);
        EXPECT_EQ(store->getInt("c", -1), n);
        EXPECT_EQ(store->getInt("d", -1), n);
        EXPECT_EQ(store->getFloat("f", -1.0f), static_cast<float>(n));
        EXPECT_EQ(store->getString("s", "-1"), std::to_string(n));
        // Every finished frame is there, and nothing beyond the one being committed. Until this run has
        // finished a frame, the last finished one is the previous run's: a kill inside the first commit
        // leaves that one.
        const int finished = progress.done != 0 ? static_cast<int>(progress.done) : lastFrame == 0 ? -1 : lastFrame;
        if (inside) {
            EXPECT_TRUE(n == finished || n == static_cast<int>(progress.begun))
                << "frame " << n << " after finishing " << finished << " and starting " << progress.begun;
        } else {
            EXPECT_EQ(n, finished);
        }
        if (testing::Test::HasFailure()) {
            break;
        }
        lastFrame = std::max(n, 0);
    }
    std::printf("[          ] %d kills, %d inside a commit, %d before the first frame, last frame %d\n",
                kills, insideCommit, beforeFirstFrame, lastFrame);
    RecordProperty("kills", kills);
    RecordProperty("killsInsideCommit", insideCommit);
}

}  // namespace
