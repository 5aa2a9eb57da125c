#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/AssetFolder.h"

namespace deepdeck::test {

/// The asset folder the build makes beside the program: tests read the very files the game ships.
inline platform::AssetFolder assets() { return platform::AssetFolder(DEEPDECK_TEST_ASSETS_DIR); }
inline std::string assetFile(std::string_view name) { return assets().file(name); }
inline std::string sceneFile() { return assetFile(platform::assetfile::scene); }

/// Whether the tests run under CI (the variable CI is set): a test whose asset is missing fails
/// there instead of skipping, so a broken asset build cannot pass as a green run.
inline bool underCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

}  // namespace deepdeck::test

/// Ends the test because an asset the build makes is missing: a failure under CI, a skip elsewhere.
/// A macro because both FAIL() and GTEST_SKIP() return from the test body that uses them; the
/// message is streamed, so `file << " is missing"` works.
#define DEEPDECK_MISSING_BUILT_ASSET(message)                  \
    do {                                                       \
        if (::deepdeck::test::underCi()) {                     \
            FAIL() << message;                                 \
        }                                                      \
        GTEST_SKIP() << message;                               \
    } while (false)
