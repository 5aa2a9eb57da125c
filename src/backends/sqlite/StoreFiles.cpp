#include "backends/sqlite/StoreFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Device.h"

namespace deepdeck::sqlite {

namespace storefiles {

namespace {

namespace fs = std::filesystem;

// The companions SQLite may keep beside the database; a file moved aside takes them along, or a
// stale log would be replayed into the fresh store.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// `.corrupt-<yyyyMMddTHHmmss>`, with "-2", "-3"... added while any of path + name + suffix exists.
std::string corruptSuffix(const std::string& path, const std::vector<std::string>& names) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string stamp = ".corrupt-" + platform::formatDateTime(local, "yyyyMMddTHHmmss");
    auto taken = [&](const std::string& suffix) {
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& name) { return pathTaken(path + name + suffix); });
    };
    std::string suffix = stamp;
    for (int n = 2; taken(suffix); ++n) {
        suffix = stamp + "-" + std::to_string(n);
    }
    return suffix;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    // Widening each byte to 32 unsigned bits first keeps a high byte of 0x80 or more from being
    // shifted into the sign of an int. The bytes 37 7f 06 82 give 0x377f0682.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// SQLite's log checksum: two running sums over 32-bit words, read in the byte order the log's magic
// number names. n is a multiple of 8.
void logChecksum(bool bigEndianWords, const unsigned char* data, std::size_t n, std::uint32_t& s1,
                 std::uint32_t& s2) {
    // Only the words of the checksummed data follow the byte order in the magic; the header and
    // frame fields are big-endian in either case and go through bigEndian32().
    auto word = [bigEndianWords](const unsigned char* p) {
        return bigEndianWords ? bigEndian32(p)
                              : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) |
                                    (std::uint32_t{p[1]} << 8) | p[0];
    };
    // Each sum feeds the other, so the order of the two lines matters, and overflow wraps modulo
    // 2^32 as the format expects. From 0 and 0, the words 1, 2 give s1 = 1, s2 = 3; the words 3, 4
    // then give s1 = 1 + 3 + 3 = 7, s2 = 3 + 4 + 7 = 14. s1 and s2 come in as the seed, which lets
    // checkLog() chain frames.
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        s1 += word(data + i) + s2;
        s2 += word(data + i + 4) + s1;
    }
}

std::string plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What sits at a path, in words, for a path that is neither a regular file nor missing.
std::string kindOf(fs::file_type type) {
    // Each phrase has to read on after "it is" or "its companion X is", as claim() builds its
    // messages.
    switch (type) {
        case fs::file_type::directory:
            return "a directory";
        case fs::file_type::fifo:
            return "a FIFO (named pipe), not a file";
        case fs::file_type::socket:
            return "a socket, not a file";
        case fs::file_type::block:
            return "a block device, not a file";
        case fs::file_type::character:
            return "a character device, not a file";
        case fs::file_type::symlink:
            return "a symbolic link";
        default:
            return "not a regular file";
    }
}

// Follows a symbolic link at path, or a chain of them, to what it names: the store lives there, and
// its companions beside it, as SQLite places them. nullopt with the reason for a loop.
std::optional<std::string> followLinks(const std::string& path, std::string& reason) {
    fs::path current = path;
    // The hop limit is what ends a loop of links. A path that is no link, or where nothing exists,
    // comes back unchanged in the first round, and claim() relies on that to tell a dangling link
    // from a store not yet made.
    for (int hops = 0; hops < 16; ++hops) {
        std::error_code ec;
        if (fs::symlink_status(current, ec).type() != fs::file_type::symlink) {
            return current.string();
        }
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) {
            reason = "cannot read the symbolic link " + current.string() + ": " + ec.message();
            return std::nullopt;
        }
        // A relative target counts from the link's own folder, not the working directory:
        // `/a/link` naming `../b/db` leads to `/b/db`.
        current = (target.is_absolute() ? target : current.parent_path() / target).lexically_normal();
    }
    reason = "it is a chain of more than 16 symbolic links";
    return std::nullopt;
}

}  // namespace

