#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace deepdeck::sqlite {

/// The files at a store's path, as the filesystem sees them, for SqlitePreferenceStore only: what
/// sits at the path and beside it (-wal, -shm, -journal), the write-ahead log's own checks, and moving
/// or copying a file aside as `.corrupt-<stamp>`. Nothing here uses SQLite.
namespace storefiles {

/// What opening a store found at its path: nothing (fresh), one of ours, something else that is to be
/// moved aside, or a file that could not be reached (which must never be moved aside).
enum class Verdict { fresh, ours, notOurs, failed };

/// True unless nothing at all is at path: a dangling symbolic link counts, and so does a path that
/// cannot be looked at.
bool pathTaken(const std::filesystem::path& path);

/// Looks at the file before SQLite does. SQLite treats any file with a log beside it as a WAL database:
/// it rebuilds the -shm over whatever is there, and deletes the log of an empty file. Catching
/// what is plainly not ours here keeps such files as they were. claim() has checked the path's type
/// and permissions already. Reads at most the file's first 16 bytes and changes nothing; `ours`
/// means an SQLite file, for the caller to examine. madeByClaim: the file is the empty one the claim
/// made to hold its lock, so nothing was there.
Verdict precheck(const std::string& path, std::string& reason, bool madeByClaim = false);

/// The companions present before SQLite looked: opening a WAL database creates a log and an index,
/// which are moved along but are not worth naming. Gives the suffixes found ("-wal", "-shm",
/// "-journal"), in that order.
std::vector<std::string> companionsOf(const std::string& path);

/// Moves path and its companions, whichever exist, to `<name>.corrupt-<stamp>`, never over an existing
/// file. Returns the clause for the log ("moved it to X (its -wal and -shm too)"), or nullopt (with
/// error) leaving everything where it was. named: the companions worth naming.
std::optional<std::string> moveAside(const std::string& path, const std::vector<std::string>& named,
                                     std::string& error);

/// What a look at the write-ahead log found before SQLite replays it. SQLite replays the frames up to
/// the last commit before the first frame that fails its checks and quietly drops the rest, and a later
/// checkpoint empties the log: without this look, damage would lose saves with no trace.
struct LogCheck {
    bool damaged = false;
    std::string problem;        // "its checksum does not match", "its header is damaged"
    long long pages = 0;        // complete frames in the file
    long long badPage = 0;      // 1-based frame where the damage starts; 0 for the header
    long long savesKept = 0;    // commits before the damage: what SQLite replays
    long long savesLost = 0;    // commits from the damage on, as far as they can be read
};

/// Reads the log at logPath as SQLite's recovery does. The end of the file inside a frame, or a frame
/// left from an earlier use of the file (other salts, a checksum that does not follow on), is where a
/// log normally ends, and so is damage that touches no committed save: a kill leaves exactly that.
/// Damage is a complete frame of this generation that fails its checks with a committed save at or
/// after it, or a header that fails its checks with frames after it. A missing or empty file is an
/// undamaged log. Only reads.
LogCheck checkLog(const std::string& logPath);

/// Copies the damaged log to `<path>-wal.corrupt-<stamp>`, synced, before SQLite replays what it can and
/// a checkpoint empties it. Returns the copy's path, or nullopt with the reason.
std::optional<std::string> copyLogAside(const std::string& path, std::string& error);

/// The log line's account of a damaged log (check.damaged): where the damage starts, and how many
/// saves were recovered and how many lost.
std::string describeDamage(const std::string& path, const LogCheck& check);

}  // namespace storefiles

}  // namespace deepdeck::sqlite
