#include "backends/headless/RecordingClipboard.h"

namespace deepdeck::headless {

bool RecordingClipboard::setText(const std::string& text) {
    text_ = text;
    ++sets_;
    return true;
}

}  // namespace deepdeck::headless
