#include "platform/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/AtomicFile.h"

namespace deepdeck::platform {

namespace {

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

std::string errnoText(int err) { return std::strerror(err); }

}  // namespace

std::string_view fileKindName(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG: return "a regular file";
        case S_IFDIR: return "a directory";
        case S_IFLNK: return "a symbolic link";
        case S_IFIFO: return "a FIFO";
        case S_IFSOCK: return "a socket";
        case S_IFCHR:
        case S_IFBLK: return "a device";
        default: return "not a regular file";
    }
}

std::optional<std::string> readFile(const std::string& path, std::string& why, std::size_t maxBytes) {
    // O_NONBLOCK: whatever sits at the path, opening it must not wait (a FIFO would, for a writer).
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        why = errnoText(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        why = errnoText(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "it is " + std::string(fileKindName(st.st_mode)) + ", not a regular file";
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes) {
        why = "it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
              " allowed here";
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    // Read to the end, one byte past the limit at most: a file that grew since fstat is refused too.
    for (;;) {
        if (got == text.size()) {
            if (text.size() > maxBytes) {
                why = "it grew past the " + std::to_string(maxBytes) + " bytes allowed here while it was read";
                return std::nullopt;
            }
            text.resize(std::min(maxBytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
        }
        const ssize_t n = ::read(file.fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = errnoText(errno);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& why) {
    const auto file = AtomicFile::open(path, why);
    if (!file) {
        return false;
    }
    file->stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file->commit(why);
}

}  // namespace deepdeck::platform
