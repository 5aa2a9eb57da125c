// The recorder's books in the store, on a memory store and a virtual clock: which chunks a session
// continues or drops, what a new run leaves, and where a filed record's replay goes.

#include "app/replay/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "app/replay/Replay.h"
#include "backends/headless/MemoryPreferenceStore.h"
#include "platform/Log.h"

namespace deepdeck {
namespace {

constexpr std::string_view kChunkPrefix = "replay.live.";

// The indices N of the "replay.live.N" chunks in the store.
std::vector<int> chunkIndices(const platform::PreferenceStore& store) {
    std::vector<int> out;
    for (const auto& entry : store.entries()) {
        if (!entry.key.starts_with(kChunkPrefix)) {
            continue;
        }
        const std::string_view rest = std::string_view(entry.key).substr(kChunkPrefix.size());
        int index = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), index);
        if (error == std::errc() && end == rest.data() + rest.size()) {
            out.push_back(index);
        }
    }
    return out;
}

// A session of `frames` frames on a 60 fps virtual clock, a tap in each, starting at frame `from`.
void playSession(ReplayRecorder& recorder, std::uint64_t from, int frames, const char* node = "BackCard") {
    recorder.beginSession({.seed = 3, .language = "en", .virtualFps = 60, .frame = from,
                           .time = static_cast<platform::Micros>(from) * 1'000'000 / 60, .rolls = {}});
    for (int i = 0; i < frames; ++i) {
        const auto frame = from + static_cast<std::uint64_t>(i) + 1;
        recorder.frameBegun(static_cast<platform::Micros>(frame) * 1'000'000 / 60);
        recorder.tap(node, {static_cast<float>(i % 300), 640});
        recorder.frameEnded();
    }
}

std::size_t sessionsIn(const std::string& text, std::string* fingerprint = nullptr) {
    std::string error;
    const std::optional<Replay> replay = Replay::parse(text, error);
    EXPECT_TRUE(replay) << error;
    if (!replay) {
        return 0;
    }
    if (fingerprint) {
        *fingerprint = replay->fingerprint;
    }
    return replay->sessions.size();
}

struct RecorderTest : ::testing::Test {
    headless::MemoryPreferenceStore store;
    platform::Log log{false};

    void expectChunksWithinTheBooks() {
        const int first = store.getInt("replay.live.first", -1);
        const int last = store.getInt("replay.live.last", -1);
        for (int index : chunkIndices(store)) {
            EXPECT_GE(index, first) << "a chunk left below replay.live.first";
            EXPECT_LE(index, last) << "a chunk left above replay.live.last";
        }
    }
};

// A recording another build left in the store (its header names other rules) is not continued:
// the log says so and the recording starts with this session.
TEST_F(RecorderTest, ALiveRecordingOfAnotherVersionIsDroppedWithALogLine) {
    {
        ReplayRecorder old(store, log, "0123456789abcdef");
        playSession(old, 0, 300);
        old.endSession();
    }
    ASSERT_GT(chunkIndices(store).size(), 1u) << "the fixture should span chunks";
    ReplayRecorder recorder(store, log, "fedcba9876543210");
    playSession(recorder, 300, 5);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("made by another version"), std::string::npos) << lines[0];
    std::string fingerprint;
    EXPECT_EQ(sessionsIn(recorder.liveText(), &fingerprint), 1u);
    EXPECT_EQ(fingerprint, "fedcba9876543210");
    expectChunksWithinTheBooks();

    // The same version continues, and says nothing.
    recorder.endSession();
    ReplayRecorder same(store, log, "fedcba9876543210");
    playSession(same, 305, 5);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(sessionsIn(same.liveText()), 2u);
}

// A new run drops the sessions before the one it starts in, every chunk of them.
TEST_F(RecorderTest, ANewRunLeavesNoChunkBelowTheFirst) {
    ReplayRecorder recorder(store, log, "0123456789abcdef");
    playSession(recorder, 0, 400);
    playSession(recorder, 400, 400);
    ASSERT_GT(chunkIndices(store).size(), 4u);
    recorder.runStarted();
    const int first = store.getInt("replay.live.first", -1);
    EXPECT_GT(first, 0);
    expectChunksWithinTheBooks();
    EXPECT_EQ(sessionsIn(recorder.liveText()), 1u);
}

// Two records of the same kills filed in the same second (a fixed clock) are two records, and each
// keeps the replay of its own run.
TEST_F(RecorderTest, TwoEqualRecordsKeepAReplayEach) {
    const Record record{.killCount = 4, .recordDate = "2026/12/23 06:17:19"};
    ReplayRecorder recorder(store, log, "0123456789abcdef");
    playSession(recorder, 0, 10, "FirstRun");
    recorder.recordFiled(record, 1, {record});
    recorder.runStarted();
    playSession(recorder, 10, 10, "SecondRun");
    recorder.recordFiled(record, 1, {record, record});

    const std::vector<Record> list{record, record};
    const std::optional<std::string> first = ReplayRecorder::keptReplay(store, list, 0);
    const std::optional<std::string> second = ReplayRecorder::keptReplay(store, list, 1);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first->find("FirstRun"), std::string::npos);
    EXPECT_EQ(first->find("SecondRun"), std::string::npos) << "the first record's replay was overwritten";
    EXPECT_NE(second->find("SecondRun"), std::string::npos);
}

}  // namespace
}  // namespace deepdeck
