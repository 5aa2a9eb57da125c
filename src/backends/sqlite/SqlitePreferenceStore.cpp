#include "backends/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Device.h"

namespace deepdeck::platform {

namespace {

namespace fs = std::filesystem;

// 'DDck' in the header's application_id field marks a file as ours; user_version is the schema.
constexpr int kApplicationId = 0x4444636B;
constexpr int kSchemaVersion = 1;

constexpr auto kCheckpointInterval = std::chrono::seconds(1);
// A burst of writes (a loader, a benchmark) wakes the checkpointer early, once the log has grown by
// this many pages (400 KB): syncing a large log stalls the file system for every thread, the main one
// included. At one page a frame and 60 frames a second, the interval comes first.
constexpr int kCheckpointPages = 100;

// The value column has no declared type, so SQLite keeps the storage class each value was bound
// with: INTEGER for an int, REAL for a float (1.0 included), TEXT for a string ("12" included).
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// The companions SQLite may keep beside the database; a file moved aside takes them along, or a
// stale log would be replayed into the fresh store.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

enum class Verdict { fresh, ours, notOurs, failed };

// Codes that say the file could not be reached, as opposed to read and found wrong. These must
// never lead to moving a file aside.
bool isAccessProblem(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_AUTH:
        case SQLITE_PROTOCOL:
        case SQLITE_NOLFS:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}

// quick_check reports span lines ("*** in database main ***\nPage 3: ..."); the log wants one.
std::string oneLine(std::string text) {
    constexpr std::string_view banner = "*** in database main ***";
    if (text.starts_with(banner)) {
        text.erase(0, banner.size());
    }
    std::string out;
    for (char c : text) {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (!space) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    constexpr std::size_t kMaxLength = 160;
    if (out.size() > kMaxLength) {
        out.resize(kMaxLength);
        out += "...";
    }
    return out;
}

std::string describe(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    // The OS error is only current for a failed file operation; elsewhere it may be stale.
    switch (sqlite3_errcode(db) & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_PERM:
        case SQLITE_READONLY:
            if (const int err = sqlite3_system_errno(db); err != 0) {
                text += std::string(" (") + std::strerror(err) + ")";
            }
            break;
        default:
            break;
    }
    return text;
}

// Runs one statement of constant text, handing each row to onRow. Returns the SQLite code, with the
// message in message when it is not SQLITE_OK.
template <typename OnRow>
int query(sqlite3* db, const char* sql, std::string& message, OnRow&& onRow) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            onRow(stmt);
            rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    } else {
        message = describe(db);
    }
    sqlite3_finalize(stmt);
    return rc;
}

int exec(sqlite3* db, const char* sql, std::string& message) {
    return query(db, sql, message, [](sqlite3_stmt*) {});
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// Turns one stored row into a value; nullopt for a value no build of ours writes.
std::optional<StoredValue> readValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                return std::nullopt;
            }
            return StoredValue(static_cast<int>(v));
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(stmt, column);
            // Narrowing a finite double beyond float's range is undefined; we never write one.
            if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
                return std::nullopt;
            }
            return StoredValue(static_cast<float>(v));
        }
        case SQLITE_TEXT:
            return StoredValue(columnText(stmt, column));
        default:
            return std::nullopt;
    }
}

// A read that failed: either the file could not be reached, or SQLite found it wrong.
Verdict judge(int rc, std::string& reason) {
    if (isAccessProblem(rc)) {
        return Verdict::failed;
    }
    reason = "it is damaged: " + reason;
    return Verdict::notOurs;
}

