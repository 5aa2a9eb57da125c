#pragma once

#include <string>

namespace deepdeck::platform {

/// The system clipboard, as far as the game uses it: putting a text on it for the player to paste
/// elsewhere (the battle log's export). The front end picks the backend: the desktop's, the
/// browser's, or one that only records (headless).
class Clipboard {
public:
    virtual ~Clipboard() = default;
    /// Replaces the clipboard's content with text (UTF-8). False when the system refused it; the
    /// backend has logged why.
    [[nodiscard]] virtual bool setText(const std::string& text) = 0;
};

}  // namespace deepdeck::platform
