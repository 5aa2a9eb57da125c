#include "backends/sqlite/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

namespace deepdeck::sqlite {

namespace {

using FileId = std::pair<unsigned long long, unsigned long long>;  // device, inode

// The files this process has locked. A second store of the same process must be refused before it
// opens the file at all: closing any descriptor of a file drops every POSIX lock the process holds
// on it, SQLite's included, and a refused claim closes the descriptor it opened.
std::mutex& lockedMutex() {
    static std::mutex m;
    return m;
}
std::set<FileId>& lockedFiles() {
    static std::set<FileId> files;
    return files;
}

FileId idOf(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// The process holding a flock on the file, from /proc/locks ("1: FLOCK  ADVISORY  WRITE 1234
// 08:01:5678 0 EOF", the device as hexadecimal major:minor); empty where the system does not say.
std::string holderOf(const struct stat& st) {
    std::ifstream in("/proc/locks");
    std::string line;
    std::ostringstream id;
    id << std::hex << std::setfill('0');
    id.width(2);
    id << major(st.st_dev) << ':';
    id.width(2);
    id << minor(st.st_dev) << ':' << std::dec << st.st_ino;
    const std::string wanted = id.str();
    // The table has a line a lock: bounded, so that a machine with a great many locks costs little.
    for (int lines = 0; lines < 100'000 && std::getline(in, line); ++lines) {
        std::istringstream words(line);
        std::string number, kind, advisory, mode, pid, file;
        if (!(words >> number >> kind) || kind == "->" || kind != "FLOCK" || !(words >> advisory >> mode >> pid >> file)) {
            continue;
        }
        if (file == wanted && !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos) {
            return pid;
        }
    }
    return {};
}

struct Opened {
    int fd = -1;
    bool made = false;
};

// Opens the store file for its lock, creating it when missing. O_NONBLOCK: should something other
// than a regular file have appeared at the path since it was checked, opening must not wait (a FIFO
// would); O_NOFOLLOW: nor follow a link that appeared there.
Opened openForLock(const std::string& path, std::string& error) {
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    Opened opened;
    opened.fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
    opened.made = opened.fd >= 0;
    if (opened.fd < 0 && errno == EEXIST) {
        opened.fd = ::open(path.c_str(), kFlags);
    }
    if (opened.fd < 0) {
        error = std::string("cannot open it to lock it (") + std::strerror(errno) + ")";
    }
    return opened;
}

}  // namespace

std::unique_ptr<StoreLock> StoreLock::acquire(const std::string& storePath, std::string& error) {
    std::lock_guard guard(lockedMutex());
    struct stat st {};
    if (::stat(storePath.c_str(), &st) == 0 && lockedFiles().count(idOf(st)) > 0) {
        error = "this program already has it open as a store; two stores on one file would mix their saves";
        return nullptr;
    }
    const Opened opened = openForLock(storePath, error);
    if (opened.fd < 0) {
        return nullptr;
    }
    if (::fstat(opened.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(opened.fd);
        error = "it is not a regular file; remove it or choose another file";
        return nullptr;
    }
    if (::flock(opened.fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(opened.fd);
        if (err != EWOULDBLOCK) {
            error = std::string("cannot lock it (") + std::strerror(err) + ")";
            return nullptr;
        }
        const std::string holder = holderOf(st);
        error = "another Deepdeck" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                " is already playing on it; close that game first, or choose another store file";
        return nullptr;
    }
    lockedFiles().insert(idOf(st));
    std::unique_ptr<StoreLock> lock(new StoreLock(storePath, opened.fd, opened.made));
    lock->device_ = idOf(st).first;
    lock->inode_ = idOf(st).second;
    return lock;
}

std::unique_ptr<StoreLock> StoreLock::unlocked(const std::string& storePath) {
    return std::unique_ptr<StoreLock>(new StoreLock(storePath, -1, false));
}

bool StoreLock::relock(std::string& error) {
    if (fd_ < 0) {
        return true;
    }
    std::lock_guard guard(lockedMutex());
    const Opened opened = openForLock(storePath_, error);
    if (opened.fd < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(opened.fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(opened.fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(opened.fd);
        error = "another program took the new store file before this one could lock it";
        return false;
    }
    // The old file has been moved aside and closed by SQLite: its lock can go.
    lockedFiles().erase({device_, inode_});
    ::close(fd_);
    fd_ = opened.fd;
    device_ = idOf(st).first;
    inode_ = idOf(st).second;
    lockedFiles().insert({device_, inode_});
    return true;
}

void StoreLock::release() {
    if (fd_ >= 0) {
        std::lock_guard guard(lockedMutex());
        lockedFiles().erase({device_, inode_});
        ::close(fd_);
        fd_ = -1;
    }
}

StoreLock::~StoreLock() { release(); }

}  // namespace deepdeck::sqlite
