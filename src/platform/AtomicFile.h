#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace deepdeck::platform {

/// A file written as a stream and put in place whole or not at all: the streaming form of
/// writeFileAtomically(), for output too large to build in memory first. open() refuses a path that
/// holds anything but a regular file (a link, a directory, a FIFO), which stays as it was, and
/// creates a temporary beside it with O_CREAT|O_EXCL|O_NOFOLLOW; the stream writes there; commit()
/// syncs it and renames it over the path. Destroyed without a commit, or when the commit fails, the
/// temporary is removed and the path keeps what it had.
class AtomicFile {
public:
    /// nullptr, with why ("it is a symbolic link, not a regular file; it was left as it was",
    /// "cannot create out.csv.tmp-12-0: Permission denied"), when the file cannot be started.
    static std::unique_ptr<AtomicFile> open(const std::string& path, std::string& why);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Where the bytes go; a failed write sets its badbit, and commit() then says why.
    std::ostream& stream() { return stream_; }
    /// Writes what is buffered, syncs and renames over the path. false with why ("No space left on
    /// device") when any of it failed, the temporary removed. Once only.
    [[nodiscard]] bool commit(std::string& why);

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int fd);
        bool drain();
        int error() const { return error_; }

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override;

    private:
        int fd_;
        int error_ = 0;  // errno of the first failed write
        std::vector<char> bytes_;
    };

    AtomicFile(std::string path, std::string temporary, int fd);

    std::string path_;
    std::string temporary_;
    int fd_;
    Buffer buffer_;
    std::ostream stream_;
    bool done_ = false;
};

}  // namespace deepdeck::platform
