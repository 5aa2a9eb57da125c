#pragma once

#include <span>

#include "platform/Haptics.h"

namespace deepdeck::web {

/// The browser's vibration (navigator.vibrate), where it has one: most Android browsers; not
/// Safari.
class WebHaptics : public platform::Haptics {
public:
    bool available() const override;
    void vibrate(std::span<const int> pattern) override;
};

}  // namespace deepdeck::web
