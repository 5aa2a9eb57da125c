#pragma once

#include <optional>
#include <string>

namespace deepdeck::sdl {

/// The user's data folder for the game (on Linux ~/.local/share/Deepdeck/deepdeck/), created if
/// missing, ending in a separator; nullopt when the system has none.
std::optional<std::string> userDataFolder();

/// The folder the running program's file lies in, ending in a separator (symbolic links resolved);
/// nullopt when the system cannot tell.
std::optional<std::string> programFolder();

}  // namespace deepdeck::sdl
