// Replay files: any bytes either read as a replay or are refused with a reason, never a crash;
// the texts the recorder escapes read back to themselves, and a run of frame times to its deltas.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/replay/Replay.h"
#include "fuzz/FuzzCheck.h"

using deepdeck::Replay;
using deepdeck::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto replay = Replay::parse(text, why);
    if (!replay) {
        check(!why.empty(), "a refused replay comes with a reason");
    } else {
        check(!replay->sessions.empty(), "a replay has a session");
        check(replay->frameCount() <= 100'000'000, "a replay plays a bounded number of frames");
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