// Decides whether db holds one of our stores and, when it does, loads its values. Only reads.
Verdict examine(sqlite3* db, std::string& reason, MemoryPreferenceStore& into,
                std::vector<std::string>& skipped) {
    int appId = 0;
    int version = 0;
    int objects = 0;
    auto firstInt = [](int& out) { return [&out](sqlite3_stmt* s) { out = sqlite3_column_int(s, 0); }; };
    // On a file that is not a database, the first read of the header is where SQLite says so.
    int rc = query(db, "PRAGMA application_id", reason, firstInt(appId));
    if (rc == SQLITE_OK) {
        rc = query(db, "PRAGMA user_version", reason, firstInt(version));
    }
    if (rc == SQLITE_OK) {
        rc = query(db, "SELECT count(*) FROM sqlite_master", reason, firstInt(objects));
    }
    if (rc != SQLITE_OK) {
        return judge(rc, reason);
    }
    if (appId == 0 && version == 0 && objects == 0) {
        return Verdict::fresh;
    }
    if (appId != kApplicationId) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%08" PRIx32, static_cast<std::uint32_t>(appId));
        reason = appId == 0 ? std::string("it is another program's database")
                            : std::string("it belongs to another program, application id ") + id;
        return Verdict::notOurs;
    }
    if (version != kSchemaVersion) {
        reason = "it has schema version " + std::to_string(version) + " and this build reads version " +
                 std::to_string(kSchemaVersion);
        return Verdict::notOurs;
    }
    std::string problem;
    rc = query(db, "PRAGMA quick_check(1)", reason,
               [&problem](sqlite3_stmt* s) { problem = columnText(s, 0); });
    if (rc == SQLITE_OK && problem != "ok") {
        reason = "it is damaged: " + oneLine(problem);
        return Verdict::notOurs;
    }
    if (rc == SQLITE_OK) {
        rc = query(db, "SELECT key, value FROM prefs", reason, [&](sqlite3_stmt* s) {
            std::string key = columnText(s, 0);
            if (auto value = readValue(s, 1)) {
                into.set(key, std::move(*value));
            } else {
                skipped.push_back(std::move(key));
            }
        });
    }
    if (rc != SQLITE_OK) {
        return judge(rc, reason);
    }
    return Verdict::ours;
}

