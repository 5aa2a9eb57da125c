#include "platform/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileContents.h"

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

// The log file, for appending (or started afresh): never through a link (O_NOFOLLOW), never waiting
// on what sits there (O_NONBLOCK: a FIFO would hold the start, and the store's lock with it), and a
// regular file only. nullptr with why.
std::FILE* openLogFile(const std::string& path, bool fresh, std::string& why) {
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (fresh ? O_TRUNC : 0),
                          0644);
    if (fd < 0) {
        const int err = errno;
        struct stat there {};
        if (::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
            why = "it is " + std::string(fileKindName(there.st_mode)) + ", not a regular file" +
                  (S_ISLNK(there.st_mode) ? ", and the log follows no link" : "");
        } else {
            why = std::strerror(err);
        }
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is " + std::string(fileKindName(st.st_mode)) + ", not a regular file";
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);  // writes to a regular file may block as usual
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

}  // namespace

Log::Log(bool echoToStderr) : echo_(echoToStderr) {}

Log::~Log() {
    if (file_) {
        std::fclose(file_);
    }
}

bool Log::openFile(const std::string& path, FileLimits limits) {
    std::string why;
    std::FILE* f = openLogFile(path, false, why);
    if (!f) {
        warning("log: cannot open the log file " + path + " (" + why +
                "); logging to standard error only: remove or rename what is there");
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
    // Afresh: when the move failed the file starts empty anyway, so the log stays within its bound.
    std::string why;
    file_ = openLogFile(path_, true, why);
    fileBytes_ = 0;
    if (!file_) {
        if (echo_) {
            std::fprintf(stderr, "warning: cannot reopen the log file %s: %s; logging to standard error only\n",
                         path_.c_str(), why.c_str());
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
        // The lock ends with this block because write() takes it again.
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
