/*
 * Starts the browser's asynchronous clipboard write and reports only whether it could be started,
 * so true does not mean the text has arrived.
 */
#include "backends/web/WebClipboard.h"

#include <emscripten.h>

namespace deepdeck::web {

bool WebClipboard::setText(const std::string& text) {
    // clang-format off
    const int started = EM_ASM_INT({
        if (!navigator.clipboard || !navigator.clipboard.writeText) {
            return 0;
        }
        navigator.clipboard.writeText(UTF8ToString($0)).catch(function(e) {
            console.warn("clipboard: the battle log was not copied: " + e);
        });
        return 1;
    }, text.c_str());
    // clang-format on
    if (started == 0) {
        // Reached only when the API is absent; a later refusal goes to the catch handler instead.
        log_.warning("clipboard: this browser offers no clipboard to the page (it needs HTTPS or 127.0.0.1)");
        return false;
    }
    return true;
}

}  // namespace deepdeck::web
