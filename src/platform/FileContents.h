#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace deepdeck::platform {

/// The most readFile() takes unless told otherwise: far above any asset the game ships.
inline constexpr std::size_t kMaxReadBytes = std::size_t{256} << 20;

/// The whole of a file, read in one go, so that a parser works on memory rather than pulling
/// characters through a stream. The file is opened without waiting (a FIFO neither hangs the
/// reader nor is read) and must be a regular file of at most maxBytes, checked before reading.
/// nullopt with the reason ("No such file or directory", "it is a directory", "it holds 5000000
/// bytes, more than the 4194304 allowed here") when it cannot be read.
std::optional<std::string> readFile(const std::string& path, std::string& why, std::size_t maxBytes = kMaxReadBytes);

/// What sits at a path that is not a regular file, for messages ("a directory", "a FIFO", "a
/// symbolic link", ...); mode: a stat() st_mode.
std::string_view fileKindName(unsigned mode);

/// Writes a file beside others the game keeps, whole or not at all: a temporary file next to path
/// (created with O_CREAT|O_EXCL|O_NOFOLLOW, so it is never someone else's file or link), the bytes,
/// fsync, then a rename over path. Refuses a path that holds anything but a regular file (a link, a
/// directory, a FIFO), which stays as it was. On any failure the temporary is removed and why says
/// what went wrong ("No space left on device").
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace deepdeck::platform
