#pragma once

#include <memory>
#include <string>

namespace deepdeck::platform {

/// One game per store: an exclusive OS advisory lock (flock) on `<store>.lock` beside the store, held
/// until the object is destroyed. The OS drops it when the process ends, however it ends, so a game
/// killed with SIGKILL leaves no stale lock behind. The lock file holds the holder's process id, so a
/// refusal can name the game that holds it; it is never moved or deleted.
class StoreLock {
public:
    /// Takes the lock without waiting. Null and a one-line reason when another process holds it (or
    /// another store of this process: two stores on one file would mix their saves just the same), or
    /// when the lock file cannot be made. The folder must exist.
    static std::unique_ptr<StoreLock> acquire(const std::string& storePath, std::string& error);
    /// A claim that locks nothing and makes no file, for a program whose files no other process can
    /// reach (the web build's page): it only carries the path.
    static std::unique_ptr<StoreLock> unlocked(const std::string& storePath);

    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    /// The store file the lock guards (symbolic links already followed).
    const std::string& storePath() const { return storePath_; }
    /// The lock file, `<storePath>.lock` (none is made by unlocked()).
    std::string lockPath() const { return storePath_ + ".lock"; }

private:
    StoreLock(std::string storePath, int fd) : storePath_(std::move(storePath)), fd_(fd) {}

    std::string storePath_;
    int fd_;  // -1 for unlocked()
};

}  // namespace deepdeck::platform
