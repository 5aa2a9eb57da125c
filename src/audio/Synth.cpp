/*
 * Turns tone descriptions into samples by adding every strike of every tone into one float buffer,
 * which is converted to 16 bits only at the end. Synth::render sizes the buffer with soundSeconds,
 * seeds the noise and calls renderTones, which places the strikes and has strike synthesize each
 * one; toPcm then scales the finished mix by its peak. Piece rendering uses renderTones and
 * soundSeconds for drum hits too, so a change to either alters music as well as effects.
 */
#include "audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "audio/SynthOscillators.h"
#include "audio/SynthParts.h"

namespace deepdeck {

using synth::Noise;
using synth::Oscillator;
using synth::Svf;
using synth::kPerSample;
using synth::kRate;
using synth::kRetuneEvery;
using synth::kTwoPi;
using synth::mixSeed;
using synth::peakScale;
using synth::renderTones;
using synth::semitones;
using synth::soundSeconds;
using synth::toPcm;
using synth::toSample;

namespace {

// Moves by equal ratios: from 400 to 1600, u = 0.5 gives 800. A target of zero or less holds the
// starting value.
double sweep(double from, double to, double u) {
    return to > 0 && to != from ? from * std::pow(to / from, u) : from;
}

double toneSeconds(const Tone& tone) {
    return tone.attack + tone.hold + tone.decay;
}

// One strike of a tone, added into out (which holds room samples).
void strike(const Tone& tone, double shift, double amp, std::uint32_t seed, float* out, std::size_t room) {
    const double length = toneSeconds(tone);
    // Capping at room cuts a strike that would run past the end of the buffer.
    const auto count = std::min(room, static_cast<std::size_t>(std::ceil(length * kRate)));
    if (count == 0 || length <= 0) {
        return;
    }
    // A pitch of zero or less would turn the slide into a division by zero; hold it at an inaudible 1 Hz.
    const double base = std::max(tone.startHz, 1.0f) * semitones(shift);
    const double end = std::max(tone.endHz > 0 ? tone.endHz : tone.startHz, 1.0f) * semitones(shift);
    // The per-sample factor compounds to end / base over count samples, so the loop needs one
    // multiplication instead of a pow() each time.
    const double slidePerSample = std::pow(end / base, 1.0 / static_cast<double>(count));
    std::array<double, 6> arpRatio{};
    const int arpNotes = std::clamp(tone.arpeggioNotes, 0, static_cast<int>(arpRatio.size()));
    for (int i = 0; i < arpNotes; ++i) {
        arpRatio[static_cast<std::size_t>(i)] = semitones(tone.arpeggio[static_cast<std::size_t>(i)]);
    }
    Oscillator osc(tone.wave, tone.duty, seed);
    Svf first;
    Svf second;
    double hz = base;
    double vibrato = 1.0;
    double tremolo = 1.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * kPerSample;
        const double u = t / length;
        // True at sample 0, so the filters have their coefficients before they process anything.
        const bool retune = i % kRetuneEvery == 0;
        if (retune) {
            if (tone.vibratoDepth != 0) {
                vibrato = semitones(tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t));
            }
            if (tone.tremoloDepth > 0) {
                // Swings between 1 and 1 - tremoloDepth: a depth of 0.4 moves the amplitude
                // between 1.0 and 0.6.
                tremolo = 1.0 - tone.tremoloDepth * (0.5 + 0.5 * std::sin(kTwoPi * tone.tremoloHz * t));
            }
        }
        double pitch = hz * vibrato;
        if (arpNotes > 0 && tone.arpeggioStep > 0) {
            auto index = static_cast<int>(t / tone.arpeggioStep);
            // With three notes of 0.05 s, t = 0.17 gives step 3: cycling wraps it to offset 0,
            // otherwise it stays on offset 2.
            index = tone.arpeggioCycles ? index % arpNotes : std::min(index, arpNotes - 1);
            pitch *= arpRatio[static_cast<std::size_t>(index)];
        }
        double s = osc.next(pitch);
        if (tone.filter != Filter::none) {
            if (retune) {
                first.tune(sweep(tone.cutoffHz, tone.cutoffEndHz, u), tone.resonance);
                if (tone.filter == Filter::vowel) {
                    second.tune(sweep(tone.formantHz, tone.formantEndHz, u), tone.resonance);
                }
            }
            const Svf::Out f = first.process(s);
            switch (tone.filter) {
                case Filter::lowPass:
                    s = f.low;
                    break;
                case Filter::bandPass:
                    s = f.band;
                    break;
                case Filter::highPass:
                    s = f.high;
                    break;
                case Filter::vowel:
                    // The second filter takes the same raw oscillator sample as the first, since s
                    // is not overwritten until both have run.
                    s = f.band + 0.5 * second.process(s).band;
                    break;
                case Filter::none:
                    break;
            }
        }
        double env = 1.0;
        if (t < tone.attack) {
            env = t / tone.attack;
        } else if (t >= tone.attack + tone.hold) {
            const double d = tone.decay > 0 ? (t - tone.attack - tone.hold) / tone.decay : 1.0;
            // The squared fall drops quickly and then tails off: halfway through the decay the
            // level is 0.25. A decay of zero gives silence at once.
            env = (1.0 - std::min(d, 1.0)) * (1.0 - std::min(d, 1.0));
        }
        out[i] += static_cast<float>(s * env * tremolo * amp);
        // Only the slide accumulates in hz; vibrato and arpeggio are applied to a copy, so they
        // never drift the base pitch.
        hz *= slidePerSample;
    }
}

}  // namespace

