// The program's start-up on every kind of store it may meet, run as the player runs it: the real
// deepdeck binary on a prepared folder. For each case the table states the start-up outcome, the
// log line and what happens to the bytes that were there: nothing is ever lost, and what is moved or
// copied aside keeps its bytes exactly.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <thread>

#include "backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Log.h"
#include "support/FileBytes.h"
#include "support/GameProcess.h"

using deepdeck::test::GameProcess;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using deepdeck::test::readBytes;
using deepdeck::test::writeBytes;
using deepdeck::test::snapshot;

// Puts a backslash before each character that a regex treats specially, so a path can be pasted
// into a pattern and match only itself: "a.b" becomes "a\.b".
std::string escapeRegex(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The process id and a random number keep tests that run side by side out of each other's folders.
// The caller removes the folder.
std::string uniqueDir(const char* what) {
    std::random_device seed;
    const fs::path dir = fs::temp_directory_path() /
                         (std::string("deepdeck-") + what + "-" + std::to_string(::getpid()) + "-" +
                          std::to_string(seed()));
    fs::create_directories(dir);
    return dir.string();
}

// A store as the game leaves it after a clean exit: a probe value and enough keys for several pages,
// checkpointed, with no log beside it.
void makeGoodStore(const std::string& path) {
    deepdeck::platform::Log log(false);
    std::string error;
    auto store = deepdeck::sqlite::SqlitePreferenceStore::open(path, log, error);
    ASSERT_TRUE(store) << error;
    store->setString("probe", "kept");
    for (int i = 0; i < 200; ++i) {
        store->setString("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
    }
    store->commitFrame();
    ASSERT_FALSE(store->save());
}

// Runs one or more statements separated by semicolons. A failure ends only this helper, with
// SQLite's own message in the report.
void execSql(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
}

// Appends `count` saves of probe ("save 1", "save 2", ...) to the log of the store at path, the way a
// game killed before its next checkpoint leaves them: committed, in the log, never checkpointed.
void appendSaves(const std::string& path, int count) {
    sqlite3* db = nullptr;
    // No create flag: a wrong path must fail here rather than make a new empty database.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // SQLite normally checkpoints the log and deletes it when the last connection closes. Switched
    // off, the log stays on disk as a killed process would leave it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Keeps the commits themselves from starting a checkpoint, which would copy the saves into the
    // database file.
    execSql(db, "PRAGMA wal_autocheckpoint = 0");
    for (int i = 1; i <= count; ++i) {
        // Outside an explicit transaction each UPDATE commits by itself, so each save ends in its
        // own commit frame. firstFrameOfSave counts on that.
        execSql(db, "UPDATE prefs SET value = 'save " + std::to_string(i) + "' WHERE key = 'probe'");
    }
    sqlite3_close(db);
    // The log's header alone is 32 bytes; anything beyond it is frames.
    ASSERT_GT(fs::file_size(path + "-wal"), 32u);
}

// Another program's database, in WAL mode with frames still in its log.
void makeForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    // The same two settings as in appendSaves, so that the table and its rows are still in the log
    // when the file is handed to the game.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    execSql(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0");
    execSql(db, "CREATE TABLE scores(name TEXT, points INTEGER)");
    execSql(db, "INSERT INTO scores VALUES('ann', 12), ('bo', 7)");
    sqlite3_close(db);
}

// Layout of a write-ahead log: a header of 32 bytes, then frames of a 24-byte header and one page
// each. With pages of 4096 bytes a frame takes 4120, so frame i starts at 32 + i * 4120; the third
// starts at 8272.
constexpr std::size_t kPage = 4096;
constexpr std::size_t kLogHeader = 32;
constexpr std::size_t kFrame = 24 + kPage;

// Index (0-based) of the first frame of the n-th save (1-based) in a log of single-page-size frames.
std::size_t firstFrameOfSave(const std::string& log, int n) {
    // Commits seen so far. The n-th save begins at the frame after the (n-1)-th commit: for n = 3
    // and saves of one frame each, the count reaches 2 after frames 0 and 1, and index 2 is
    // returned.
    int commits = 0;
    // Only frames that fit completely in the log are looked at.
    for (std::size_t i = 0; kLogHeader + (i + 1) * kFrame <= log.size(); ++i) {
        if (commits == n - 1) {
            return i;
        }
        const auto* f = reinterpret_cast<const unsigned char*>(log.data() + kLogHeader + i * kFrame);
        // Bytes 4 to 7 of a frame header hold the database size after a commit. They are zero in
        // every frame but the last of a transaction, so any bit set there marks a commit.
        commits += (f[4] | f[5] | f[6] | f[7]) != 0 ? 1 : 0;
    }
    // The same answer as for the first save, so the caller must ask only for a save that the log
    // holds.
    return 0;
}

// Changes the lowest bit of one byte and leaves the length alone, so that only the content can
// give the damage away.
void flipBit(const fs::path& path, std::size_t offset) {
    std::string bytes = readBytes(path);
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = static_cast<char>(bytes[offset] ^ 1);
    writeBytes(path, bytes);
}

// Overwrites in place; the range must lie within the file, which keeps its size.
void zeroRange(const fs::path& path, std::size_t from, std::size_t count) {
    std::string bytes = readBytes(path);
    ASSERT_LE(from + count, bytes.size());
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from),
              bytes.begin() + static_cast<std::ptrdiff_t>(from + count), '\0');
    writeBytes(path, bytes);
}

