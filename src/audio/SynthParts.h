#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/Synth.h"

// What the synthesizer's files hand each other; the rest of the game sees only Synth.h.
namespace deepdeck::synth {

// ---- the tones (Synth.cpp), struck by the effects and by the drum hits of the pieces -----------

/// Strikes every tone of the list (each as often as it repeats) into out, which holds room samples.
void renderTones(const std::array<Tone, 5>& tones, double amp, std::uint32_t seed, float* out,
                 std::size_t room);
/// Seconds until the last strike of the list has died away.
double soundSeconds(const std::array<Tone, 5>& tones);

/// The factor that puts a mix whose loudest sample is `peak` at `level` of full scale.
inline double peakScale(float peak, double level) {
    return peak > 0 ? std::clamp(level, 0.0, 0.99) * 32767.0 / peak : 0.0;
}

/// One mixed sample, scaled, clamped and rounded to 16 bits.
inline std::int16_t toSample(float mixed, double scale) {
    const double s = std::clamp(mixed * scale, -32767.0, 32767.0);
    return static_cast<std::int16_t>(s < 0 ? s - 0.5 : s + 0.5);
}

// Scales the mix so its peak sits at level and converts it; a silent mix stays silent.
std::vector<std::int16_t> toPcm(const std::vector<float>& mix, double level);

// ---- the notes of a voice (SynthVoices.cpp) ----------------------------------------------------

struct Note {
    enum class Kind { pitch, rest, kick, snare, hat };
    Kind kind = Kind::rest;
    int key = 0;  // MIDI number: 60 is middle C
    int steps = 1;
};

/// The voice's note lists read one after another; a token that cannot be read is a one-step rest.
std::vector<Note> readNotes(const Voice& voice);
/// The frames a pitched note of `frames` is held before its release, and the frames of the release.
std::size_t noteGate(const Voice& voice, double frames);
std::size_t noteRelease(const Voice& voice);
/// A pitched note of the voice, gate and release, into out (resized to fit).
void renderNote(const Voice& voice, int key, double frames, std::vector<float>& out);
/// The tones of a drum hit; null for a pitch or a rest.
const std::array<Tone, 5>* drumTones(Note::Kind kind);

}  // namespace deepdeck::synth
