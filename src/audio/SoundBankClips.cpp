/*
 * Answers an audio backend's requests for names, sample rate and samples straight from the static
 * SoundBank, so each call stands alone and nothing is kept between calls.
 */
#include "audio/SoundBankClips.h"

#include "audio/SoundBank.h"
#include "audio/Synth.h"

namespace deepdeck {

int SoundBankClips::sampleRate() const {
    return Synth::sampleRate;
}

std::vector<std::string> SoundBankClips::effectNames() const {
    std::vector<std::string> names;
    for (const Effect& effect : SoundBank::effects()) {
        names.emplace_back(effect.name);
    }
    return names;
}

std::vector<std::string> SoundBankClips::pieceNames() const {
    std::vector<std::string> names;
    for (const Piece& piece : SoundBank::pieces()) {
        names.emplace_back(piece.name);
    }
    return names;
}

std::vector<std::int16_t> SoundBankClips::renderEffect(std::string_view name) const {
    return SoundBank::renderEffect(name);
}

// An unknown name gives a null pointer, not an empty stream, so callers must test the result
// before reading from it.
std::unique_ptr<platform::PieceSamples> SoundBankClips::openPiece(std::string_view name) const {
    const Piece* piece = SoundBank::piece(name);
    return piece ? std::make_unique<PieceStream>(*piece) : nullptr;
}

}  // namespace deepdeck