// One start of the program on a store, with a short session: read the probe, write, commit, quit.
struct Session {
    // Empty when the program did not end within the time allowed.
    std::optional<int> status;
    std::vector<std::string> answers;
    // All that the program wrote to standard error, not just the lines about the store.
    std::string errors;
};

// Each of the four lines gets an answer, and judge relies on their order: the probe is the first
// and the commit the third. The write in between gives the commit something to save.
const std::vector<std::string> kSession = {"store get probe", "store set after int 1", "store commit", "quit"};

// Plays one session in a new process and waits for its end. The error file belongs outside the
// store's folder, or it would appear in the folder's snapshot as a change. Without a user the
// program runs as the test does.
Session startOn(const std::string& store, const std::string& errorFile,
            std::optional<std::pair<uid_t, gid_t>> user = std::nullopt,
            const std::vector<std::string>& session = kSession) {
    GameProcess::Options options;
    options.errorFile = errorFile;
    options.user = user;
    GameProcess game({"--headless", "--store", store, "--seed", "1"}, options);
    for (const std::string& line : session) {
        game.send(line);  // a program that refused to start reads nothing; that is fine
    }
    // The end of input also ends a program that never came to read the quit.
    game.closeInput();
    Session run;
    // Generous bounds: a start that hangs (a FIFO opened for reading) fails here instead of forever.
    run.answers = game.remainingAnswers(60s);
    run.status = game.wait(60s);
    // Read only after the wait, when the program has written its last line.
    run.errors = readBytes(errorFile);
    return run;
}

// The lines of the program's standard error about the store.
std::string storeLines(const std::string& errors) {
    // Several lines are joined with " | ", so an unexpected second one stays visible in the report
    // and does not fit a pattern written for a single line.
    std::string out;
    std::size_t start = 0;
    while (start < errors.size()) {
        std::size_t end = errors.find('\n', start);
        // The last line may come without a newline; it then ends where the text ends.
        end = end == std::string::npos ? errors.size() : end;
        const std::string line = errors.substr(start, end - start);
        if (line.find("store: ") != std::string::npos) {
            out += (out.empty() ? "" : " | ") + line;
        }
        start = end + 1;
    }
    return out;
}

TEST(OneGamePerStore, ASecondGameIsRefusedAndChangesNothingAndAKilledGameLeavesNoLock) {
    const fs::path dir = uniqueDir("lock");
    const fs::path err = uniqueDir("lock-err");
    const std::string store = (dir / "store.sqlite").string();

    GameProcess first({"--headless", "--store", store, "--seed", "1"}, {(err / "first.txt").string(), {}, {}});
    ASSERT_EQ(first.ask("store set marker int 1", 60s), "ok");
    // The answer is the signal that the first game holds the store and has saved.
    ASSERT_TRUE(first.ask("store commit", 60s).value_or("").starts_with("{\"frame\""));
    // Its background checkpoint empties the log within a second or so; after that nothing changes.
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    std::error_code ec;
    while (fs::file_size(store + "-wal", ec) != 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(fs::file_size(store + "-wal", ec), 0u);
    // The same file under other names: a hard link beside it, and the same path through a linked
    // folder. The lock is the file's, not its name's.
    const std::string hardLink = (dir / "other.sqlite").string();
    fs::create_hard_link(store, hardLink);
    const fs::path linkedFolder = dir.string() + "-link";
    fs::create_directory_symlink(dir, linkedFolder);
    const std::string throughLink = (linkedFolder / "store.sqlite").string();
    const auto before = snapshot(dir);

    const std::string refusal = "another Deepdeck (process " + std::to_string(first.pid()) + ") is already playing on it";
    struct Second {
        const char* name;
        std::vector<std::string> args;
        std::string path;  // as the refusal names it
    };
    const Second seconds[] = {
        {"headless", {"--headless", "--store", store}, store},
        // No display: the refusal's message box cannot open and the program must not wait for one.
        {"windowed", {"--store", store}, store},
        {"a hard link", {"--headless", "--store", hardLink}, hardLink},
        {"through a linked folder", {"--headless", "--store", throughLink}, throughLink},
    };
    for (const Second& s : seconds) {
        SCOPED_TRACE(s.name);
        const std::string file = (err / (std::string(s.name) + ".txt")).string();
        GameProcess second(s.args, {file, {"DISPLAY", "WAYLAND_DISPLAY"}, {}});
        second.send("store set marker int 2");
        second.send("store commit");
        second.closeInput();
        EXPECT_TRUE(second.remainingAnswers(60s).empty());
        EXPECT_EQ(second.wait(60s), 1);
        const std::string errors = readBytes(file);
        EXPECT_NE(errors.find("deepdeck: store: cannot open " + s.path + ": " + refusal), std::string::npos) << errors;
        std::printf("[          ] a second game (%s): exit 1, \"%s\"\n", s.name, storeLines(errors).c_str());
    }
    EXPECT_EQ(snapshot(dir), before) << "a refused game changed the store's folder";
    EXPECT_EQ(first.ask("store get marker", 60s), R"({"type":"int","value":1})");

    first.kill();
    ASSERT_EQ(first.wait(60s), 128 + SIGKILL);
    const Session third = startOn(store, (err / "third.txt").string(), std::nullopt,
                              {"store get marker", "quit"});
    EXPECT_EQ(third.status, 0) << third.errors;
    ASSERT_FALSE(third.answers.empty()) << third.errors;
    EXPECT_EQ(third.answers[0], R"({"type":"int","value":1})") << "the killed game left its lock behind";
    fs::remove(linkedFolder, ec);
    fs::remove_all(dir, ec);
    fs::remove_all(err, ec);
}

// How a case starts.
enum class Outcome {
    kept,       // starts with the store's saves
    recovered,  // starts with the saves before damage in the log, which is copied aside
    fresh,      // starts empty, nothing was there to keep (an empty file)
    movedAside, // not a store: moved aside byte for byte, starts empty
    refused,    // does not start (exit 1), and touches nothing
};

// The wording of the printed table for a start that went as expected.
const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::kept:
            return "starts with its saves";
        case Outcome::recovered:
            return "starts with the saves before the damage";
        case Outcome::fresh:
            return "starts empty";
        case Outcome::movedAside:
            return "moved aside, starts empty";
        case Outcome::refused:
            return "refused";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new outcome is not handled.
    return "?";
}

