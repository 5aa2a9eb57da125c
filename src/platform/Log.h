#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace deepdeck::platform {

/// The diagnostic log. Lines go to standard error, to an optional log file and into a buffer that the
/// headless dump drains. Never to standard output, which belongs to the headless driver's answers.
/// Safe to call from any thread.
class Log {
public:
    enum class Level { info, warning, error };

    /// echoToStderr: off in tests that expect log lines and do not want them on the console.
    explicit Log(bool echoToStderr = true);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    /// Appends every later line to the file at path; returns false (and logs why) if it cannot open it.
    bool openFile(const std::string& path);

    void info(std::string_view message) { write(Level::info, message); }
    void warning(std::string_view message) { write(Level::warning, message); }
    void error(std::string_view message) { write(Level::error, message); }
    void write(Level level, std::string_view message);

    /// Writes the line only the first time this key is seen, so a fault that repeats every frame
    /// (a missing sprite, a malformed stored string) is reported once.
    void once(std::string_view key, Level level, std::string_view message);

    /// The lines written since the previous call, oldest first, without the level prefix.
    std::vector<std::string> takeRecent();
    /// Every line written so far, oldest first (tests).
    std::vector<std::string> lines() const;

private:
    mutable std::mutex mutex_;
    bool echo_;
    std::FILE* file_ = nullptr;
    std::vector<std::string> all_;
    std::size_t recentStart_ = 0;
    std::set<std::string, std::less<>> onceKeys_;
};

}  // namespace deepdeck::platform