bool pathTaken(const fs::path& path) {
    std::error_code ec;
    // symlink_status() looks at the link itself, and on an error such as a denied folder it yields
    // a type other than not_found, so doubt counts as taken.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

Verdict precheck(const std::string& path, std::string& reason, bool madeByClaim) {
    std::error_code ec;
    const auto logSize = fs::file_size(path + "-wal", ec);
    const bool hasLog = !ec && logSize > 0;
    if (madeByClaim || !pathTaken(path)) {
        // SQLite would delete a log without its database; it may hold every frame never checkpointed.
        if (hasLog) {
            reason = "it is missing, but its write-ahead log is there";
            return Verdict::notOurs;
        }
        return Verdict::fresh;
    }
    // O_NONBLOCK and the fstat: should something else have replaced the file since claim() looked,
    // this read must still neither wait nor read from a pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return Verdict::failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = "it is not a regular file";
        return Verdict::failed;
    }
    char magic[16] = {};
    std::size_t got = 0;
    while (got < sizeof magic) {
        const ssize_t n = ::read(fd, magic + got, sizeof magic - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got == 0) {
        if (hasLog) {
            reason = "it is empty, but a write-ahead log is beside it";
            return Verdict::notOurs;
        }
        return Verdict::fresh;
    }
    if (got < sizeof magic || std::memcmp(magic, "SQLite format 3", sizeof magic) != 0) {
        reason = "it is not an SQLite database";
        return Verdict::notOurs;
    }
    // An SQLite file: examine() decides whether it is one of ours.
    return Verdict::ours;
}

std::vector<std::string> companionsOf(const std::string& path) {
    std::vector<std::string> found;
    for (const char* companion : kCompanions) {
        if (pathTaken(path + companion)) {
            found.emplace_back(companion);
        }
    }
    return found;
}

std::optional<std::string> moveAside(const std::string& path, const std::vector<std::string>& named,
                                     std::string& error) {
    // Every companion present now is moved, even one missing from named; named only decides what
    // the returned clause mentions.
    std::vector<std::string> names = companionsOf(path);
    if (pathTaken(path)) {
        // The empty name stands for the database itself. At the front, it is moved first and named
        // first in the clause; without it, front() is the first companion found.
        names.insert(names.begin(), "");
    }
    const std::string suffix = corruptSuffix(path, names);

    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string from = path + names[i];
        std::error_code ec;
        fs::rename(from, from + suffix, ec);
        if (ec) {
            error = "cannot move " + from + " to " + from + suffix + ": " + ec.message();
            // Undoes the renames already made, from the one before the failure back to the first.
            // The error text is built beforehand because these renames reuse ec.
            while (i-- > 0) {
                fs::rename(path + names[i] + suffix, path + names[i], ec);
            }
            return std::nullopt;
        }
    }
    if (names.empty()) {
        return std::string("found nothing to move");
    }
    std::string clause = "moved it to " + path + names.front() + suffix;
    std::vector<std::string> others;
    for (const std::string& name : named) {
        if (name != names.front()) {
            others.push_back(name);
        }
    }
    // Two others give " (its -wal and -shm too)", three give " (its -wal, -shm and -journal too)".
    // The name already given as the main one is left out above.
    for (std::size_t i = 0; i < others.size(); ++i) {
        clause += (i == 0 ? " (its " : i + 1 == others.size() ? " and " : ", ") + others[i];
    }
    return others.empty() ? clause : clause + " too)";
}

