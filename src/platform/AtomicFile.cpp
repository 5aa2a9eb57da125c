#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/FileContents.h"

namespace deepdeck::platform {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{64} << 10;

bool writeAll(int fd, const char* data, std::size_t size, int& err) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

AtomicFile::Buffer::Buffer(int fd) : fd_(fd), bytes_(kBufferBytes) {
    setp(bytes_.data(), bytes_.data() + bytes_.size());
}

bool AtomicFile::Buffer::drain() {
    if (error_ == 0 && pptr() > pbase()) {
        writeAll(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()), error_);
    }
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return error_ == 0;
}

AtomicFile::Buffer::int_type AtomicFile::Buffer::overflow(int_type c) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize AtomicFile::Buffer::xsputn(const char* s, std::streamsize n) {
    const auto size = static_cast<std::size_t>(n);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), s, size);
        pbump(static_cast<int>(n));
        return n;
    }
    // Larger than the room left: what is buffered goes first, then these bytes straight through.
    if (!drain() || !writeAll(fd_, s, size, error_)) {
        return 0;
    }
    return n;
}

int AtomicFile::Buffer::sync() {
    return drain() ? 0 : -1;
}

std::unique_ptr<AtomicFile> AtomicFile::open(const std::string& path, std::string& why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why =
            "it is " + std::string(fileKindName(st.st_mode)) + ", not a regular file; it was left as it was";
        return nullptr;
    }
    static std::atomic<unsigned> counter{0};
    std::string temporary =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot create " + temporary + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<AtomicFile>(new AtomicFile(path, std::move(temporary), fd));
}

AtomicFile::AtomicFile(std::string path, std::string temporary, int fd)
    : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd), buffer_(fd), stream_(&buffer_) {}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!done_) {
        ::unlink(temporary_.c_str());
    }
}

bool AtomicFile::commit(std::string& why) {
    int err = 0;
    bool ok = !done_ && buffer_.drain();
    if (!ok) {
        err = done_ ? EINVAL : buffer_.error();
    }
    if (ok && ::fsync(fd_) != 0) {
        ok = false;
        err = errno;
    }
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        if (!done_) {
            ::unlink(temporary_.c_str());
        }
        done_ = true;
        why = std::strerror(err);
        return false;
    }
    done_ = true;
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace deepdeck::platform
