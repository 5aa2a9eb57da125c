#include "backends/sqlite/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace deepdeck::platform {

std::unique_ptr<StoreLock> StoreLock::acquire(const std::string& storePath, std::string& error) {
    const std::string lockPath = storePath + ".lock";
    // O_NONBLOCK: whatever sits at the path, opening it must not wait (a FIFO would, for a writer).
    // O_NOFOLLOW: a link there is not our lock file.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = "cannot create the lock file " + lockPath + " (" + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "the lock file " + lockPath + " is not a regular file; remove it";
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        std::string holder;
        if (err == EWOULDBLOCK) {
            char pid[32] = {};
            const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
            std::string text(pid, n > 0 ? static_cast<std::size_t>(n) : 0);
            while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
                text.pop_back();
            }
            if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
                holder = " (process " + text + ")";
            }
        }
        ::close(fd);
        error = err == EWOULDBLOCK
                    ? "another Deepdeck" + holder +
                          " is already playing on it; close that game first, or choose another store file"
                    : "cannot lock " + lockPath + " (" + std::strerror(err) + ")";
        return nullptr;
    }
    // Only for the message of a refused second game; a stale number left by a killed game is harmless,
    // since the lock itself went with that game.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return std::unique_ptr<StoreLock>(new StoreLock(storePath, fd));
}

std::unique_ptr<StoreLock> StoreLock::unlocked(const std::string& storePath) {
    return std::unique_ptr<StoreLock>(new StoreLock(storePath, -1));
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace deepdeck::platform