// One line of the table: how to build the folder and what the start must do with it. A row that
// leaves out the probe expects the value makeGoodStore wrote.
struct Case {
    const char* name;
    // Builds the case in dir; returns the --store path.
    std::function<std::string(const fs::path& dir)> make;
    Outcome outcome;
    // A regex the store's log line matches ({P} stands for the store path); empty: no store line at all.
    std::string logLine;
    // The answer to `store get probe` of a game that starts.
    std::string probe = R"({"type":"string","value":"kept"})";
    // Run as a player who may not write what root may (dropping to 'nobody' when the test is root).
    bool unprivileged = false;
};

// One row of the printed table, and what went wrong with it.
struct Row {
    std::string name;
    std::string outcome;
    std::string logLine;
    // What became of the bytes, in words; it is only printed and decides nothing.
    std::string kept;
    // Empty when the case went as stated. A first entry that begins with "skipped:" means it was
    // never run.
    std::vector<std::string> failures;
};

// The usual starting point of a case. The path comes back even when building the store failed, and
// the table test catches that failure afterwards.
std::string good(const fs::path& dir) {
    const std::string path = (dir / "store.sqlite").string();
    makeGoodStore(path);
    return path;
}

// What the game answers for a key the store does not have, and so the probe of a game that started
// empty.
const std::string kNull = "null";
// The reason in the first brackets is left open, since it differs with the damage. The optional
// "-wal" allows for a log that is moved without a database, and the optional "too" for companions
// moved along with the file.
const std::string kMoved =
    R"(^warning: store: {P} is not a valid preference store \((.*)\); moved it to {P}(-wal)?\.corrupt-\S+( \(.*too\))? )"
    R"(and started empty$)";

