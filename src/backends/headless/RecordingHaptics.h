#pragma once

#include <span>
#include <vector>

#include "platform/Haptics.h"

namespace deepdeck::platform {

/// Headless vibration: a phone's motor for the driver and tests, which keeps every pattern asked
/// for, in order.
class RecordingHaptics : public Haptics {
public:
    bool available() const override { return true; }
    void vibrate(std::span<const int> pattern) override {
        pulses_.emplace_back(pattern.begin(), pattern.end());
    }

    /// Every pattern so far.
    const std::vector<std::vector<int>>& pulses() const { return pulses_; }

private:
    std::vector<std::vector<int>> pulses_;
};

}  // namespace deepdeck::platform
