// Replay files: any bytes either read as a replay or are refused with a reason, never a crash, and
// within the bounds of a recording; the texts the recorder escapes read back to themselves, and a
// run of frame times to its deltas. Each input is also read sealed with its end line, so that the
// items behind the checksum are fuzzed too.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/replay/Replay.h"
#include "fuzz/FuzzCheck.h"

using deepdeck::Replay;
using deepdeck::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& input : {text, deepdeck::sealReplay(text)}) {
        std::string why;
        const auto replay = Replay::parse(input, why);
        if (!replay) {
            check(!why.empty(), "a refused replay comes with a reason");
            continue;
        }
        check(!replay->sessions.empty(), "a replay has a session");
        check(replay->sessions.size() <= Replay::kMaxSessions, "a replay has a bounded number of sessions");
        check(replay->frameCount() <= Replay::kMaxFrames, "a replay plays a bounded number of frames");
        std::uint64_t skipped = 0;
        for (std::size_t i = 0; i < replay->sessions.size(); ++i) {
            const auto& s = replay->sessions[i];
            check(s.storeBegin <= s.itemsBegin && s.itemsBegin <= s.itemsEnd && s.itemsEnd <= replay->items.size(),
                  "a session's items lie inside the replay");
            skipped += deepdeck::skippedDraws(i == 0 ? nullptr : &replay->sessions[i - 1], s);
        }
        check(skipped <= Replay::kMaxSkippedDraws, "a replay skips a bounded number of draws");
        for (const auto& item : replay->items) {
            check(item.first <= replay->fields.size(), "an item's fields lie inside the replay");
        }
    }
    const std::string escaped = deepdeck::escapeReplayText(text);
    check(escaped.find_first_of(" \n") == std::string::npos, "an escaped text holds no separator");
    check(deepdeck::unescapeReplayText(escaped) == text, "an escaped text reads back to itself");
    if (const auto deltas = deepdeck::frameDeltas(text)) {
        std::string run;
        std::int64_t previous = 0;
        for (std::int64_t d : *deltas) {
            deepdeck::appendFrameDelta(run, previous, d);
            previous = d;
        }
        check(deepdeck::frameDeltas(run) == deltas, "frame times written read back the same");
    }
    return 0;
}