LogCheck checkLog(const std::string& logPath) {
    constexpr std::uint32_t kMagic = 0x377f0682;  // the low bit chooses the checksum's byte order
    constexpr std::uint32_t kVersion = 3007000;
    constexpr std::size_t kHeader = 32;
    constexpr std::size_t kFrameHeader = 24;
    LogCheck check;
    std::ifstream in(logPath, std::ios::binary);
    unsigned char header[kHeader] = {};
    in.read(reinterpret_cast<char*>(header), kHeader);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) {
        return check;
    }
    const std::uint32_t magic = bigEndian32(header);
    const std::uint32_t pageSize = bigEndian32(header + 8);
    const bool bigEndianWords = (magic & 1) != 0;
    const bool sizeOk = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;
    bool headerOk = got == kHeader && (magic & ~1u) == kMagic && bigEndian32(header + 4) == kVersion && sizeOk;
    if (headerOk) {
        logChecksum(bigEndianWords, header, 24, s1, s2);
        headerOk = s1 == bigEndian32(header + 24) && s2 == bigEndian32(header + 28);
    }
    std::error_code ec;
    const auto fileSize = static_cast<long long>(fs::file_size(logPath, ec));
    if (!headerOk) {
        // SQLite reads a log with a bad header as empty: everything after the header is lost.
        check.damaged = fileSize > static_cast<long long>(kHeader);
        check.problem = "its header is damaged";
        if (sizeOk) {
            check.pages = (fileSize - static_cast<long long>(kHeader)) /
                          static_cast<long long>(kFrameHeader + pageSize);
        }
        return check;
    }
    const std::uint32_t salt1 = bigEndian32(header + 16);
    const std::uint32_t salt2 = bigEndian32(header + 20);
    std::vector<unsigned char> frame(kFrameHeader + pageSize);
    bool bad = false;
    long long laterFrames = 0;  // frames of this log after the first bad one
    while (in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()))) {
        ++check.pages;
        const unsigned char* f = frame.data();
        const bool saltsMatch = bigEndian32(f + 8) == salt1 && bigEndian32(f + 12) == salt2;
        const bool commits = bigEndian32(f + 4) != 0;
        if (bad) {
            check.savesLost += saltsMatch && commits ? 1 : 0;
            laterFrames += saltsMatch ? 1 : 0;
            continue;
        }
        std::uint32_t c1 = s1;
        std::uint32_t c2 = s2;
        logChecksum(bigEndianWords, f, 8, c1, c2);
        logChecksum(bigEndianWords, f + kFrameHeader, pageSize, c1, c2);
        const bool sumOk = c1 == bigEndian32(f + 16) && c2 == bigEndian32(f + 20);
        const bool numbered = bigEndian32(f) != 0;
        if (saltsMatch && sumOk && numbered) {
            s1 = c1;
            s2 = c2;
            check.savesKept += commits ? 1 : 0;
            continue;
        }
        if (!saltsMatch && !sumOk) {
            --check.pages;
            break;  // an earlier generation of the log: the end of this one
        }
        bad = true;
        check.badPage = check.pages;
        check.problem = !saltsMatch ? "its salt does not match" : !numbered ? "it has no page number"
                                                                            : "its checksum does not match";
        check.savesLost += saltsMatch && commits ? 1 : 0;
    }
    // A bad frame with nothing of its log after it is a write a kill cut short: its header written,
    // its page not (a log started again from the top holds an older log's bytes there). SQLite
    // drops it as it drops any unfinished save; nothing acknowledged is lost.
    check.damaged = bad && check.savesLost > 0 && laterFrames > 0;
    return check;
}

std::optional<std::string> copyLogAside(const std::string& path, std::string& error) {
    const std::string from = path + "-wal";
    const std::string to = from + corruptSuffix(path, {"-wal"});
    std::error_code ec;
    // With copy_options::none the copy fails if the target exists, so an earlier copy is not
    // overwritten.
    fs::copy_file(from, to, fs::copy_options::none, ec);
    if (ec) {
        fs::remove(to, ec);
        error = "cannot copy it to " + to + ": " + ec.message();
        return std::nullopt;
    }
    const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // Saved before close(), which may change errno.
    const int err = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!synced) {
        error = "cannot sync its copy " + to + ": " + std::strerror(err);
        return std::nullopt;
    }
    return to;
}

