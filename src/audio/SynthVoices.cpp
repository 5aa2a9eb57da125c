/*
 * Turns the text notation of a voice into notes and renders a pitched note to samples. readNotes,
 * steps and noteFaults split text with forEachToken and decode each token with readToken, so they
 * agree on what is readable. The first two replace an unreadable token with a default Note, while
 * noteFaults reports it. renderNote sizes its buffer from noteGate and noteRelease, then shapes an
 * oscillator with an envelope; drum kinds are instead looked up as Tone tables through drumTones.
 * Nothing is kept between calls.
 */
#include "audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "audio/SynthOscillators.h"
#include "audio/SynthParts.h"

namespace deepdeck {

using synth::Note;
using synth::Oscillator;
using synth::Svf;
using synth::kPerSample;
using synth::kRate;
using synth::kRetuneEvery;
using synth::kTwoPi;
using synth::semitones;

namespace {

// Drum hits of the sequencer, made by the same tone engine as the effects.
constexpr std::array<Tone, 5> kKick{{
    {.wave = Wave::sine, .startHz = 150, .endHz = 42, .attack = 0.002f, .decay = 0.2f},
    {.wave = Wave::noise,
     .gain = 0.3f,
     .startHz = 44100,
     .attack = 0.001f,
     .decay = 0.015f,
     .filter = Filter::lowPass,
     .cutoffHz = 3000},
}};
constexpr std::array<Tone, 5> kSnare{{
    {.wave = Wave::noise,
     .startHz = 44100,
     .attack = 0.001f,
     .decay = 0.14f,
     .filter = Filter::bandPass,
     .cutoffHz = 3200,
     .resonance = 0.6f},
    {.wave = Wave::triangle, .gain = 0.6f, .startHz = 200, .endHz = 160, .attack = 0.001f, .decay = 0.08f},
}};
constexpr std::array<Tone, 5> kHat{{
    {.wave = Wave::noise,
     .startHz = 44100,
     .attack = 0.001f,
     .decay = 0.045f,
     .filter = Filter::highPass,
     .cutoffHz = 7000},
}};

// Reads a letter A to G, an optional # or b, and one octave digit 0 to 8. Octaves start at C: A4
// gives (4 + 1) * 12 + 9 = 69, and Bb3 gives 48 + 11 - 1 = 58.
std::optional<int> readPitch(std::string_view token) {
    static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') {
        return std::nullopt;
    }
    int key = kSemis[token[0] - 'A'];
    std::size_t at = 1;
    if (token[at] == '#') {
        ++key;
        ++at;
    } else if (token[at] == 'b') {
        --key;
        ++at;
    }
    // The length test comes first, so "C#", which leaves at equal to the size, is rejected before
    // token[at] is read past the end.
    if (at + 1 != token.size() || token[at] < '0' || token[at] > '8') {
        return std::nullopt;
    }
    return (token[at] - '0' + 1) * 12 + key;
}

std::optional<Note> readToken(std::string_view token) {
    Note note;
    if (const auto star = token.find('*'); star != std::string_view::npos) {
        const std::string_view count = token.substr(star + 1);
        // At most three digits keeps std::stoi within range, so a count runs from 1 to 999 once
        // zero is rejected below.
        if (count.empty() || count.size() > 3 ||
            !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        note.steps = std::stoi(std::string(count));
        if (note.steps <= 0) {
            return std::nullopt;
        }
        token = token.substr(0, star);
    }
    if (token == "r" || token == ".") {
        note.kind = Note::Kind::rest;
    } else if (token == "k") {
        note.kind = Note::Kind::kick;
    } else if (token == "s") {
        note.kind = Note::Kind::snare;
    } else if (token == "h") {
        note.kind = Note::Kind::hat;
    } else if (const auto key = readPitch(token)) {
        note.kind = Note::Kind::pitch;
        note.key = *key;
    } else {
        return std::nullopt;
    }
    return note;
}

// A bar line separates tokens like a blank, so lists joined at a bar ("... A4*3 |" "C5 ...") still read.
constexpr std::string_view kBetweenTokens = " \t\n|";

template <typename Visit>
void forEachToken(std::string_view notes, Visit visit) {
    std::size_t at = 0;
    while (at < notes.size()) {
        const std::size_t begin = notes.find_first_not_of(kBetweenTokens, at);
        if (begin == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(notes.find_first_of(kBetweenTokens, begin), notes.size());
        visit(notes.substr(begin, end - begin));
        at = end;
    }
}

}  // namespace

namespace synth {

std::vector<Note> readNotes(const Voice& voice) {
    std::vector<Note> notes;
    for (std::string_view list : voice.notes) {
        forEachToken(list,
                     [&](std::string_view token) { notes.push_back(readToken(token).value_or(Note{})); });
    }
    return notes;
}

// A pitched note of a voice: attack, decay to sustain, held for the gate, then released. The envelope
// is stepped by additions, since this loop makes most of the music's samples.
std::size_t noteGate(const Voice& voice, double frames) {
    // Truncated to whole samples: a gate of 0.5 over 1000 frames gives 500, and a gate of 0 still
    // gives 50.
    return static_cast<std::size_t>(frames * std::clamp(static_cast<double>(voice.gate), 0.05, 1.0));
}

std::size_t noteRelease(const Voice& voice) {
    // The floor of 2 ms keeps a fade at the end even when the voice asks for no release.
    return static_cast<std::size_t>(std::max(voice.release, 0.002f) * kRate);
}

// Overwrites out with gate plus release samples, so with a gate near 1 the tail runs past frames.
void renderNote(const Voice& voice, int key, double frames, std::vector<float>& out) {
    const std::size_t gate = noteGate(voice, frames);
    const std::size_t release = noteRelease(voice);
    out.resize(gate + release);
    const double hz = 440.0 * semitones(key - 69);
    Oscillator osc(voice.wave, voice.duty, static_cast<std::uint32_t>(key) * 7919u + 1);
    Svf lowPass;
    if (voice.cutoffHz > 0) {
        lowPass.tune(voice.cutoffHz, 0.7);
    }
    const double sustain = std::clamp(static_cast<double>(voice.sustain), 0.0, 1.0);
    // The divisor is at least one sample, so an attack of zero reaches full level on the first
    // sample instead of dividing by zero.
    const double attackStep = 1.0 / std::max(voice.attack * kRate, 1.0);
    const double decayStep = (1.0 - sustain) / std::max(voice.decay * kRate, 1.0);
    double level = 0;
    double releaseStep = 0;
    bool rising = true;
    double vibrato = 1.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Vibrato is recomputed every kRetuneEvery samples and held in between, which spares a
        // sine per sample.
        if (voice.vibratoDepth != 0 && i % kRetuneEvery == 0) {
            const double t = static_cast<double>(i) * kPerSample;
            vibrato = semitones(voice.vibratoDepth * std::sin(kTwoPi * voice.vibratoHz * t));
        }
        if (i < gate) {
            if (rising) {
                level += attackStep;
                if (level >= 1.0) {
                    level = 1.0;
                    rising = false;
                }
            } else if (level > sustain) {
                level = std::max(sustain, level - decayStep);
            }
        } else {
            if (i == gate) {
                // The slope starts from the level actually reached, so a gate that ends during the
                // attack, say at 0.5 with 100 release samples, falls by 0.005 a sample to zero.
                releaseStep = level / static_cast<double>(std::max<std::size_t>(release, 1));
            }
            level = std::max(0.0, level - releaseStep);
        }
        double s = osc.next(hz * vibrato);
        if (voice.cutoffHz > 0) {
            s = lowPass.process(s).low;
        }
        out[i] = static_cast<float>(s * level);
    }
}

// Returns null for kinds without a drum table, such as pitch and rest; the arrays are static, so
// the pointer stays valid.
const std::array<Tone, 5>* drumTones(Note::Kind kind) {
    return kind == Note::Kind::kick    ? &kKick
           : kind == Note::Kind::snare ? &kSnare
           : kind == Note::Kind::hat   ? &kHat
                                       : nullptr;
}

}  // namespace synth

int Synth::steps(const Voice& voice) {
    int steps = 0;
    for (std::string_view list : voice.notes) {
        forEachToken(list, [&](std::string_view token) { steps += readToken(token).value_or(Note{}).steps; });
    }
    return steps;
}

// One message per unreadable token, in text order with repeats kept; an empty result means every
// token reads.
std::vector<std::string> Synth::noteFaults(std::string_view notes) {
    std::vector<std::string> faults;
    forEachToken(notes, [&](std::string_view token) {
        if (!readToken(token)) {
            faults.push_back("cannot read the note \"" + std::string(token) + "\"");
        }
    });
    return faults;
}

}  // namespace deepdeck
