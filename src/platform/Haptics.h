#pragma once

#include <span>

namespace deepdeck::platform {

/// The device's vibration motor, as far as the game uses it: short pulses at moments a player
/// feels (a blow taken, a level-up, a record filed). The front end picks the backend: the
/// browser's, none on the desktop, or one that only records (headless).
class Haptics {
public:
    virtual ~Haptics() = default;
    /// Whether the device can vibrate at all; the settings box says so where it cannot.
    virtual bool available() const = 0;
    /// Vibrates: milliseconds on, then off, then on...; returns at once. Does nothing where the
    /// device cannot.
    virtual void vibrate(std::span<const int> pattern) = 0;
};

/// A device without a motor (the desktop).
class NoHaptics : public Haptics {
public:
    bool available() const override { return false; }
    void vibrate(std::span<const int>) override {}
};

}  // namespace deepdeck::platform