// Opens a connection that will not checkpoint when closed: closing after examining another
// program's WAL database must not rewrite that file or delete its log before we move them aside.
sqlite3* openConnection(const std::string& path, int flags, std::string& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? describe(db) : std::string(sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

bool createSchema(sqlite3* db, std::string& error) {
    const std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
    // One transaction, so a store killed while being created reopens as fresh, never half made.
    if (exec(db, "BEGIN IMMEDIATE", error) != SQLITE_OK) {
        return false;
    }
    if (exec(db, kCreateSchema, error) == SQLITE_OK &&
        sqlite3_exec(db, stamp.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
        exec(db, "COMMIT", error) == SQLITE_OK) {
        return true;
    }
    if (error.empty()) {
        error = describe(db);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool useWal(sqlite3* db, std::string& error) {
    std::string mode;
    if (query(db, "PRAGMA journal_mode = WAL", error,
              [&mode](sqlite3_stmt* s) { mode = columnText(s, 0); }) != SQLITE_OK) {
        return false;
    }
    if (mode != "wal") {
        error = "cannot use write-ahead logging (journal mode stays " + mode + ")";
        return false;
    }
    return true;
}

bool pathTaken(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Looks at the file before SQLite does. SQLite treats any file with a log beside it as a WAL database:
// it rebuilds the -shm over whatever is there, and deletes the log of an empty file. Catching
// what is plainly not ours here keeps such files as they were. claim() has checked the path's type
// and permissions already.
Verdict precheck(const std::string& path, std::string& reason) {
    std::error_code ec;
    const auto logSize = fs::file_size(path + "-wal", ec);
    const bool hasLog = !ec && logSize > 0;
    if (!pathTaken(path)) {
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

// The companions present before SQLite looked: opening a WAL database creates a log and an index,
// which are moved along but are not worth naming.
std::vector<std::string> companionsOf(const std::string& path) {
    std::vector<std::string> found;
    for (const char* companion : kCompanions) {
        if (pathTaken(path + companion)) {
            found.emplace_back(companion);
        }
    }
    return found;
}

// `.corrupt-<yyyyMMddTHHmmss>`, with "-2", "-3"... added while any of path + name + suffix exists.
std::string corruptSuffix(const std::string& path, const std::vector<std::string>& names) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string stamp = ".corrupt-" + formatDateTime(local, "yyyyMMddTHHmmss");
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

// Moves path and its companions, whichever exist, to `<name>.corrupt-<stamp>`, never over an existing
// file. Returns the clause for the log ("moved it to X (its -wal and -shm too)"), or nullopt (with
// error) leaving everything where it was. named: the companions worth naming.
std::optional<std::string> moveAside(const std::string& path, const std::vector<std::string>& named,
                                     std::string& error) {
    std::vector<std::string> names = companionsOf(path);
    if (pathTaken(path)) {
        names.insert(names.begin(), "");
    }
    const std::string suffix = corruptSuffix(path, names);

    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string from = path + names[i];
        std::error_code ec;
        fs::rename(from, from + suffix, ec);
        if (ec) {
            error = "cannot move " + from + " to " + from + suffix + ": " + ec.message();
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
    for (std::size_t i = 0; i < others.size(); ++i) {
        clause += (i == 0 ? " (its " : i + 1 == others.size() ? " and " : ", ") + others[i];
    }
    return others.empty() ? clause : clause + " too)";
}

// What a look at the write-ahead log found before SQLite replays it. SQLite replays the frames up to
// the last commit before the first frame that fails its checks and quietly drops the rest, and a later
// checkpoint empties the log: without this look, damage would lose saves with no trace.
struct LogCheck {
    bool damaged = false;
    std::string problem;        // "its checksum does not match", "its header is damaged"
    long long pages = 0;        // complete frames in the file
    long long badPage = 0;      // 1-based frame where the damage starts; 0 for the header
    long long savesKept = 0;    // commits before the damage: what SQLite replays
    long long savesLost = 0;    // commits from the damage on, as far as they can be read
};

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// SQLite's log checksum: two running sums over 32-bit words, read in the byte order the log's magic
// number names. n is a multiple of 8.
void logChecksum(bool bigEndianWords, const unsigned char* data, std::size_t n, std::uint32_t& s1,
                 std::uint32_t& s2) {
    auto word = [bigEndianWords](const unsigned char* p) {
        return bigEndianWords ? bigEndian32(p)
                              : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) |
                                    (std::uint32_t{p[1]} << 8) | p[0];
    };
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        s1 += word(data + i) + s2;
        s2 += word(data + i + 4) + s1;
    }
}

// Reads the log at logPath as SQLite's recovery does. The end of the file inside a frame, or a frame
// left from an earlier use of the file (other salts, a checksum that does not follow on), is where a
// log normally ends, and so is damage that touches no committed save: a kill leaves exactly that.
// Damage is a complete frame of this generation that fails its checks with a committed save at or
// after it, or a header that fails its checks with frames after it.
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
    while (in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()))) {
        ++check.pages;
        const unsigned char* f = frame.data();
        const bool saltsMatch = bigEndian32(f + 8) == salt1 && bigEndian32(f + 12) == salt2;
        const bool commits = bigEndian32(f + 4) != 0;
        if (bad) {
            check.savesLost += saltsMatch && commits ? 1 : 0;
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
    check.damaged = bad && check.savesLost > 0;
    return check;
}

// Copies the damaged log to `<path>-wal.corrupt-<stamp>`, synced, before SQLite replays what it can and
// a checkpoint empties it. Returns the copy's path, or nullopt with the reason.
std::optional<std::string> copyLogAside(const std::string& path, std::string& error) {
    const std::string from = path + "-wal";
    const std::string to = from + corruptSuffix(path, {"-wal"});
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::none, ec);
    if (ec) {
        fs::remove(to, ec);
        error = "cannot copy it to " + to + ": " + ec.message();
        return std::nullopt;
    }
    const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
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

std::string plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string describeDamage(const std::string& path, const LogCheck& check) {
    if (check.badPage == 0) {
        return "the write-ahead log of " + path + " has a damaged header, so none of its " +
               plural(check.pages, "page", "pages") + " could be recovered";
    }
    return "the write-ahead log of " + path + " is damaged at page " + std::to_string(check.badPage) + " of " +
           std::to_string(check.pages) + " (" + check.problem + "); recovered the " +
           plural(check.savesKept, "save", "saves") + " before it, lost the " +
           plural(check.savesLost, "save", "saves") + " from there on";
}

// What sits at a path, in words, for a path that is neither a regular file nor missing.
std::string kindOf(fs::file_type type) {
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
        current = (target.is_absolute() ? target : current.parent_path() / target).lexically_normal();
    }
    reason = "it is a chain of more than 16 symbolic links";
    return std::nullopt;
}

}  // namespace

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
    auto lock = StoreLock::acquire(*real, reason);
    if (!lock) {
        return fail(reason);
    }
    return lock;
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const std::string& path, Log& log,
                                                                   std::string& error,
                                                                   Checkpoints checkpoints) {
    auto lock = claim(path, error);
    if (!lock) {
        return nullptr;
    }
    return open(std::move(lock), log, error, checkpoints);
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(std::unique_ptr<StoreLock> claim, Log& log,
                                                                   std::string& error,
                                                                   Checkpoints checkpoints) {
    const std::string path = claim->storePath();
    auto fail = [&](const std::string& reason) {
        error = "store: cannot open " + path + ": " + oneLine(reason);
        return nullptr;
    };

    std::string reason;
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(std::move(claim), log));
    std::vector<std::string> skipped;
    sqlite3* db = nullptr;
    const std::vector<std::string> companions = companionsOf(path);
    Verdict verdict = precheck(path, reason);
    if (verdict == Verdict::failed) {
        return fail(reason);
    }
    std::optional<std::string> damagedLog;
    // Opening a WAL database rewrites the index of its log (-shm); a file moved aside afterwards keeps
    // the bytes it had.
    std::optional<std::string> indexBefore;
    if (verdict == Verdict::ours && pathTaken(path + "-shm")) {
        std::ifstream in(path + "-shm", std::ios::binary);
        indexBefore = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (verdict == Verdict::ours) {
        const LogCheck check = checkLog(path + "-wal");
        if (check.damaged) {
            std::string copyError;
            const auto copy = copyLogAside(path, copyError);
            if (!copy) {
                // Replaying it now would lose the saves after the damage with no copy left.
                return fail("its write-ahead log is damaged and " + copyError);
            }
            damagedLog = describeDamage(path, check) + "; kept the log as " + *copy;
        }
    }
    if (verdict != Verdict::notOurs) {
        db = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason);
        if (!db) {
            return fail(reason);
        }
        // SQLite quietly falls back to read-only when it may not write; a store that cannot save is an error.
        if (sqlite3_db_readonly(db, "main") == 1) {
            sqlite3_close(db);
            return fail("it is read-only");
        }
        verdict = examine(db, reason, store->cache_, skipped);
    }
    if (damagedLog) {
        log.warning("store: " + *damagedLog);
    }
    if (verdict == Verdict::notOurs) {
        sqlite3_close(db);
        if (indexBefore) {
            std::ofstream out(path + "-shm", std::ios::binary | std::ios::trunc);
            out.write(indexBefore->data(), static_cast<std::streamsize>(indexBefore->size()));
        }
        std::string moveError;
        const auto moved = moveAside(path, companions, moveError);
        if (!moved) {
            return fail("it is not a valid preference store (" + reason + ") and " + moveError);
        }
        log.warning("store: " + path + " is not a valid preference store (" + reason + "); " + *moved +
                    " and started empty");
        store->cache_ = MemoryPreferenceStore();
        skipped.clear();
        db = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason);
        if (!db) {
            return fail(reason);
        }
        verdict = examine(db, reason, store->cache_, skipped);
        if (verdict != Verdict::fresh) {
            sqlite3_close(db);
            return fail("a new store cannot be created there: " + reason);
        }
    }
    if (verdict == Verdict::failed) {
        sqlite3_close(db);
        return fail(reason);
    }
    store->db_ = db;
    if (!useWal(db, reason) || (verdict == Verdict::fresh && !createSchema(db, reason))) {
        return fail(reason);
    }
    // Commits append to the log without syncing; the background thread (inlined: a commit that grew
    // the log enough, and flush()) checkpoints and syncs. The automatic checkpoint is off because it
    // would run inside a frame's commit. The size limit only matters should a checkpoint fail to
    // empty the log: the log is then cut back to 1 MB whenever it starts again from the top.
    if (exec(db, "PRAGMA synchronous = NORMAL", reason) != SQLITE_OK ||
        exec(db, "PRAGMA wal_autocheckpoint = 0", reason) != SQLITE_OK ||
        exec(db, "PRAGMA journal_size_limit = 1048576", reason) != SQLITE_OK || !store->prepareStatements(reason)) {
        return fail(reason);
    }
    // Replaces the automatic checkpoint's own hook, which the pragma above has already turned off.
    sqlite3_wal_hook(db, &SqlitePreferenceStore::onCommit, store.get());
    // Ours now: closing may checkpoint and remove the log again.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    store->checkpoints_ = checkpoints;
    if (checkpoints == Checkpoints::background) {
        store->checkpointDb_ = openConnection(path, SQLITE_OPEN_READWRITE, reason);
        if (!store->checkpointDb_ ||
            exec(store->checkpointDb_, "PRAGMA synchronous = NORMAL", reason) != SQLITE_OK) {
            return fail("cannot open a second connection for checkpoints: " + reason);
        }
    }

    for (const std::string& key : skipped) {
        log.warning("store: " + path + " holds a value for \"" + key +
                    "\" that this build cannot read; it is kept on disk and reads give the default");
    }
    if (checkpoints == Checkpoints::background) {
        store->checkpointThread_ = std::thread(&SqlitePreferenceStore::runCheckpoints, store.get());
    }
    store->opened_ = true;
    return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<StoreLock> lock, Log& log)
    : lock_(std::move(lock)), path_(lock_->storePath()), log_(log) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // A store that failed half way through open() has nothing to save and no thread to stop.
    if (opened_) {
        if (const auto failure = save()) {
            log_.error("store: " + std::to_string(pending_.size()) + " changes could not be saved (" + *failure +
                       "); the store keeps everything saved before that");
        }
        if (checkpointThread_.joinable()) {
            {
                std::lock_guard lock(checkpointMutex_);
                stopping_ = true;
            }
            wake_.notify_all();
            checkpointThread_.join();
        }
        checkpoint(db_);
    }
    for (sqlite3_stmt* stmt : {begin_, commit_, rollback_, upsert_, erase_}) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(checkpointDb_);
    // The last connection to close removes the log, since the checkpoint above has emptied it.
    sqlite3_close(db_);
}

bool SqlitePreferenceStore::prepareStatements(std::string& error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)"},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
    };
    for (const auto& [stmt, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            error = describe(db_);
            return false;
        }
    }
    return true;
}

