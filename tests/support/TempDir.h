#pragma once

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace deepdeck::test {

/// A scratch folder of the test's own under the system's temporary folder, made at once and removed
/// with all it holds at the end. what names whose it is ("deepdeck-replay-..."); the process id and a
/// random number keep two tests, or two runs of the suite, apart.
struct TempDir {
    explicit TempDir(std::string_view what = "test") {
        std::random_device seed;
        path = std::filesystem::temp_directory_path() /
               ("deepdeck-" + std::string(what) + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(seed()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path;
};

}  // namespace deepdeck::test
