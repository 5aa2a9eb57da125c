#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace deepdeck::platform {

/// One piece of music, made a stretch at a time as it plays, so that no whole piece is held.
class PieceSamples {
public:
    virtual ~PieceSamples() = default;
    /// Frames in one pass of the piece.
    virtual std::size_t frames() const = 0;
    /// Writes `count` interleaved 16-bit stereo frames starting at `frame` into out, coming round to
    /// the start past the end. One caller at a time.
    virtual void render(std::size_t frame, std::size_t count, std::int16_t* out) = 0;
};

/// The game's sounds as samples, for an audio backend that knows none of them itself: the
/// composition root hands one to the backend, which makes each effect when it is first played and
/// streams the music.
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
    /// The piece, ready to play; null for an unknown name. Costs about as much as rendering the
    /// piece once (it finds the level the piece is scaled to).
    virtual std::unique_ptr<PieceSamples> openPiece(std::string_view name) const = 0;
};

}  // namespace deepdeck::platform
