#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "backends/headless/HeadlessSound.h"
#include "backends/headless/MemoryPreferenceStore.h"
#include "backends/headless/ScriptedAdService.h"
#include "platform/Device.h"
#include "platform/FrameClock.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/RandomSource.h"
#include "platform/Routine.h"
#include "platform/Services.h"
#include "platform/SpriteLibrary.h"
#include "support/TestAssets.h"

namespace deepdeck::test {

/// A full set of headless services for one test: an in-memory store, a 60 fps virtual clock, a
/// seeded random source behind a script, the real sprite manifest, recording sound, scripted ads,
/// a fixed date (2026/12/23 06:17:19) and a quiet log. Build scenes on `services`; they must not
/// outlive this object. A second scene on the same object sees the same store, as after a restart.
class TestServices {
public:
    explicit TestServices(platform::Language language = platform::Language::english, std::uint64_t seed = 1);
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    /// The same services with another device language (for a restart in another language).
    platform::Services servicesIn(platform::Language language) const;

    /// Log lines so far that contain the text.
    std::vector<std::string> logLinesWith(const std::string& text) const;

    headless::MemoryPreferenceStore store;
    platform::VirtualFrameClock clock;
    platform::Log log{false};
    platform::RoutineScheduler routines{clock, log};
    platform::SeededRandom seeded;
    /// Push values here to script the next draws; the seeded source answers the rest.
    platform::ScriptedRandom random{seeded};
    platform::SpriteLibrary sprites{log};
    headless::HeadlessEffectSource effects;
    headless::HeadlessMusicSource music;
    platform::MainThreadQueue mainThread{log};
    headless::ScriptedAdService ads{mainThread};
    platform::FixedDateTime dateTime;
    /// Empty unless the shipped sprites.json could not be loaded (the fixture then fails the test).
    std::string manifestError;
    platform::Services services;
};

/// Log lines as one text, a line each, for a failure message or a substring match.
inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

}  // namespace deepdeck::test
