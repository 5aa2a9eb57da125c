#pragma once

#include "platform/Clipboard.h"
#include "platform/Log.h"

namespace deepdeck::web {

/// The browser's clipboard (navigator.clipboard.writeText). The browser allows it shortly after a
/// tap or click on the page, which is when the game asks; the write itself finishes later, and a
/// refusal then is logged to the page's console.
class WebClipboard : public platform::Clipboard {
public:
    explicit WebClipboard(platform::Log& log) : log_(log) {}
    bool setText(const std::string& text) override;

private:
    platform::Log& log_;
};

}  // namespace deepdeck::web
