#pragma once

#include <memory>
#include <string>

namespace deepdeck::sqlite {

/// One game per store: an exclusive OS advisory lock (flock) on the store file itself, held until the
/// object is destroyed. The lock belongs to the file (its inode), not to its name, so a hard link, a
/// second path through a linked or bind-mounted folder, or any other name for the same file is refused
/// just like the same path twice. The OS drops it when the process ends, however it ends, so a game
/// killed with SIGKILL leaves no stale lock behind. SQLite's own locks are POSIX record locks, which
/// on Linux never meet a flock.
class StoreLock {
public:
    /// Takes the lock without waiting, creating the store file (empty) when there is none, so that
    /// there is a file to lock. Null and a one-line reason when another process holds it (naming it
    /// where the system says), when another store of this process has the file (two stores on one
    /// file would mix their saves just the same), or when the file cannot be opened. The folder must
    /// exist. storePath has its symbolic links followed already.
    static std::unique_ptr<StoreLock> acquire(const std::string& storePath, std::string& error);
    /// A claim that locks nothing and makes no file, for a program whose files no other process can
    /// reach (the web build's page): it only carries the path.
    static std::unique_ptr<StoreLock> unlocked(const std::string& storePath);

    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    /// The store file the lock guards (symbolic links already followed).
    const std::string& storePath() const { return storePath_; }
    /// True when acquire() made the (empty) store file: nothing was at the path before.
    bool madeFile() const { return madeFile_; }
    /// Locks the file now at the path after the one locked was moved aside, creating it when missing,
    /// and lets the old one go. False with the reason when another process got there first. Nothing
    /// to do for unlocked().
    bool relock(std::string& error);

private:
    StoreLock(std::string storePath, int fd, bool madeFile)
        : storePath_(std::move(storePath)), fd_(fd), madeFile_(madeFile) {}
    void release();

    std::string storePath_;
    int fd_;  // -1 for unlocked()
    bool madeFile_;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

}  // namespace deepdeck::sqlite
