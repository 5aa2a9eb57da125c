#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "audio/Synth.h"

namespace deepdeck {

/// Every sound the game plays, described for the synthesizer and known by the name the game plays it
/// by: the sixty effect slots and the six pieces of music. Nothing is read from disk.
class SoundBank {
public:
    /// Every effect slot, in table order.
    static std::span<const Effect> effects();
    /// Every piece of music, in table order.
    static std::span<const Piece> pieces();

    /// The description behind a slot; null for an unknown name.
    static const Effect* effect(std::string_view name);
    /// The description behind a piece; null for an unknown name.
    static const Piece* piece(std::string_view name);

    /// Mono samples at Synth::sampleRate; empty for an unknown slot.
    static std::vector<std::int16_t> renderEffect(std::string_view name);
    /// One loop of the piece as interleaved stereo at Synth::sampleRate; empty for an unknown piece.
    static std::vector<std::int16_t> renderPiece(std::string_view name);
};

}  // namespace deepdeck
