/*
 * Wires the headless services into one bundle for a test, pins the date, and gives access to the
 * bundle in another language and to matching log lines.
 */
#include "support/TestServices.h"

#include <gtest/gtest.h>

namespace deepdeck::test {

namespace {

std::tm fixedTime() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    // Months count from 0 in std::tm, so 11 is December.
    t.tm_mon = 11;
    t.tm_mday = 23;
    t.tm_hour = 6;
    t.tm_min = 17;
    t.tm_sec = 19;
    return t;
}

}  // namespace

TestServices::TestServices(platform::Language language, std::uint64_t seed)
    : seeded(seed), dateTime(fixedTime()), services{store, clock, routines, random, sprites, effects,
                                                    music, ads,   dateTime, log,    language} {
    // ADD_FAILURE marks the test failed without leaving the constructor, so the object is still
    // completed.
    if (!sprites.loadManifest(assetFile(platform::assetfile::sprites), manifestError)) {
        ADD_FAILURE() << "test services: " << manifestError;
    }
}

// Only the language differs; the member services keeps its own.
platform::Services TestServices::servicesIn(platform::Language language) const {
    platform::Services copy = services;
    copy.language = language;
    return copy;
}

std::vector<std::string> TestServices::logLinesWith(const std::string& text) const {
    std::vector<std::string> out;
    for (const std::string& line : log.lines()) {
        if (line.find(text) != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

}  // namespace deepdeck::test