std::vector<Case> cases() {
    return {
        {"truncated to a third",
         [](const fs::path& d) {
             auto p = good(d);
             fs::resize_file(p, fs::file_size(p) / 3);
             return p;
         },
         Outcome::movedAside, kMoved, kNull},
        {"truncated to its first page",
         [](const fs::path& d) {
             auto p = good(d);
             fs::resize_file(p, kPage);
             return p;
         },
         Outcome::movedAside, kMoved, kNull},
        {"truncated inside its header",
         [](const fs::path& d) {
             auto p = good(d);
             fs::resize_file(p, 50);
             return p;
         },
         Outcome::movedAside, kMoved, kNull},
        {"cut to 10 bytes",
         [](const fs::path& d) {
             auto p = good(d);
             fs::resize_file(p, 10);
             return p;
         },
         Outcome::movedAside, kMoved, kNull},
        {"a flipped bit in the page size",
         [](const fs::path& d) {
             auto p = good(d);
             flipBit(p, 16);
             return p;
         },
         Outcome::movedAside, kMoved, kNull},
        {"a flipped bit in a page's type",
         [](const fs::path& d) {
             auto p = good(d);
             flipBit(p, kPage);  // the first byte of page 2
             return p;
         },
         Outcome::movedAside, kMoved, kNull},
        // SQLite keeps no checksums of its pages: a flipped bit inside a stored value reads back as
        // stored. The game starts, on the changed value; nothing else can tell.
        {"a flipped bit inside a stored text",
         [](const fs::path& d) {
             auto p = good(d);
             const std::string bytes = readBytes(p);
             const auto at = bytes.find("kept");
             EXPECT_NE(at, std::string::npos);
             flipBit(p, at);
             return p;
         },
         Outcome::kept, "", R"({"type":"string","value":"jept"})"},
        {"its first page zeroed",
         [](const fs::path& d) {
             auto p = good(d);
             zeroRange(p, 0, kPage);
             return p;
         },
         Outcome::movedAside, kMoved, kNull},
        {"its second page zeroed",
         [](const fs::path& d) {
             auto p = good(d);
             zeroRange(p, kPage, kPage);
             return p;
         },
         Outcome::movedAside, kMoved, kNull},
        {"garbage",
         [](const fs::path& d) {
             std::string bytes;
             std::mt19937 random(7);
             for (int i = 0; i < 5000; ++i) {
                 bytes += static_cast<char>(random());
             }
             writeBytes(d / "store.sqlite", bytes);
             return (d / "store.sqlite").string();
         },
         Outcome::movedAside, kMoved, kNull},
        {"another program's database, with its log",
         [](const fs::path& d) {
             makeForeignDatabase((d / "store.sqlite").string());
             return (d / "store.sqlite").string();
         },
         Outcome::movedAside, kMoved, kNull},
        {"an empty file",
         [](const fs::path& d) {
             writeBytes(d / "store.sqlite", "");
             return (d / "store.sqlite").string();
         },
         Outcome::fresh, "", kNull},
        {"a directory",
         [](const fs::path& d) {
             fs::create_directories(d / "store.sqlite" / "inside");
             return (d / "store.sqlite").string();
         },
         Outcome::refused, "^deepdeck: store: cannot open {P}: it is a directory$"},
        {"a dangling symbolic link",
         [](const fs::path& d) {
             fs::create_symlink(d / "elsewhere" / "store.sqlite", d / "store.sqlite");
             return (d / "store.sqlite").string();
         },
         Outcome::refused, "^deepdeck: store: cannot open {P}: it is a symbolic link to .*elsewhere/store.sqlite, "
                           "which does not exist; create that file or remove the link$"},
        {"a symbolic link to a good store",
         [](const fs::path& d) {
             fs::create_directories(d / "real");
             makeGoodStore((d / "real" / "store.sqlite").string());
             fs::create_symlink("real/store.sqlite", d / "store.sqlite");
             return (d / "store.sqlite").string();
         },
         Outcome::kept, ""},
        {"a FIFO",
         [](const fs::path& d) {
             EXPECT_EQ(::mkfifo((d / "store.sqlite").c_str(), 0644), 0);
             return (d / "store.sqlite").string();
         },
         Outcome::refused, "^deepdeck: store: cannot open {P}: it is a FIFO \\(named pipe\\), not a file; remove it or "
                           "choose another file$"},
        {"a FIFO in place of its log",
         [](const fs::path& d) {
             auto p = good(d);
             EXPECT_EQ(::mkfifo((p + "-wal").c_str(), 0644), 0);
             return p;
         },
         Outcome::refused, "^deepdeck: store: cannot open {P}: its companion {P}-wal is a FIFO \\(named pipe\\), not a "
                           "file; remove it$"},
        {"a read-only file",
         [](const fs::path& d) {
             auto p = good(d);
             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             fs::permissions(d, fs::perms::all);  // the folder may be written; the file may not
             return p;
         },
         Outcome::refused, "^deepdeck: store: cannot open {P}: it cannot be read and written \\(Permission denied\\)$",
         "", true},
        {"a read-only folder",
         [](const fs::path& d) {
             auto p = good(d);
             fs::permissions(p, fs::perms::all);
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
             return p;
         },
         Outcome::refused, "^deepdeck: store: cannot open {P}: the folder .* cannot be written \\(Permission denied\\)$",
         "", true},
        {"saves in the log, damaged in the third of four",
         [](const fs::path& d) {
             auto p = good(d);
             appendSaves(p, 4);
             const std::string log = readBytes(p + "-wal");
             flipBit(p + "-wal", kLogHeader + firstFrameOfSave(log, 3) * kFrame + 24 + 1000);
             return p;
         },
         Outcome::recovered,
         R"(^warning: store: the write-ahead log of {P} is damaged at page 3 of 4 \(its checksum does not match\); )"
         R"(recovered the 2 saves before it, lost the 2 saves from there on; kept the log as {P}-wal\.corrupt-\S+$)",
         R"({"type":"string","value":"save 2"})"},
        {"saves in the log, its header damaged",
         [](const fs::path& d) {
             auto p = good(d);
             appendSaves(p, 4);
             flipBit(p + "-wal", 17);  // a salt
             return p;
         },
         Outcome::recovered,
         R"(^warning: store: the write-ahead log of {P} has a damaged header, so none of its 4 pages could be )"
         R"(recovered; kept the log as {P}-wal\.corrupt-\S+$)"},
        // What a kill in the middle of writing a frame leaves: not damage, and nothing to report.
        {"saves in the log, cut inside the last",
         [](const fs::path& d) {
             auto p = good(d);
             appendSaves(p, 4);
             fs::resize_file(p + "-wal", fs::file_size(p + "-wal") - 1000);
             return p;
         },
         Outcome::kept, "", R"({"type":"string","value":"save 3"})"},
        // A kill between a frame's header and its page, in a log started again from the top: the
        // last frame holds its header and an older log's bytes. Not damage either.
        {"saves in the log, the last one's page never written",
         [](const fs::path& d) {
             auto p = good(d);
             appendSaves(p, 4);
             const std::string log = readBytes(p + "-wal");
             flipBit(p + "-wal", kLogHeader + firstFrameOfSave(log, 4) * kFrame + 24 + 1000);
             return p;
         },
         Outcome::kept, "", R"({"type":"string","value":"save 3"})"},
        {"a log without its database",
         [](const fs::path& d) {
             auto p = good(d);
             appendSaves(p, 2);
             fs::remove(p);
             return p;
         },
         Outcome::movedAside, kMoved, kNull},
        // What a game killed as it created its store can leave: an empty log holds no frame to lose.
        {"an empty log without its database",
         [](const fs::path& d) {
             writeBytes(d / "store.sqlite-wal", "");
             return (d / "store.sqlite").string();
         },
         Outcome::fresh, "", kNull},
    };
}

