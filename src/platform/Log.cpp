#include "platform/Log.h"

#include <cerrno>
#include <cstring>

namespace deepdeck::platform {

namespace {

const char* prefix(Log::Level level) {
    switch (level) {
        case Log::Level::info:
            return "";
        case Log::Level::warning:
            return "warning: ";
        case Log::Level::error:
            return "error: ";
    }
    return "";
}

// The full history is kept for tests and the dump; a soak run must not grow it without bound.
constexpr std::size_t kMaxKeptLines = 10000;

}  // namespace

Log::Log(bool echoToStderr) : echo_(echoToStderr) {}

Log::~Log() {
    if (file_) {
        std::fclose(file_);
    }
}

bool Log::openFile(const std::string& path) {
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
    return true;
}

void Log::write(Level level, std::string_view message) {
    std::lock_guard lock(mutex_);
    if (echo_) {
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(message.size()), message.data());
    }
    if (file_) {
        std::fprintf(file_, "%s%.*s\n", prefix(level), static_cast<int>(message.size()), message.data());
        std::fflush(file_);
    }
    if (all_.size() >= kMaxKeptLines) {
        std::size_t drop = all_.size() / 2;
        all_.erase(all_.begin(), all_.begin() + static_cast<std::ptrdiff_t>(drop));
        recentStart_ = recentStart_ > drop ? recentStart_ - drop : 0;
    }
    all_.emplace_back(message);
}

void Log::once(std::string_view key, Level level, std::string_view message) {
    {
        std::lock_guard lock(mutex_);
        if (!onceKeys_.emplace(key).second) {
            return;
        }
    }
    write(level, message);
}

std::vector<std::string> Log::takeRecent() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out(all_.begin() + static_cast<std::ptrdiff_t>(recentStart_), all_.end());
    recentStart_ = all_.size();
    return out;
}

std::vector<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
    return all_;
}

}  // namespace deepdeck::platform
