#pragma once

#include <optional>
#include <string>

namespace deepdeck::platform {

/// The user's data folder for the game (on Linux ~/.local/share/Deepdeck/deepdeck/), created if
/// missing, ending in a separator; nullopt when the system has none.
std::optional<std::string> userDataFolder();

}  // namespace deepdeck::platform
