#include "platform/Log.h"

#include <cerrno>
#include <cstring>

namespace deepdeck::platform {

namespace {

const char* prefix(Log::Level level) {
    switch (level) {
        case Log::Level::trace:
        case Log::Level::info:
            return "";
        case Log::Level::debug:
            return "debug: ";
        case Log::Level::warning:
            return "warning: ";
        case Log::Level::error:
            return "error: ";
    }
    return "";
}

constexpr std::size_t kMaxOnceKeys = 10000;

std::string rotated(const std::string& path, int n) { return path + "." + std::to_string(n); }

}  // namespace

Log::Log(bool echoToStderr) : echo_(echoToStderr) {}

Log::~Log() {
    if (file_) {
        std::fclose(file_);
    }
}

bool Log::openFile(const std::string& path, FileLimits limits) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        warning("cannot open the log file " + path + ": " + std::strerror(errno) +
                "; logging to standard error only");
        return false;
    }
    std::lock_guard lock(mutex_);
    if (file_) {
        std::fclose(file_);
    }
    file_ = f;
    path_ = path;
    limits_ = limits;
    std::fseek(file_, 0, SEEK_END);
    const long size = std::ftell(file_);
    fileBytes_ = size > 0 ? static_cast<std::size_t>(size) : 0;
    if (fileBytes_ >= limits_.maxBytes) {
        rotateLocked();
    }
    return true;
}

void Log::setTraceToFile(bool on) {
    std::lock_guard lock(mutex_);
    traceToFile_ = on;
}

void Log::rotateLocked() {
    std::fclose(file_);
    file_ = nullptr;
    std::string failure;
    if (limits_.keep > 0) {
        // Missing older files are normal (a young log); only the move of the current file matters.
        std::remove(rotated(path_, limits_.keep).c_str());
        for (int n = limits_.keep - 1; n >= 1; --n) {
            std::rename(rotated(path_, n).c_str(), rotated(path_, n + 1).c_str());
        }
        if (std::rename(path_.c_str(), rotated(path_, 1).c_str()) != 0) {
            failure = std::strerror(errno);
        }
    }
    // "w": when the move failed the file starts afresh anyway, so the log stays within its bound.
    file_ = std::fopen(path_.c_str(), "w");
    fileBytes_ = 0;
    if (!file_) {
        if (echo_) {
            std::fprintf(stderr, "warning: cannot reopen the log file %s: %s; logging to standard error only\n",
                         path_.c_str(), std::strerror(errno));
        }
        return;
    }
    if (!failure.empty()) {
        const int n = std::fprintf(file_, "warning: log: could not move %s aside (%s); earlier lines were dropped\n",
                                   path_.c_str(), failure.c_str());
        fileBytes_ += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

void Log::write(Level level, std::string_view message) {
    std::lock_guard lock(mutex_);
    writeLocked(level, message);
    history_.add(message);
}

void Log::runInfo(std::string_view message) {
    std::lock_guard lock(mutex_);
    writeLocked(Level::info, message);
}

void Log::writeLocked(Level level, std::string_view message) {
    const int size = static_cast<int>(message.size());
    if (echo_ && level != Level::debug) {
        std::fprintf(stderr, "%s%.*s\n", prefix(level), size, message.data());
    }
    if (file_ && (level != Level::trace || traceToFile_)) {
        const int n = std::fprintf(file_, "%s%.*s\n", prefix(level), size, message.data());
        std::fflush(file_);
        fileBytes_ += n > 0 ? static_cast<std::size_t>(n) : 0;
        if (fileBytes_ >= limits_.maxBytes) {
            rotateLocked();
        }
    }
}

void Log::once(std::string_view key, Level level, std::string_view message) {
    {
        std::lock_guard lock(mutex_);
        if (onceKeys_.size() >= kMaxOnceKeys) {
            onceKeys_.clear();
        }
        if (!onceKeys_.emplace(key).second) {
            return;
        }
    }
    write(level, message);
}

std::vector<std::string> Log::takeRecent() {
    std::lock_guard lock(mutex_);
    return history_.takeRecent();
}

std::vector<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
    return history_.kept();
}

}  // namespace deepdeck::platform