// Gives the user and group id of 'nobody', or nothing on a system without that account.
std::optional<std::pair<uid_t, gid_t>> nobody() {
    const passwd* pw = ::getpwnam("nobody");
    if (!pw) {
        return std::nullopt;
    }
    return std::make_pair(pw->pw_uid, pw->pw_gid);
}

// Checks one finished start against its case; fills row.
void judge(const Case& c, const std::string& store, const Session& run, const std::map<std::string, std::string>& before,
           const fs::path& dir, Row& row) {
    // Problems are collected instead of asserted, so one start can show several of them and its
    // row is still printed.
    auto fail = [&row](const std::string& what) { row.failures.push_back(what); };
    row.outcome = run.status ? "exit " + std::to_string(*run.status) : std::string("still running");
    row.logLine = storeLines(run.errors);
    // The braces are escaped because a regex would otherwise take them for a repeat count. The
    // path is escaped as well, so that its dots match only dots.
    const std::string pattern = std::regex_replace(c.logLine, std::regex("\\{P\\}"), escapeRegex(store));

    const std::string line = row.logLine;
    // An empty pattern is a demand of its own: the game must not have said anything about the
    // store.
    if (c.logLine.empty() ? !line.empty() : !std::regex_search(line, std::regex(pattern))) {
        fail("log line \"" + line + "\" does not match /" + pattern + "/");
    }
    if (c.outcome == Outcome::refused) {
        if (run.status != 1) {
            fail("expected exit 1, got " + row.outcome + ": " + run.errors);
        }
        if (!run.answers.empty()) {
            fail("a refused start answered " + run.answers[0]);
        }
        // Compares every name and all bytes, so even an extra file left behind by a refused start
        // counts as a change.
        if (snapshot(dir) != before) {
            fail("a refused start changed the folder");
        }
        row.kept = "the folder untouched";
        return;
    }
    if (run.status != 0) {
        fail("expected exit 0, got " + row.outcome + ": " + run.errors);
    }
    // The size is checked first, which makes the two indexes valid. The third answer shows that
    // the store, whatever state it was in, takes a new save.
    if (run.answers.size() != 4 || run.answers[0] != c.probe || !run.answers[2].starts_with("{\"frame\"")) {
        fail("answers: " + [&] {
            std::string all;
            for (const auto& a : run.answers) {
                all += a + " / ";
            }
            return all;
        }() + " (probe expected " + c.probe + ")");
    }
    // Until here the outcome was the exit code, for use in the messages above; from now on it is
    // the wording for the table.
    row.outcome = outcomeName(c.outcome);
    // Where the kept bytes went: the suffix the log line names.
    std::smatch m;
    // Stays empty when the line names no suffix. For a case whose pattern requires one, the check
    // of the log line has already failed by then.
    std::string suffix;
    if (std::regex_search(line, m, std::regex(R"(\.corrupt-[0-9T]+(-\d+)?)"))) {
        suffix = m.str();
    }
    const std::string storeName = fs::path(store).filename().string();
    switch (c.outcome) {
        case Outcome::movedAside: {
            int files = 0;
            // All parts of the store, the database and its companions, must carry the same suffix,
            // so that they can be put together again.
            for (const auto& [name, bytes] : before) {
                if (name.ends_with(".lock")) {
                    continue;  // no part of the store: it stays
                }
                ++files;
                if (readBytes(dir / (name + suffix)) != bytes) {
                    fail(name + " was not kept byte for byte as " + name + suffix);
                }
            }
            row.kept = std::to_string(files) + " file(s) moved aside byte for byte";
            break;
        }
        case Outcome::recovered: {
            const auto log = before.find(storeName + "-wal");
            // The copy is compared with the log as it was before the start, damage included.
            if (log == before.end() || readBytes(dir / (storeName + "-wal" + suffix)) != log->second) {
                fail("the damaged log was not kept byte for byte");
            }
            row.kept = "the log copied aside byte for byte (" + std::to_string(log->second.size()) + " bytes)";
            break;
        }
        case Outcome::kept:
        case Outcome::fresh:
            // Looks at the folder as it is after the run, where a file set aside would have turned
            // up.
            for (const auto& [name, bytes] : snapshot(dir)) {
                if (name.find(".corrupt-") != std::string::npos) {
                    fail("nothing should be set aside, but " + name + " is");
                }
            }
            row.kept = c.outcome == Outcome::kept ? "nothing set aside, the saves in use" : "nothing was there";
            break;
        // Already dealt with by the early return; listed so that the switch names every outcome.
        case Outcome::refused:
            break;
    }
}

