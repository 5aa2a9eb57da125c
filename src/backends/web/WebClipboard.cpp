#include "backends/web/WebClipboard.h"

#include <emscripten.h>

namespace deepdeck::web {

namespace {

// 0 when the page has no clipboard (not a secure context); the write itself settles later.
// clang-format off
EM_JS(int, startClipboardWrite, (const char* text), {
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
        return 0;
    }
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function(e) {
        console.warn("clipboard: the battle log was not copied: " + e);
    });
    return 1;
});
// clang-format on

}  // namespace

bool WebClipboard::setText(const std::string& text) {
    if (startClipboardWrite(text.c_str()) == 0) {
        log_.warning("clipboard: this browser offers no clipboard to the page (it needs HTTPS or 127.0.0.1)");
        return false;
    }
    return true;
}

}  // namespace deepdeck::web