int SqlitePreferenceStore::getInt(std::string_view key, int defaultValue) const {
    return cache_.getInt(key, defaultValue);
}

float SqlitePreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    return cache_.getFloat(key, defaultValue);
}

std::string SqlitePreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    return cache_.getString(key, defaultValue);
}

void SqlitePreferenceStore::put(std::string_view key, StoredValue value) {
    cache_.set(key, value);
    auto it = pending_.find(key);
    if (it == pending_.end()) {
        pending_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

void SqlitePreferenceStore::setInt(std::string_view key, int value) {
    put(key, value);
}
void SqlitePreferenceStore::setFloat(std::string_view key, float value) {
    put(key, value);
}
void SqlitePreferenceStore::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const {
    return cache_.hasKey(key);
}

void SqlitePreferenceStore::deleteKey(std::string_view key) {
    if (!cache_.hasKey(key)) {
        return;
    }
    cache_.deleteKey(key);
    auto it = pending_.find(key);
    if (it == pending_.end()) {
        pending_.emplace(std::string(key), std::nullopt);
    } else {
        it->second = std::nullopt;
    }
}

namespace {

int run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC: the text outlives the step that reads it.
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

void SqlitePreferenceStore::commitFrame() {
    if (pending_.empty() || checkpointWanted_.load(std::memory_order_relaxed)) {
        return;
    }
    // A checkpoint under way holds the gate through its syncs; the frame goes on without waiting and
    // its changes go with the next frame's.
    std::unique_lock gate(writeGate_, std::try_to_lock);
    if (gate.owns_lock()) {
        writePending();
    }
}

std::optional<std::string> SqlitePreferenceStore::save() {
    if (!pending_.empty()) {
        std::lock_guard gate(writeGate_);
        writePending();
    }
    return saveFailure();
}

std::optional<std::string> SqlitePreferenceStore::saveFailure() const {
    return pending_.empty() ? std::nullopt : failure_;
}

void SqlitePreferenceStore::writePending() {
    int rc = run(begin_);
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const auto& [key, value] = *it;
        if (!value) {
            rc = bindText(erase_, 1, key);
            rc = rc == SQLITE_OK ? run(erase_) : rc;
            continue;
        }
        rc = bindText(upsert_, 1, key);
        if (rc == SQLITE_OK) {
            if (const int* i = std::get_if<int>(&*value)) {
                rc = sqlite3_bind_int(upsert_, 2, *i);
            } else if (const float* f = std::get_if<float>(&*value)) {
                rc = sqlite3_bind_double(upsert_, 2, static_cast<double>(*f));
            } else {
                rc = bindText(upsert_, 2, std::get<std::string>(*value));
            }
        }
        rc = rc == SQLITE_OK ? run(upsert_) : rc;
    }
    if (rc == SQLITE_OK) {
        rc = run(commit_);
    }
    if (rc != SQLITE_OK) {
        std::string why = "cannot save to " + path_ + ": " + describe(db_);
        if (!sqlite3_get_autocommit(db_)) {
            run(rollback_);
        }
        // The changes stay queued: the next frame commits them together with its own. Logged when
        // saving stops, not every frame.
        if (failure_ != why) {
            log_.warning("store: " + why + "; keeping the changes in memory and trying again every frame");
            failure_ = std::move(why);
        }
        return;
    }
    pending_.clear();
    if (failure_) {
        log_.info("store: saving to " + path_ + " works again; every change so far is saved");
        failure_.reset();
    }
    commits_.fetch_add(1, std::memory_order_relaxed);
    if (pagesSinceWake_ >= kCheckpointPages) {
        pagesSinceWake_ = 0;
        if (checkpoints_ == Checkpoints::inlined) {
            // No thread to wake: this frame checkpoints, under the gate its commit already holds.
            checkpoint(db_);
            return;
        }
        // Notified without the lock, which a running checkpoint holds: a wake-up lost to the race costs
        // at most the wait until the next interval.
        logGrew_.store(true, std::memory_order_relaxed);
        wake_.notify_one();
    }
}

int SqlitePreferenceStore::onCommit(void* self, sqlite3*, const char*, int pages) {
    // SQLite reports the pages now in the log; it starts again from zero after a checkpoint.
    auto* store = static_cast<SqlitePreferenceStore*>(self);
    store->pagesSinceWake_ += pages >= store->logPages_ ? pages - store->logPages_ : pages;
    store->logPages_ = pages;
    return SQLITE_OK;
}

void SqlitePreferenceStore::flush() {
    std::lock_guard gate(writeGate_);
    checkpoint(db_);
}

std::vector<StoredEntry> SqlitePreferenceStore::entries() const {
    return cache_.entries();
}

void SqlitePreferenceStore::checkpoint(sqlite3* db) {
    // Called with the gate held, so no commit runs alongside and the checkpoint waits on no one. With
    // synchronous = NORMAL it syncs the log, copies it into the database and syncs that, which is what
    // makes the committed frames survive a power loss; TRUNCATE then empties the log, so it never keeps
    // frames the database already has (a damaged tail would otherwise be replayed over newer pages).
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        log_.once("store.checkpoint", Log::Level::warning,
                  "store: cannot checkpoint " + path_ + ": " + describe(db) +
                      "; saved frames survive a crash but not yet a power loss");
    }
}

void SqlitePreferenceStore::runCheckpoints() {
    std::uint64_t checkpointed = 0;
    std::unique_lock lock(checkpointMutex_);
    for (;;) {
        wake_.wait_for(lock, kCheckpointInterval,
                       [this] { return stopping_ || logGrew_.exchange(false, std::memory_order_relaxed); });
        if (stopping_) {
            return;
        }
        const std::uint64_t committed = commits_.load(std::memory_order_relaxed);
        if (committed != checkpointed) {
            // Without the flag a main thread that commits flat out could take the gate back every time
            // before this thread wakes on it.
            checkpointWanted_.store(true, std::memory_order_relaxed);
            std::lock_guard gate(writeGate_);
            checkpointWanted_.store(false, std::memory_order_relaxed);
            checkpointed = commits_.load(std::memory_order_relaxed);
            checkpoint(checkpointDb_);
        }
    }
}

}  // namespace deepdeck::platform