// Runs the rows that need a disk that fills, on a small tmpfs in a mount namespace of a child
// process. Returns the rows; a row with a failure starting "skipped:" was not run.
std::vector<Row> fullDiskRows(const fs::path& dir, const fs::path& err);

void printRow(const Row& row) {
    // The quoted text is a temporary, which lives until the whole call is finished, so its pointer
    // is still good while printf reads it.
    std::printf("[  store   ] %-48s %s; %s; %s\n", row.name.c_str(), row.outcome.c_str(),
                row.logLine.empty() ? "no log line" : ("\"" + row.logLine + "\"").c_str(), row.kept.c_str());
}

TEST(DamagedStores, EachStartsAsTheTableSaysAndLosesNoBytes) {
    const fs::path root = uniqueDir("damaged");
    const fs::path err = uniqueDir("damaged-err");
    const bool isRoot = ::geteuid() == 0;
    // Stays empty when the test is not root; the program then runs as the test's own user, whom
    // the mode bits already hold back.
    const auto player = isRoot ? nobody() : std::nullopt;
    // Root writes through any mode bits: the read-only rows run as 'nobody', who must reach the program.
    std::string unprivilegedSkip;
    if (isRoot) {
        if (!player) {
            unprivilegedSkip = "no user 'nobody' to drop to";
        } else {
            // A trial run with --help shows whether 'nobody' can reach and execute the program at
            // all, which fails for instance when the build lies in a closed home folder. The rows
            // that need that user are then skipped with the reason instead of failing.
            GameProcess probe({"--help"}, {(err / "nobody.txt").string(), {}, player});
            probe.closeInput();
            probe.remainingAnswers(60s);
            if (probe.wait(60s) != 0) {
                unprivilegedSkip = "'nobody' cannot run " + GameProcess::program() + " (" + readBytes(err / "nobody.txt") + ")";
            }
        }
    }

    int run = 0;
    int skipped = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Row row;
        row.name = c.name;
        if (c.unprivileged && !unprivilegedSkip.empty()) {
            std::printf("[  SKIPPED ] %s: %s\n", c.name, unprivilegedSkip.c_str());
            ++skipped;
            continue;
        }
        // Numbered by the cases run so far, so a skipped one leaves no gap. The error file gets
        // the same number.
        const fs::path dir = root / std::to_string(run);
        fs::create_directories(dir);
        const std::string store = c.make(dir);
        // An assertion that failed while the case was built ended only its helper. Going on would
        // judge a start on a store that was never finished.
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        // Taken after the case is built and before the program starts: the state that nothing may
        // be lost from.
        const auto before = snapshot(dir);
        const Session result = startOn(store, (err / (std::to_string(run) + ".txt")).string(),
                                   c.unprivileged ? player : std::nullopt);
        judge(c, store, result, before, dir, row);
        printRow(row);
        for (const std::string& f : row.failures) {
            ADD_FAILURE() << f;
        }
        ++run;
    }
    for (const Row& row : fullDiskRows(root / "full", err)) {
        SCOPED_TRACE(row.name);
        if (!row.failures.empty() && row.failures[0].starts_with("skipped:")) {
            // The 9 steps over "skipped: " and leaves the reason.
            std::printf("[  SKIPPED ] %s: %s\n", row.name.c_str(), row.failures[0].c_str() + 9);
            ++skipped;
            continue;
        }
        printRow(row);
        for (const std::string& f : row.failures) {
            ADD_FAILURE() << f;
        }
        ++run;
    }
    std::printf("[          ] %d damaged-store cases run, %d skipped\n", run, skipped);
    // Puts the count into gtest's report file too.
    RecordProperty("cases", run);
    std::error_code ec;
    // A folder without write permission keeps its entries from being deleted, so the modes are
    // opened up before the removal.
    fs::permissions(root, fs::perms::all, ec);
    // The iterator enters a folder only when it is advanced, so the folder's mode has been opened
    // by then.
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
        // Both is_directory and permissions follow links, so links are left out explicitly.
        if (it->is_directory() && !it->is_symlink()) {
            fs::permissions(it->path(), fs::perms::all, ec);
        }
    }
    fs::remove_all(root, ec);
    fs::remove_all(err, ec);
}

// --- The full disk, in a child process with a mount namespace of its own ---

// Enters a mount namespace of its own (with a user namespace when not root), so that a tmpfs can be
// mounted without touching the machine's mounts. nullopt on success, else why not.
std::optional<std::string> enterMountNamespace() {
    // Both ids are read before the unshare: in a new user namespace without a mapping the process
    // sees only a placeholder id.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        // Kept as text now, because the second attempt overwrites errno.
        const std::string plain = std::strerror(errno);
        // Without privileges a mount namespace can be had only together with a user namespace, in
        // which the process holds the rights to mount.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return "no mount namespace (" + plain + "; with a user namespace: " + std::strerror(errno) + ")";
        }
        // The kernel lets an unprivileged process write its group map only after setgroups has
        // been denied, so this comes first.
        writeBytes("/proc/self/setgroups", "deny");
        // Maps one id: user 0 inside is the test's own user outside. For user 1000 the line reads
        // "0 1000 1".
        writeBytes("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        writeBytes("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    // Our mounts must not spread back to the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    }
    return std::nullopt;
}

