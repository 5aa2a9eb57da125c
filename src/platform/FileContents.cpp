/*
 * Reads a file into one string: the reported size only sets the first read, and chunks then follow
 * until nothing more comes.
 */
#include "platform/FileContents.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace deepdeck::platform {

std::optional<std::string> readFile(const std::string& path, std::string& why) {
    std::error_code ignored;
    // On Linux a directory can be opened for reading and fails only at the read, so it is refused
    // up front.
    if (std::filesystem::is_directory(path, ignored)) {
        why = "it is a directory";
        return std::nullopt;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    std::error_code noSize;
    const std::uintmax_t size = std::filesystem::file_size(path, noSize);
    if (!noSize && size > 0) {
        text.resize(static_cast<std::size_t>(size));
        // Cuts off the unfilled tail when the file shrank after it was measured.
        text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    }
    // A file that grew since its size was taken (or reports none, as /proc does) is read to its end.
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
        text.append(chunk, n);
    }
    // A count of zero means end of file or an error; ferror tells them apart.
    if (std::ferror(file.get())) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    return text;
}

}  // namespace deepdeck::platform