std::string describeDamage(const std::string& path, const LogCheck& check) {
    // Frames are numbered from 1, so 0 can only mean the header. For the example in checkLog() the
    // other branch reads "damaged at page 3 of 5 (...); recovered the 1 save before it, lost the 2
    // saves from there on".
    if (check.badPage == 0) {
        return "the write-ahead log of " + path + " has a damaged header, so none of its " +
               plural(check.pages, "page", "pages") + " could be recovered";
    }
    return "the write-ahead log of " + path + " is damaged at page " + std::to_string(check.badPage) + " of " +
           std::to_string(check.pages) + " (" + check.problem + "); recovered the " +
           plural(check.savesKept, "save", "saves") + " before it, lost the " +
           plural(check.savesLost, "save", "saves") + " from there on";
}

}  // namespace storefiles

namespace {

namespace fs = std::filesystem;
using storefiles::followLinks;
using storefiles::kCompanions;
using storefiles::kindOf;
using storefiles::pathTaken;

}  // namespace

// A member of the store, defined here with the other checks on the files at the store's path: none
// of them needs SQLite.
std::unique_ptr<StoreLock> SqlitePreferenceStore::claim(const std::string& path, std::string& error,
                                                        Locking locking) {
    auto fail = [&](const std::string& reason) {
        error = "store: cannot open " + path + ": " + reason;
        return nullptr;
    };
    std::string reason;
    const auto real = followLinks(path, reason);
    if (!real) {
        return fail(reason);
    }
    std::error_code ec;
    // Looks at the type without opening anything, so a FIFO or device at the path cannot make the
    // check wait.
    const fs::file_type type = fs::symlink_status(*real, ec).type();
    if (type == fs::file_type::not_found && *real != path) {
        return fail("it is a symbolic link to " + *real + ", which does not exist; create that file or remove the link");
    }
    if (type == fs::file_type::directory) {
        return fail("it is a directory");
    }
    if (type != fs::file_type::not_found && type != fs::file_type::regular) {
        return fail("it is " + kindOf(type) + "; remove it or choose another file");
    }
    for (const char* companion : kCompanions) {
        const fs::file_type t = fs::symlink_status(*real + companion, ec).type();
        if (t != fs::file_type::not_found && t != fs::file_type::regular) {
            return fail("its companion " + *real + companion + " is " + kindOf(t) + "; remove it");
        }
    }
    const fs::path parent = fs::path(*real).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    // is_directory() follows links, so a link to a folder is accepted. A missing folder is no
    // error yet; it is created below, once the other checks have passed, so a claim refused by
    // them leaves nothing behind.
    const bool folderThere = fs::is_directory(folder, ec);
    if (!folderThere && pathTaken(folder)) {
        return fail(folder + " is not a folder");
    }
    // The log and its index are created beside the file, so the folder must be writable too.
    if (folderThere && ::access(folder.c_str(), W_OK | X_OK) != 0) {
        return fail("the folder " + folder + " cannot be written (" + std::strerror(errno) + ")");
    }
    if (type == fs::file_type::regular && ::access(real->c_str(), R_OK | W_OK) != 0) {
        return fail(std::string("it cannot be read and written (") + std::strerror(errno) + ")");
    }
    if (!folderThere) {
        fs::create_directories(folder, ec);
        if (ec) {
            return fail("cannot create the folder " + folder + ": " + ec.message());
        }
    }
    if (locking == Locking::none) {
        return StoreLock::unlocked(*real);
    }
    // The lock is taken on the resolved path, so two links to one store compete for the same lock
    // file. It comes after the folder is created because the lock file lies in it.
    auto lock = StoreLock::acquire(*real, reason);
    if (!lock) {
        return fail(reason);
    }
    return lock;
}

}  // namespace deepdeck::sqlite