// Fills the file system holding dir; returns the filler's path.
std::string fillDisk(const fs::path& dir) {
    // Call this only on the small tmpfs; on any other file system it would use up the machine's
    // free space. The space stays taken until the caller removes the filler.
    const fs::path filler = dir / "filler";
    std::FILE* f = std::fopen(filler.c_str(), "ab");
    const std::string block(4096, 'x');
    // Flushing after each block makes a failed write show at once, where it would otherwise wait
    // in the stream's buffer.
    while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    if (f) {
        std::fclose(f);
    }
    return filler.string();
}

std::vector<Row> fullDiskRowsInNamespace(const fs::path& dir, const fs::path& err) {
    std::vector<Row> rows;
    const std::string store = (dir / "store.sqlite").string();
    const std::regex full("full|No space left");
    auto rowFor = [&rows](const char* name) -> Row& {
        rows.push_back(Row{name, "", "", "", {}});
        return rows.back();
    };
    auto errorsOf = [&err](const char* name) { return (err / (std::string("full-") + name + ".txt")).string(); };

    {
        // The disk fills while the game plays: the frames answer the cause, the exit status says the
        // changes were not saved, and the store keeps every save from before.
        Row& row = rowFor("a full disk while playing");
        const std::string errors = errorsOf("playing");
        {
            GameProcess game({"--headless", "--store", store, "--seed", "1"}, {errors, {}, {}});
            if (game.ask("store set probe string saved-before", 60s) != "ok" ||
                !game.ask("store commit", 60s).value_or("").starts_with("{\"frame\"")) {
                row.failures.push_back("the game did not save before the disk filled: " + readBytes(errors));
            }
            const std::string filler = fillDisk(dir);
            game.ask("store set probe string lost", 60s);
            const std::string frames = game.ask("frames 3", 60s).value_or("(none)");
            const std::string commit = game.ask("store commit", 60s).value_or("(none)");
            if (!frames.starts_with("error: store: cannot save to " + store) || !std::regex_search(frames, full)) {
                row.failures.push_back("frames on a full disk answered " + frames);
            }
            if (!commit.starts_with("error: store: cannot save") || !std::regex_search(commit, full)) {
                row.failures.push_back("store commit on a full disk answered " + commit);
            }
            game.closeInput();
            game.remainingAnswers(60s);
            const auto status = game.wait(60s);
            row.outcome = "frames answer \"" + frames.substr(0, 60) + "...\", exit " +
                          (status ? std::to_string(*status) : std::string("none"));
            if (status != 3) {
                row.failures.push_back("expected exit 3 after changes that could not be saved, got " + row.outcome);
            }
            fs::remove(filler);
        }
        row.logLine = storeLines(readBytes(errors));
        if (!std::regex_search(row.logLine, std::regex("changes could not be saved \\(cannot save to .*(full|No space)"))) {
            row.failures.push_back("no log line naming the unsaved changes and the cause: " + row.logLine);
        }
        const Session after = startOn(store, errorsOf("playing-after"), std::nullopt, {"store get probe", "quit"});
        if (after.status != 0 || after.answers.empty() ||
            after.answers[0] != R"({"type":"string","value":"saved-before"})") {
            row.failures.push_back("after the full disk the store reads " +
                                   (after.answers.empty() ? std::string("nothing") : after.answers[0]));
        }
        row.kept = "every save before the disk filled";
    }
    {
        // Space comes back while the game is still running: the next frame saves everything.
        Row& row = rowFor("a full disk, then space again");
        const std::string errors = errorsOf("again");
        GameProcess game({"--headless", "--store", store, "--seed", "1"}, {errors, {}, {}});
        game.ask("store get probe", 60s);
        const std::string filler = fillDisk(dir);
        game.ask("store set probe string saved-after", 60s);
        const std::string failed = game.ask("frames 2", 60s).value_or("(none)");
        fs::remove(filler);
        const std::string again = game.ask("frames 1", 60s).value_or("(none)");
        // A later frame that saves again has nothing more to say.
        game.ask("store set probe.later int 1", 60s);
        game.ask("frames 1", 60s);
        const std::string commit = game.ask("store commit", 60s).value_or("(none)");
        game.send("quit");
        game.closeInput();
        game.remainingAnswers(60s);
        const auto status = game.wait(60s);
        // Exit 1, not 3: one command failed, but by the end every change is saved.
        if (!failed.starts_with("error: store:") || again != "ok" || !commit.starts_with("{\"frame\"") || status != 1) {
            row.failures.push_back("full: " + failed + "; space again: " + again + "; commit: " + commit +
                                   "; exit " + (status ? std::to_string(*status) : std::string("none")));
        }
        row.outcome = "saves again on the next frame, exit " + (status ? std::to_string(*status) : std::string("none"));
        row.logLine = storeLines(readBytes(errors));
        const std::regex worksAgain("works again");
        const auto said = std::distance(std::sregex_iterator(row.logLine.begin(), row.logLine.end(), worksAgain),
                                        std::sregex_iterator());
        if (said != 1) {
            row.failures.push_back("not one log line saying saving works again (" + std::to_string(said) +
                                   "): " + row.logLine);
        }
        const Session after = startOn(store, errorsOf("again-after"), std::nullopt, {"store get probe", "quit"});
        if (after.answers.empty() || after.answers[0] != R"({"type":"string","value":"saved-after"})") {
            row.failures.push_back("after space came back the store reads " +
                                   (after.answers.empty() ? std::string("nothing") : after.answers[0]));
        }
        row.kept = "everything, the changes made while full included";
    }
    {
        // No room for a new store at all: refused at start-up, naming the cause.
        Row& row = rowFor("a full disk at start-up, no store yet");
        for (const char* name : {"store.sqlite", "store.sqlite-wal", "store.sqlite-shm"}) {
            fs::remove(dir / name);
        }
        const std::string filler = fillDisk(dir);
        const Session run = startOn(store, errorsOf("start"));
        fs::remove(filler);
        row.outcome = run.status ? "exit " + std::to_string(*run.status) : std::string("still running");
        row.logLine = storeLines(run.errors);
        if (run.status != 1 || !std::regex_search(row.logLine, std::regex("cannot open " + escapeRegex(store) + ": .*")) ||
            !std::regex_search(row.logLine, full)) {
            row.failures.push_back("expected a refusal naming the full disk, got " + row.outcome + ": " + run.errors);
        }
        row.kept = "nothing was there";
    }
    return rows;
}

