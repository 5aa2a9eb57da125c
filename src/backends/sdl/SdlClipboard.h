#pragma once

#include "platform/Clipboard.h"
#include "platform/Log.h"

namespace deepdeck::platform {

/// The desktop's clipboard through SDL. Needs SDL's video subsystem, which the window starts.
class SdlClipboard : public Clipboard {
public:
    explicit SdlClipboard(Log& log) : log_(log) {}
    bool setText(const std::string& text) override;

private:
    Log& log_;
};

}  // namespace deepdeck::platform
