#include "backends/web/WebHaptics.h"

#include <emscripten.h>

namespace deepdeck::web {

namespace {

// clang-format off
EM_JS(int, browserVibrates, (), {
    return (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") ? 1 : 0;
});

// The browser refuses (false) before the page's first tap and in a hidden tab: nothing to do then.
EM_JS(void, browserVibrate, (const int* pattern, int count), {
    if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") { return; }
    var times = [];
    for (var i = 0; i < count; i++) { times.push(HEAP32[(pattern >> 2) + i]); }
    try { navigator.vibrate(times); } catch (e) { console.warn("deepdeck: cannot vibrate: " + e); }
});
// clang-format on

}  // namespace

bool WebHaptics::available() const {
    return browserVibrates() != 0;
}

void WebHaptics::vibrate(std::span<const int> pattern) {
    browserVibrate(pattern.data(), static_cast<int>(pattern.size()));
}

}  // namespace deepdeck::web