namespace synth {

void renderTones(const std::array<Tone, 5>& tones, double amp, std::uint32_t seed, float* out,
                 std::size_t room) {
    for (std::size_t ti = 0; ti < tones.size(); ++ti) {
        const Tone& tone = tones[ti];
        if (tone.wave == Wave::none) {
            continue;
        }
        // Seeded by slot, so a tone's scatter does not depend on its neighbours, but moving it to
        // another slot changes its sound.
        Noise scatter(mixSeed(seed, static_cast<std::uint32_t>(ti) + 101));
        for (int r = 0; r < std::max(tone.repeats, 1); ++r) {
            // With delay 0.1, repeatEvery 0.2 and timeScatter 0.5, the third strike (r = 2) lands
            // between 0.5 and 0.6 s.
            const double onset =
                tone.delay + r * tone.repeatEvery + tone.timeScatter * tone.repeatEvery * scatter.unit();
            const double shift = r * tone.repeatPitch + tone.pitchScatter * scatter.next();
            const auto at = static_cast<std::size_t>(std::lround(std::max(onset, 0.0) * kRate));
            // Skipping here also keeps the unsigned room - at below from wrapping round.
            if (at >= room) {
                continue;
            }
            strike(tone, shift, amp * tone.gain * std::pow(tone.repeatGain, r),
                   mixSeed(seed, static_cast<std::uint32_t>(ti * 977 + static_cast<std::size_t>(r))),
                   out + at, room - at);
        }
    }
}

std::vector<std::int16_t> toPcm(const std::vector<float>& mix, double level) {
    float peak = 0;
    for (float s : mix) {
        peak = std::max(peak, std::abs(s));
    }
    // The peak must come from the complete mix, so no sample can be converted before all tones are
    // in.
    const double scale = peakScale(peak, level);
    std::vector<std::int16_t> pcm(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        pcm[i] = toSample(mix[i], scale);
    }
    return pcm;
}

double soundSeconds(const std::array<Tone, 5>& tones) {
    double longest = 0;
    for (const Tone& tone : tones) {
        if (tone.wave == Wave::none) {
            continue;
        }
        // Three repeats have two gaps between them. The full timeScatter is added below, so the
        // length allows for the latest strike the scatter can produce.
        const double every = std::max(tone.repeats - 1, 0) * tone.repeatEvery;
        longest =
            std::max(longest, tone.delay + every + tone.timeScatter * tone.repeatEvery + toneSeconds(tone));
    }
    return longest;
}

}  // namespace synth

double Synth::seconds(const Effect& effect) {
    return soundSeconds(effect.tones);
}

std::vector<std::int16_t> Synth::render(const Effect& effect) {
    std::vector<float> mix(static_cast<std::size_t>(std::ceil(seconds(effect) * kRate)), 0.0f);
    // Hashing the name gives each effect repeatable noise and scatter; renaming an effect
    // therefore changes how it sounds.
    std::uint32_t seed = 2166136261u;
    for (char c : effect.name) {
        seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    renderTones(effect.tones, 1.0, seed, mix.data(), mix.size());
    // A short fade keeps a resonant filter still ringing at the cut from clicking.
    const std::size_t fade = std::min<std::size_t>(mix.size(), 128);
    // Runs backwards from the last sample, which becomes 0; with a fade of 128, the sample 64
    // places before it is halved. This precedes toPcm so that the peak is measured on the faded
    // mix.
    for (std::size_t i = 0; i < fade; ++i) {
        mix[mix.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return toPcm(mix, effect.level);
}

}  // namespace deepdeck
