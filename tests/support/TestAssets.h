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
