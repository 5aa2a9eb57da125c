/*
 * Builds the start-up message from the failures a binder recorded: a count line worded for one or
 * several, then an indented line for each failure.
 */
#include "platform/SceneBinder.h"

namespace deepdeck::platform {

std::string SceneBinder::report() const {
    if (errors_.empty()) {
        return {};
    }
    std::string out = source_ + ": " + std::to_string(errors_.size()) +
                      (errors_.size() == 1 ? " node the game needs is" : " nodes the game needs are") +
                      " missing or of the wrong kind; fix the scene file or the paths:";
    for (const auto& e : errors_) {
        out += "\n  " + e;
    }
    return out;
}

}  // namespace deepdeck::platform
