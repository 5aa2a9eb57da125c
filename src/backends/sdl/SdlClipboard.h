#pragma once

#include "platform/Clipboard.h"
#include "platform/Log.h"

namespace deepdeck::sdl {

/// The desktop's clipboard through SDL. Needs SDL's video subsystem, which the window starts.
class SdlClipboard : public platform::Clipboard {
public:
    explicit SdlClipboard(platform::Log& log) : log_(log) {}
    bool setText(const std::string& text) override;

private:
    platform::Log& log_;
};

}  // namespace deepdeck::sdl
