#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace deepdeck::platform {

/// The game's sounds as samples, for an audio backend that knows none of them itself: the
/// composition root hands one to the backend, which renders every clip once and plays it by name.
/// The backend calls it from its worker threads, so every member must be safe to call from any
/// thread; it must outlive the backend.
class SoundClips {
public:
    virtual ~SoundClips() = default;
    /// Samples per second of every clip.
    virtual int sampleRate() const = 0;
    /// Every effect slot, in the order they are best rendered in.
    virtual std::vector<std::string> effectNames() const = 0;
    /// Every piece of music, in the order they are best rendered in (the first screen's first).
    virtual std::vector<std::string> pieceNames() const = 0;
    /// Mono 16-bit samples of the effect; empty for an unknown name.
    virtual std::vector<std::int16_t> renderEffect(std::string_view name) const = 0;
    /// One loop of the piece as interleaved 16-bit stereo frames; empty for an unknown name.
    virtual std::vector<std::int16_t> renderPiece(std::string_view name) const = 0;
};

}  // namespace deepdeck::platform
