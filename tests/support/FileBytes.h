#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

namespace deepdeck::test {

/// The whole file as bytes; empty when it cannot be read.
inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Name and content of everything under dir (a link by its target, a FIFO or socket by its kind),
/// without following links or opening anything that could wait: what "touches nothing" and
/// "deletes nothing" compare.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), dir).string();
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status)) {
            files[name] = "<link to " + fs::read_symlink(it->path()).string() + ">";
        } else if (fs::is_regular_file(status)) {
            files[name] = readBytes(it->path());
        } else {
            files[name] = fs::is_directory(status) ? "<dir>" : "<special>";
        }
    }
    return files;
}

}  // namespace deepdeck::test
