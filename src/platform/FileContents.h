#pragma once

#include <optional>
#include <string>

namespace deepdeck::platform {

/// The whole of a file, read in one go, so that a parser works on memory rather than pulling
/// characters through a stream. nullopt with the reason ("No such file or directory", "it is a
/// directory") when the file cannot be read.
std::optional<std::string> readFile(const std::string& path, std::string& why);

}  // namespace deepdeck::platform
