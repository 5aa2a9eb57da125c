#pragma once

#include "platform/SoundClips.h"

namespace deepdeck {

/// The sound bank as the clips an audio backend plays: every effect and piece, synthesized on demand.
/// Stateless, so any thread may call it.
class SoundBankClips : public platform::SoundClips {
public:
    int sampleRate() const override;
    std::vector<std::string> effectNames() const override;
    std::vector<std::string> pieceNames() const override;
    std::vector<std::int16_t> renderEffect(std::string_view name) const override;
    std::unique_ptr<platform::PieceSamples> openPiece(std::string_view name) const override;
};

}  // namespace deepdeck
