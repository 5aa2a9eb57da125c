#include "platform/TextFit.h"

#include <cmath>

namespace deepdeck::platform {

float fittedFontSize(float fontSize, float textScale, Vec2 box, bool wrap, const MeasureText& measure) {
    if (textScale <= 1) {
        return fontSize;
    }
    const auto fits = [&](float size) {
        const Vec2 text = measure(size, wrap ? box.x : 0);
        return text.x <= box.x && text.y <= box.y;
    };
    // Whole sizes, largest first: the renderer rounds to whole pixels anyway.
    for (float size = std::round(fontSize * textScale); size > fontSize; --size) {
        if (fits(size)) {
            return size;
        }
    }
    return fontSize;
}

}  // namespace deepdeck::platform