// Does the work in a forked child, since entering a namespace changes the whole process and the
// rest of the tests must not see it. The child sends its results through a pipe as lines of fields
// separated by tabs: S for a skip with its reason, R for a row, F for a failure of the row before
// it. The tmpfs goes away with the child's namespace.
std::vector<Row> fullDiskRows(const fs::path& dir, const fs::path& err) {
    fs::create_directories(dir);
    int report[2];
    if (::pipe(report) != 0) {
        return {Row{"a full disk", "", "", "", {"skipped: no pipe"}}};
    }
    // The child has a single thread, whatever the parent had, and a new user namespace can be
    // entered only by a process with one thread.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        std::string out;
        auto skip = [&](const std::string& why) {
            out = "S\t" + why + "\n";
        };
        if (const auto why = enterMountNamespace()) {
            skip(*why);
        } else if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k,mode=0755") != 0) {
            skip(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
        } else {
            for (const Row& row : fullDiskRowsInNamespace(dir, err)) {
                // Tabs and newlines separate fields and lines in the report, so they must not
                // occur within a text.
                auto clean = [](std::string s) {
                    std::replace(s.begin(), s.end(), '\n', ' ');
                    std::replace(s.begin(), s.end(), '\t', ' ');
                    return s;
                };
                out += "R\t" + clean(row.name) + "\t" + clean(row.outcome) + "\t" + clean(row.logLine) + "\t" +
                       clean(row.kept) + "\n";
                for (const std::string& f : row.failures) {
                    out += "F\t" + clean(f) + "\n";
                }
            }
        }
        std::size_t done = 0;
        // A write to a pipe may accept only part of the data, so it is repeated from where it
        // stopped.
        while (done < out.size()) {
            const ssize_t n = ::write(report[1], out.data() + done, out.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // Leaves without running exit handlers or flushing stdio buffers. The buffers were copied
        // from the parent by the fork, and flushing them here could print the parent's output
        // twice.
        std::_Exit(0);
    }
    ::close(report[1]);
    std::string text;
    char buf[4096];
    // The read returns 0 once no process holds the write end any more, which is why the parent has
    // closed its own copy first.
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    // Waiting comes after reading. A child with more to say than the pipe can hold would block in
    // its write, and a parent already waiting for it would never read.
    int status = 0;
    ::waitpid(pid, &status, 0);

    std::vector<Row> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        // Each line the child sends ends with a newline, so the end is found for every complete
        // line.
        const std::size_t end = text.find('\n', start);
        std::vector<std::string> fields;
        std::size_t f = start;
        // Runs up to and including the end, so an empty last field is kept. A row without a log
        // line therefore still has its five fields.
        while (f <= end) {
            // The next tab may belong to a later line, or there may be none; in both cases the
            // field stops at the end of this line.
            const std::size_t tab = std::min(text.find('\t', f), end);
            fields.push_back(text.substr(f, tab - f));
            f = tab + 1;
        }
        if (fields[0] == "S") {
            rows.push_back(Row{"a full disk", "", "", "", {"skipped: " + fields[1]}});
        } else if (fields[0] == "R" && fields.size() == 5) {
            rows.push_back(Row{fields[1], fields[2], fields[3], fields[4], {}});
        } else if (fields[0] == "F" && !rows.empty()) {
            // Failures follow their own row in the report, so the last row read is the one they
            // belong to.
            rows.back().failures.push_back(fields[1]);
        }
        start = end + 1;
    }
    // A child that died before it could report must not pass for a skip. This text does not begin
    // with "skipped:", so the test fails with the child's status.
    if (rows.empty()) {
        rows.push_back(Row{"a full disk", "", "", "", {"the child reported nothing (status " + std::to_string(status) + ")"}});
    }
    return rows;
}

}  // namespace
