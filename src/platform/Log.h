#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BoundedHistory.h"

namespace deepdeck::platform {

/// The diagnostic log. Lines go to standard error, to an optional log file and into a buffer that the
/// headless dump drains. Never to standard output, which belongs to the headless driver's answers.
/// Safe to call from any thread.
///
/// The file is rotated: once it reaches `FileLimits::maxBytes` it becomes `<path>.1` (the older ones
/// move up to `<path>.<keep>`, the oldest is deleted) and a new file is started, so the log never
/// takes more than about (keep + 1) × maxBytes on disk however long the game runs.
class Log {
public:
    /// `trace` is for lines about single commands of a scripted session: standard error and the
    /// dump get them, the file only when asked (setTraceToFile), because a flat-out session makes
    /// millions of them.
    ///
    /// `debug` is for what only someone looking into a fault wants (the ad service's events, the
    /// sound library's own complaints): the file and the dump, never standard error, which is kept
    /// for what a player should read.
    enum class Level { trace, debug, info, warning, error };

    struct FileLimits {
        std::size_t maxBytes = 1024 * 1024;
        int keep = 3;  ///< rotated files kept beside the current one
    };

    /// echoToStderr: off in tests that expect log lines and do not want them on the console.
    explicit Log(bool echoToStderr = true);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    /// Appends every later line to the file at path, rotating it within the limits; returns false
    /// (and logs why) if it cannot open it.
    bool openFile(const std::string& path) { return openFile(path, FileLimits{}); }
    bool openFile(const std::string& path, FileLimits limits);
    /// Whether trace lines also go to the file (off by default).
    void setTraceToFile(bool on);

    void trace(std::string_view message) { write(Level::trace, message); }
    void debug(std::string_view message) { write(Level::debug, message); }
    void info(std::string_view message) { write(Level::info, message); }
    void warning(std::string_view message) { write(Level::warning, message); }
    void error(std::string_view message) { write(Level::error, message); }
    void write(Level level, std::string_view message);
    /// A line about the program's run rather than the game (the seed it plays on): standard error
    /// and the file, but not the recent lines, which the headless dump reports as what the game did.
    void runInfo(std::string_view message);

    /// Writes the line only the first time this key is seen, so a fault that repeats every frame
    /// (a missing sprite, a malformed stored string) is reported once. The keys are bounded too: after
    /// some thousands of distinct ones they are forgotten and a repeat is reported once more.
    void once(std::string_view key, Level level, std::string_view message);

    /// The lines written since the previous call, oldest first, without the level prefix.
    std::vector<std::string> takeRecent();
    /// The lines kept (the newest ten thousand), oldest first (tests).
    std::vector<std::string> lines() const;

private:
    void rotateLocked();
    void writeLocked(Level level, std::string_view message);

    mutable std::mutex mutex_;
    bool echo_;
    bool traceToFile_ = false;
    std::FILE* file_ = nullptr;
    std::string path_;
    FileLimits limits_;
    std::size_t fileBytes_ = 0;
    BoundedHistory history_{10000};
    std::set<std::string, std::less<>> onceKeys_;
};

}  // namespace deepdeck::platform
