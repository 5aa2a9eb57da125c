// A SIGKILL storm on a file store during flat-out scripted play. The real program plays random
// commands as fast as it reads them and is killed at a random moment, again and again on the same
// store. After each kill: PRAGMA integrity_check on the file, a restart of the program on the same
// store (the next round), the invariants of the stored state, and no lost acknowledged frame.
//
// Acknowledged, observably: the answer to any command that ran frames says that those frames are in
// the file. The test sends `store set storm.ack int A` before each `frames N` or `advance S`, so that
// answer acknowledges marker A and every change before it; now and then it is `store commit`, whose
// answer {"frame": F} gives the frame reached. A restarted program must read a marker of at least the
// last acknowledged one, and at most one more (the marker whose answer the kill cut off). A lower
// marker loses the frames acknowledged after it, and the test counts them.
//
// DEEPDECK_STORM_KILLS sets the number of kills (100 by default; `make reliability` runs 1000), shared
// by four storms on four stores that run side by side.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/FileBytes.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

using deepdeck::test::GameProcess;
using nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

using deepdeck::test::readBytes;

constexpr int kStorms = 4;
// Commands waiting for their answers: enough to keep the program busy, far below a pipe's buffer.
constexpr std::size_t kInFlight = 8;

int killsWanted() {
    const char* text = std::getenv("DEEPDECK_STORM_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 100;
}

// PRAGMA integrity_check on the store at path, opened with flags; a verdict of "ok" when sound. Sets
// readOnlyRefused when SQLite would have had to write to read it (SQLITE_READONLY_*).
std::string integrityCheck(const std::string& path, int flags, bool& readOnlyRefused) {
    readOnlyRefused = false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return "cannot open: " + why;
    }
    std::string verdict;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        verdict += (verdict.empty() ? "" : "; ") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    if (rc != SQLITE_OK || verdict.empty()) {
        readOnlyRefused = (sqlite3_extended_errcode(db) & 0xff) == SQLITE_READONLY;
        verdict = std::string("integrity_check failed: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return verdict;
}

// SQLite's own verdict on the file a killed game left ("ok" when sound), read-only so that the
// restart after it finds exactly what the kill left. A kill while the store was being made can leave
// a hot rollback journal, which only a writer may roll back (as the game's next start does): that
// verdict is taken on a copy of the files.
std::string integrityOf(const std::string& path) {
    if (!fs::exists(path)) {
        return "ok";  // killed before it created anything
    }
    bool readOnlyRefused = false;
    const std::string verdict = integrityCheck(path, SQLITE_OPEN_READONLY, readOnlyRefused);
    if (!readOnlyRefused) {
        return verdict;
    }
    deepdeck::test::TempDir copy("storm-check");
    const fs::path copied = copy.path / fs::path(path).filename();
    for (const char* suffix : {"", "-journal", "-wal"}) {
        std::error_code missing;
        fs::copy_file(path + suffix, copied.string() + suffix, missing);
    }
    return integrityCheck(copied.string(), SQLITE_OPEN_READWRITE, readOnlyRefused);
}

// The invariants of a stored state that the game keeps; empty when they hold.
std::string brokenInvariant(const json& store) {
    auto integer = [&store](const char* key, int fallback) {
        const auto it = store.find(key);
        if (it == store.end()) {
            return fallback;
        }
        return (*it)["type"] == "int" ? (*it)["value"].get<int>() : fallback;
    };
    const int maxHp = integer("playerMaxHp", 6);
    const int hp = integer("playerHp", maxHp);
    const int maxMp = integer("playerMaxMp", 6);
    const int mp = integer("playerMp", maxMp);
    const int maxGold = integer("maxGold", 6);
    const int gold = integer("gold", 1);
    if (hp > maxHp) {
        return "HP " + std::to_string(hp) + " above its maximum " + std::to_string(maxHp);
    }
    if (mp > maxMp) {
        return "MP " + std::to_string(mp) + " above its maximum " + std::to_string(maxMp);
    }
    if (gold < 0 || gold > maxGold) {
        return "gold " + std::to_string(gold) + " outside 0.." + std::to_string(maxGold);
    }
    if (const auto it = store.find("recordData"); it != store.end()) {
        const json records = json::parse((*it)["value"].get<std::string>(), nullptr, false);
        if (records.is_discarded() || !records.contains("Items") || !records["Items"].is_array()) {
            return "recordData is not a record list";
        }
        const json& items = records["Items"];
        if (items.size() > 10) {
            return std::to_string(items.size()) + " records, more than 10";
        }
        for (std::size_t i = 1; i < items.size(); ++i) {
            if (items[i]["killCount"].get<int>() > items[i - 1]["killCount"].get<int>()) {
                return "records out of order: " + items.dump();
            }
        }
    }
    return {};
}

// Random flat-out play: whatever is on screen takes the command; a hidden card ignores it.
std::string playCommand(std::mt19937& random) {
    static const std::vector<std::pair<int, std::string>> kCommands = {
        {4, "tap BackCard"},
        {3, "swipe MainOpenCard right"},
        {1, "swipe MainOpenCard left"},

        {3, "swipe SecondCardPanel right"},
        {2, "swipe ThirdCardPanel right"},
        {1, "swipe ThirdGreyCardPanel right"},
        {1, "swipe LevelUpCardPanel right"},
        {1, "tap AdsRewardCloseBtn"},
    };
    static const int total = [] {
        int sum = 0;
        for (const auto& [weight, command] : kCommands) {
            sum += weight;
        }
        return sum;
    }();
    int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
    for (const auto& [weight, command] : kCommands) {
        if (pick < weight) {
            return command;
        }
        pick -= weight;
    }
    return "frames 1";
}

// The commands that acknowledge a marker, with the frames each runs (advance 0.4 at the driver's 60
// frames a second is 24 frames, exactly).
struct Acknowledging {
    const char* command;
    int frames;
};
constexpr Acknowledging kAcknowledging[] = {{"frames 1", 1}, {"frames 12", 12}, {"advance 0.4", 24}};

struct StormResult {
    int kills = 0;
    int killsAtStartUp = 0;  // before the restarted program had answered anything
    int acks = 0;
    int commits = 0;  // of the acks, the `store commit`s
    long long ackedFrames = 0;
    long long lostFrames = 0;
    int integrityChecks = 0;
    int playErrors = 0;
    int records = 0;
    std::vector<std::string> failures;
};

enum class Kind { probe, dump, play, marker, frames, commit };

// One storm: `kills` rounds on one store, each round a restart of the program on what the last one
// left, checked, then played flat out until the kill.
StormResult storm(const fs::path& dir, int kills, unsigned seed) {
    StormResult result;
    std::mt19937 random(seed);
    const std::string store = (dir / "store.sqlite").string();
    const std::string errors = (dir.parent_path() / (dir.filename().string() + "-stderr.txt")).string();
    int lastAcked = -1;     // the last acknowledged marker, -1 before the first
    int nextMarker = 0;
    std::map<int, long long> ackedAt;  // marker -> acknowledged frames so far, over every round
    long long framesBefore = 0;        // acknowledged frames of the earlier rounds
    auto fail = [&result](std::string what) {
        if (result.failures.size() < 10) {
            result.failures.push_back(std::move(what));
        }
    };

    for (int round = 0; round <= kills && result.failures.empty(); ++round) {
        const bool last = round == kills;  // a final restart that checks the last kill and quits
        GameProcess game({"--headless", "--store", store, "--seed", std::to_string(random())},
                         {errors, {}, {}});
        // Each command sent and not yet answered, with the marker of a commit.
        std::deque<std::pair<Kind, int>> waiting;
        auto send = [&](Kind kind, const std::string& line, int marker = -1) {
            waiting.emplace_back(kind, marker);
            game.send(line);
        };
        // The frames acknowledged in this round so far: the last commit's frame, then what the
        // acknowledging commands after it ran (play commands between them run frames too, which the
        // next acknowledgement covers but this count leaves out).
        std::map<int, int> framesOf;  // marker -> frames its acknowledging command runs
        send(Kind::probe, "store get storm.ack");
        send(Kind::dump, "dump");
        // Continue the saved run when there is one, else start a new one; now and then a new one anyway.
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
            send(Kind::play, "tap NewGameBtn");
        }
        send(Kind::play, "tap LoadBtn");
        send(Kind::play, "tap NewGameBtn");
        if (last) {
            send(Kind::play, "quit");
        }
        // One kill in eight counts from the start, so some land while the program opens (and
        // recovers) the store; the others wait for its first answers, then play for a while.
        const bool atStartUp = std::uniform_int_distribution<int>(0, 7)(random) == 0;
        // The others set their moment when the dump answers; until then, a generous bound.
        auto killAt = atStartUp ? Clock::now() + std::chrono::microseconds(
                                                     std::uniform_int_distribution<int>(0, 250'000)(random))
                                : Clock::now() + 60s;
        bool started = false;
        long long frames = 0;
        int answered = 0;

        auto handle = [&](const std::string& answer) {
            ++answered;
            const auto [kind, marker] = waiting.front();
            waiting.pop_front();
            switch (kind) {
                case Kind::probe: {
                    const json j = json::parse(answer, nullptr, false);
                    const int found = j.is_object() ? j.value("value", -1) : -1;
                    if (found < lastAcked) {
                        const long long lost = ackedAt[lastAcked] - (found >= 0 ? ackedAt[found] : 0);
                        result.lostFrames += lost;
                        fail("round " + std::to_string(round) + ": the store holds marker " + std::to_string(found) +
                             " after marker " + std::to_string(lastAcked) + " was acknowledged (" +
                             std::to_string(lost) + " frames lost)");
                    } else if (found > lastAcked + 1) {
                        fail("round " + std::to_string(round) + ": marker " + std::to_string(found) +
                             " was never sent (last acknowledged " + std::to_string(lastAcked) + ")");
                    }
                    if (found > lastAcked) {
                        // The marker whose answer the kill cut off made it: its frames count as kept.
                        ackedAt[found] = framesBefore;
                        lastAcked = found;
                    }
                    nextMarker = lastAcked + 1;
                    break;
                }
                case Kind::dump: {
                    const json j = json::parse(answer, nullptr, false);
                    if (j.is_discarded() || !j.contains("store")) {
                        fail("round " + std::to_string(round) + ": dump answered " + answer.substr(0, 200));
                        break;
                    }
                    if (const std::string broken = brokenInvariant(j["store"]); !broken.empty()) {
                        fail("round " + std::to_string(round) + ": " + broken);
                    }
                    if (j["store"].contains("recordData")) {
                        const json records = json::parse(j["store"]["recordData"]["value"].get<std::string>());
                        result.records = static_cast<int>(records["Items"].size());
                    }
                    started = true;
                    killAt = atStartUp ? killAt
                                       : Clock::now() + std::chrono::microseconds(
                                                            std::uniform_int_distribution<int>(0, 300'000)(random));
                    break;
                }
                case Kind::play:
                    if (answer.starts_with("error:")) {
                        ++result.playErrors;
                        if (answer.find("store:") != std::string::npos) {
                            fail("round " + std::to_string(round) + ": " + answer);
                        }
                    }
                    break;
                case Kind::marker:
                    if (answer != "ok") {
                        fail("store set answered " + answer);
                    }
                    break;
                case Kind::frames:
                    if (answer != "ok") {
                        fail("round " + std::to_string(round) + ": a marker's frames answered " + answer);
                        break;
                    }
                    frames += framesOf[marker];
                    lastAcked = marker;
                    ackedAt[marker] = framesBefore + frames;
                    ++result.acks;
                    break;
                case Kind::commit: {
                    const json j = json::parse(answer, nullptr, false);
                    if (!j.is_object() || !j.contains("frame")) {
                        fail("round " + std::to_string(round) + ": store commit answered " + answer);
                        break;
                    }
                    frames = std::max(frames, j["frame"].get<long long>());
                    lastAcked = marker;
                    ackedAt[marker] = framesBefore + frames;
                    ++result.acks;
                    ++result.commits;
                    break;
                }
            }
        };

        // Flat out: commands go in as fast as the program answers, an acknowledged save now and then.
        int sinceAck = 0;
        while (!game.outputEnded() && (last || Clock::now() < killAt)) {
            while (!last && started && waiting.size() < kInFlight) {
                if (sinceAck >= 2 && std::uniform_int_distribution<int>(0, 1)(random) == 0) {
                    // Every frame the program answers for is acknowledged, not only a `store commit`.
                    const int marker = nextMarker++;
                    send(Kind::marker, "store set storm.ack int " + std::to_string(marker));
                    const int pick = std::uniform_int_distribution<int>(0, 7)(random);
                    if (pick == 0) {
                        send(Kind::commit, "store commit", marker);
                    } else {
                        const Acknowledging& a = kAcknowledging[static_cast<std::size_t>(pick) % std::size(kAcknowledging)];
                        framesOf[marker] = a.frames;
                        send(Kind::frames, a.command, marker);
                    }
                    sinceAck = 0;
                } else {
                    send(Kind::play, playCommand(random));
                    ++sinceAck;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now());
            const auto wait = last ? 60'000ms : std::max(std::chrono::milliseconds(0), left);
            if (auto answer = game.answer(wait)) {
                handle(*answer);
            } else if (last) {
                break;
            }
        }
        if (last) {
            if (game.wait(60s) != 0) {
                fail("the final restart did not end cleanly: " + readBytes(errors));
            }
            break;
        }
        game.kill();
        // What the program wrote before it died is acknowledged as well.
        for (const std::string& answer : game.remainingAnswers(60s)) {
            handle(answer);
        }
        if (game.wait(60s) != 128 + SIGKILL) {
            fail("round " + std::to_string(round) + ": the program ended before its kill: " + readBytes(errors));
        }
        ++result.kills;
        result.killsAtStartUp += answered == 0 ? 1 : 0;
        framesBefore += frames;
        const std::string verdict = integrityOf(store);
        ++result.integrityChecks;
        if (verdict != "ok") {
            fail("round " + std::to_string(round) + ": integrity_check: " + verdict);
        }
    }
    result.ackedFrames = framesBefore;
    return result;
}

// A game killed once it has answered for its last frame keeps that frame, whether the kill comes
// right after the answer or once the game has gone idle (its checkpointer asleep, the log emptied):
// no frame waits in memory for a next one that never comes. Each round writes the probe flat out, one
// frame each, every answer read, so that the last frames land while a checkpoint runs.
// A kill while the store is being made can leave a hot rollback journal: a read-only open cannot
// roll it back ("attempt to write a readonly database"), the game's next start does. The storm's
// check must give SQLite's verdict on it and leave every byte for that start.
TEST(KillStorm, TheCheckReadsAStoreLeftWithAHotJournalAndChangesNothing) {
    deepdeck::test::TempDir dir("storm-hot-journal");
    const std::string store = (dir.path / "store.sqlite").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Pages spill to the file mid-transaction with a one-page cache; the process dies before
        // the commit, as a kill would leave it.
        sqlite3* db = nullptr;
        sqlite3_open(store.c_str(), &db);
        sqlite3_exec(db, "PRAGMA cache_size=1; CREATE TABLE t(v BLOB); BEGIN;", nullptr, nullptr, nullptr);
        for (int i = 0; i < 200; ++i) {
            sqlite3_exec(db, "INSERT INTO t VALUES (zeroblob(2000))", nullptr, nullptr, nullptr);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_GT(fs::file_size(store + "-journal"), 0U) << "the fixture left no hot journal";
    const auto before = readBytes(store);
    const auto journal = readBytes(store + "-journal");

    EXPECT_EQ(integrityOf(store), "ok");
    EXPECT_EQ(readBytes(store), before);
    EXPECT_EQ(readBytes(store + "-journal"), journal);
}

TEST(KillStorm, AGameKilledAfterItsLastAnswerKeepsTheLastAnsweredFrame) {
    constexpr int kWrites = 2000;
    constexpr int kRounds = 3;
    struct Case {
        const char* name;
        bool idle;
    };
    const Case cases[] = {{"killed right after the last answer", false}, {"killed once idle", true}};
    const fs::path root = fs::temp_directory_path() / ("deepdeck-idle-kill-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < kRounds; ++round) {
            const fs::path dir = root / (std::string(c.idle ? "idle-" : "now-") + std::to_string(round));
            fs::create_directories(dir);
            const std::string store = (dir / "store.sqlite").string();
            const std::string errors = (dir / "stderr.txt").string();
            int answered = -1;  // the last probe value whose frame was answered
            {
                GameProcess game({"--headless", "--store", store}, {errors, {}, {}});
                int sent = 0;
                std::size_t waiting = 0;
                while (answered < kWrites - 1) {
                    while (sent < kWrites && waiting < kInFlight) {
                        game.send("store set probe int " + std::to_string(sent));
                        game.send("frames 1");
                        ++sent;
                        waiting += 2;
                    }
                    const auto set = game.answer(60s);
                    const auto frame = game.answer(60s);
                    ASSERT_EQ(set.value_or("(none)"), "ok") << readBytes(errors);
                    ASSERT_EQ(frame.value_or("(none)"), "ok") << readBytes(errors);
                    waiting -= 2;
                    ++answered;
                }
                if (c.idle) {
                    // The checkpointer empties the log once it has copied everything and nothing came
                    // in: the game has nothing left to do.
                    const auto giveUp = Clock::now() + 30s;
                    std::error_code ec;
                    while (fs::file_size(store + "-wal", ec) != 0 && Clock::now() < giveUp) {
                        std::this_thread::sleep_for(5ms);
                    }
                    ASSERT_EQ(fs::file_size(store + "-wal", ec), 0u) << "the log was never emptied";
                }
                game.kill();
                ASSERT_EQ(game.wait(60s), 128 + SIGKILL);
            }
            GameProcess again({"--headless", "--store", store}, {errors, {}, {}});
            const auto probe = again.ask("store get probe", 60s);
            again.closeInput();
            EXPECT_EQ(probe.value_or("(none)"), R"({"type":"int","value":)" + std::to_string(answered) + "}")
                << "round " << round;
            EXPECT_EQ(again.wait(60s), 0) << readBytes(errors);
        }
        std::printf("[          ] %s: %d rounds of %d frames, each kept its last answered frame\n", c.name,
                    kRounds, kWrites);
    }
    if (!testing::Test::HasFailure()) {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
}

TEST(KillStorm, KilledAtAnyMomentOfFlatOutPlayTheStoreStaysSoundAndKeepsEveryAcknowledgedFrame) {
    const int kills = killsWanted();
    std::random_device device;
    const unsigned seed = device();
    SCOPED_TRACE("seed " + std::to_string(seed));
    const fs::path root = fs::temp_directory_path() / ("deepdeck-storm-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(seed));
    const auto start = Clock::now();
    std::vector<std::future<StormResult>> storms;
    for (int i = 0; i < kStorms; ++i) {
        const fs::path dir = root / std::to_string(i);
        fs::create_directories(dir);
        const int share = kills / kStorms + (i < kills % kStorms ? 1 : 0);
        storms.push_back(std::async(std::launch::async, storm, dir, share, seed + static_cast<unsigned>(i)));
    }
    StormResult total;
    for (auto& s : storms) {
        const StormResult r = s.get();
        total.kills += r.kills;
        total.killsAtStartUp += r.killsAtStartUp;
        total.acks += r.acks;
        total.commits += r.commits;
        total.ackedFrames += r.ackedFrames;
        total.lostFrames += r.lostFrames;
        total.integrityChecks += r.integrityChecks;
        total.playErrors += r.playErrors;
        total.records = std::max(total.records, r.records);
        for (const std::string& f : r.failures) {
            ADD_FAILURE() << f;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("[  storm   ] %d kills (%d before the first answer) on %d stores in %.1f s: %d integrity checks, "
                "%d acknowledged answers (%d of them store commit, the rest frames and advance) covering %lld "
                "frames, %lld acknowledged frames lost; up to %d records\n",
                total.kills, total.killsAtStartUp, kStorms, seconds, total.integrityChecks, total.acks,
                total.commits, total.ackedFrames, total.lostFrames, total.records);
    EXPECT_EQ(total.kills, kills);
    EXPECT_EQ(total.lostFrames, 0);
    EXPECT_GT(total.acks, 0) << "nothing was acknowledged: the storm checked nothing";
    RecordProperty("kills", total.kills);
    RecordProperty("lostFrames", static_cast<int>(total.lostFrames));
    if (!testing::Test::HasFailure()) {
        std::error_code ec;
        fs::remove_all(root, ec);
    } else {
        std::printf("[          ] kept %s\n", root.c_str());
    }
}

}  // namespace
