#include "audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>

namespace deepdeck {

namespace {

constexpr double kRate = Synth::sampleRate;
constexpr double kPerSample = 1.0 / kRate;
constexpr double kTwoPi = 6.283185307179586;
// Filter coefficients, vibrato and tremolo cost a tan(), exp2() or sin() each; updated this often
// (every 0.7 ms) they are still smooth to the ear, and rendering the bank takes a fraction of the time.
constexpr int kRetuneEvery = 32;

double semitones(double n) {
    return std::exp2(n / 12.0);
}

// xorshift32: tiny, fast and the same on every platform, which the standard engines' distributions
// are not.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t nextBits() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [-1, 1).
    float next() { return static_cast<float>(nextBits() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(nextBits() >> 8) * (1.0f / 16777216.0f); }

private:
    std::uint32_t state_;
};

std::uint32_t mixSeed(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x85EBCA6Bu ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h;
}

// Band-limits the jumps of square and saw waves, which would otherwise alias into a harsh fizz at
// the high pitches the pings and coins use.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Oscillator {
public:
    Oscillator(Wave wave, float duty, std::uint32_t seed)
        : wave_(wave), duty_(std::clamp(static_cast<double>(duty), 0.02, 0.98)), noise_(seed) {}

    float next(double hz) {
        const double step = hz * kPerSample;
        const double dt = std::min(step, 0.5);
        double out = 0;
        switch (wave_) {
            case Wave::square:
                out = phase_ < duty_ ? 1.0 : -1.0;
                out += polyBlep(phase_, dt);
                out -= polyBlep(phase_ >= duty_ ? phase_ - duty_ : phase_ - duty_ + 1.0, dt);
                break;
            case Wave::saw:
                out = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
                break;
            case Wave::triangle:
                out = 1.0 - 4.0 * std::abs(phase_ - 0.5);
                break;
            case Wave::sine:
                out = std::sin(kTwoPi * phase_);
                break;
            case Wave::noise:
                // Sample-and-hold noise: the clock is the "pitch", low is a rumble, high a hiss.
                noiseClock_ += step;
                if (noiseClock_ >= 1.0) {
                    noiseClock_ -= std::floor(noiseClock_);
                    held_ = noise_.next();
                }
                out = held_;
                break;
            case Wave::none:
                break;
        }
        phase_ += dt;
        if (phase_ >= 1.0) {
            phase_ -= 1.0;
        }
        return static_cast<float>(out);
    }

private:
    Wave wave_;
    double duty_;
    double phase_ = 0;
    double noiseClock_ = 1.0;  // draws a value on the first sample
    float held_ = 0;
    Noise noise_;
};

// State-variable filter in the trapezoidal form: stable at any cutoff and while it sweeps.
class Svf {
public:
    void tune(double hz, double q) {
        const double g = std::tan(3.141592653589793 * std::clamp(hz, 20.0, kRate * 0.45) / kRate);
        k_ = 1.0 / std::max(q, 0.1);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    struct Out {
        double low;
        double band;  // unity gain at the centre
        double high;
    };
    Out process(double v0) {
        const double v3 = v0 - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {v2, k_ * v1, v0 - k_ * v1 - v2};
    }

private:
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

double sweep(double from, double to, double u) {
    return to > 0 && to != from ? from * std::pow(to / from, u) : from;
}

double toneSeconds(const Tone& tone) {
    return tone.attack + tone.hold + tone.decay;
}

// One strike of a tone, added into out (which holds room samples).
void strike(const Tone& tone, double shift, double amp, std::uint32_t seed, float* out, std::size_t room) {
    const double length = toneSeconds(tone);
    const auto count = std::min(room, static_cast<std::size_t>(std::ceil(length * kRate)));
    if (count == 0 || length <= 0) {
        return;
    }
    // A pitch of zero or less would turn the slide into a division by zero; hold it at an inaudible 1 Hz.
    const double base = std::max(tone.startHz, 1.0f) * semitones(shift);
    const double end = std::max(tone.endHz > 0 ? tone.endHz : tone.startHz, 1.0f) * semitones(shift);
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
        const bool retune = i % kRetuneEvery == 0;
        if (retune) {
            if (tone.vibratoDepth != 0) {
                vibrato = semitones(tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t));
            }
            if (tone.tremoloDepth > 0) {
                tremolo = 1.0 - tone.tremoloDepth * (0.5 + 0.5 * std::sin(kTwoPi * tone.tremoloHz * t));
            }
        }
        double pitch = hz * vibrato;
        if (arpNotes > 0 && tone.arpeggioStep > 0) {
            auto index = static_cast<int>(t / tone.arpeggioStep);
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
            env = (1.0 - std::min(d, 1.0)) * (1.0 - std::min(d, 1.0));
        }
        out[i] += static_cast<float>(s * env * tremolo * amp);
        hz *= slidePerSample;
    }
}

void renderTones(const std::array<Tone, 5>& tones, double amp, std::uint32_t seed, float* out,
                 std::size_t room) {
    for (std::size_t ti = 0; ti < tones.size(); ++ti) {
        const Tone& tone = tones[ti];
        if (tone.wave == Wave::none) {
            continue;
        }
        Noise scatter(mixSeed(seed, static_cast<std::uint32_t>(ti) + 101));
        for (int r = 0; r < std::max(tone.repeats, 1); ++r) {
            const double onset =
                tone.delay + r * tone.repeatEvery + tone.timeScatter * tone.repeatEvery * scatter.unit();
            const double shift = r * tone.repeatPitch + tone.pitchScatter * scatter.next();
            const auto at = static_cast<std::size_t>(std::lround(std::max(onset, 0.0) * kRate));
            if (at >= room) {
                continue;
            }
            strike(tone, shift, amp * tone.gain * std::pow(tone.repeatGain, r),
                   mixSeed(seed, static_cast<std::uint32_t>(ti * 977 + static_cast<std::size_t>(r))),
                   out + at, room - at);
        }
    }
}

double peakScale(float peak, double level) {
    return peak > 0 ? std::clamp(level, 0.0, 0.99) * 32767.0 / peak : 0.0;
}

std::int16_t toSample(float mixed, double scale) {
    const double s = std::clamp(mixed * scale, -32767.0, 32767.0);
    return static_cast<std::int16_t>(s < 0 ? s - 0.5 : s + 0.5);
}

// Scales the mix so its peak sits at level and converts it; a silent mix stays silent.
std::vector<std::int16_t> toPcm(const std::vector<float>& mix, double level) {
    float peak = 0;
    for (float s : mix) {
        peak = std::max(peak, std::abs(s));
    }
    const double scale = peakScale(peak, level);
    std::vector<std::int16_t> pcm(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        pcm[i] = toSample(mix[i], scale);
    }
    return pcm;
}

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

struct Note {
    enum class Kind { pitch, rest, kick, snare, hat };
    Kind kind = Kind::rest;
    int key = 0;  // MIDI number: 60 is middle C
    int steps = 1;
};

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
    if (at + 1 != token.size() || token[at] < '0' || token[at] > '8') {
        return std::nullopt;
    }
    return (token[at] - '0' + 1) * 12 + key;
}

std::optional<Note> readToken(std::string_view token) {
    Note note;
    if (const auto star = token.find('*'); star != std::string_view::npos) {
        const std::string_view count = token.substr(star + 1);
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

std::vector<Note> readNotes(const Voice& voice) {
    std::vector<Note> notes;
    for (std::string_view list : voice.notes) {
        forEachToken(list,
                     [&](std::string_view token) { notes.push_back(readToken(token).value_or(Note{})); });
    }
    return notes;
}

double stepFrames(const Piece& piece) {
    return kRate * 60.0 / (std::max(piece.bpm, 1.0f) * std::max(piece.stepsPerBeat, 1));
}

int pieceSteps(const Piece& piece) {
    int steps = 0;
    for (const Voice& voice : piece.voices) {
        if (voice.wave != Wave::none) {
            steps = std::max(steps, Synth::steps(voice));
        }
    }
    return steps;
}

// A pitched note of a voice: attack, decay to sustain, held for the gate, then released. The envelope
// is stepped by additions, since this loop makes most of the music's samples.
std::size_t noteGate(const Voice& voice, double frames) {
    return static_cast<std::size_t>(frames * std::clamp(static_cast<double>(voice.gate), 0.05, 1.0));
}

std::size_t noteRelease(const Voice& voice) {
    return static_cast<std::size_t>(std::max(voice.release, 0.002f) * kRate);
}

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
    const double attackStep = 1.0 / std::max(voice.attack * kRate, 1.0);
    const double decayStep = (1.0 - sustain) / std::max(voice.decay * kRate, 1.0);
    double level = 0;
    double releaseStep = 0;
    bool rising = true;
    double vibrato = 1.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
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

const std::array<Tone, 5>* drumTones(Note::Kind kind) {
    return kind == Note::Kind::kick    ? &kKick
           : kind == Note::Kind::snare ? &kSnare
           : kind == Note::Kind::hat   ? &kHat
                                       : nullptr;
}

// Equal-power pan: the left and right gains of a voice.
std::pair<double, double> panGains(const Voice& voice) {
    const double angle = (std::clamp(voice.pan, -1.0f, 1.0f) + 1.0) * 3.141592653589793 / 4.0;
    return {std::cos(angle) * voice.gain, std::sin(angle) * voice.gain};
}

// Adds a mono sound into the stereo mix at a frame, wrapping past the end to the start.
void addWrapped(const std::vector<float>& sound, std::size_t at, double left, double right,
                std::vector<float>& mix) {
    const std::size_t frames = mix.size() / 2;
    if (frames == 0) {
        return;
    }
    std::size_t f = at % frames;
    for (float s : sound) {
        mix[2 * f] += static_cast<float>(s * left);
        mix[2 * f + 1] += static_cast<float>(s * right);
        if (++f == frames) {
            f = 0;
        }
    }
}

double soundSeconds(const std::array<Tone, 5>& tones) {
    double longest = 0;
    for (const Tone& tone : tones) {
        if (tone.wave == Wave::none) {
            continue;
        }
        const double every = std::max(tone.repeats - 1, 0) * tone.repeatEvery;
        longest =
            std::max(longest, tone.delay + every + tone.timeScatter * tone.repeatEvery + toneSeconds(tone));
    }
    return longest;
}

}  // namespace

double Synth::seconds(const Effect& effect) {
    return soundSeconds(effect.tones);
}

std::vector<std::int16_t> Synth::render(const Effect& effect) {
    std::vector<float> mix(static_cast<std::size_t>(std::ceil(seconds(effect) * kRate)), 0.0f);
    std::uint32_t seed = 2166136261u;
    for (char c : effect.name) {
        seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    renderTones(effect.tones, 1.0, seed, mix.data(), mix.size());
    // A short fade keeps a resonant filter still ringing at the cut from clicking.
    const std::size_t fade = std::min<std::size_t>(mix.size(), 128);
    for (std::size_t i = 0; i < fade; ++i) {
        mix[mix.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return toPcm(mix, effect.level);
}

int Synth::steps(const Voice& voice) {
    int steps = 0;
    for (std::string_view list : voice.notes) {
        forEachToken(list, [&](std::string_view token) { steps += readToken(token).value_or(Note{}).steps; });
    }
    return steps;
}

double Synth::seconds(const Piece& piece) {
    return pieceSteps(piece) * stepFrames(piece) / kRate;
}

std::vector<std::string> Synth::noteFaults(std::string_view notes) {
    std::vector<std::string> faults;
    forEachToken(notes, [&](std::string_view token) {
        if (!readToken(token)) {
            faults.push_back("cannot read the note \"" + std::string(token) + "\"");
        }
    });
    return faults;
}

std::vector<std::int16_t> Synth::render(const Piece& piece) {
    const double step = stepFrames(piece);
    const int total = pieceSteps(piece);
    const auto frames = static_cast<std::size_t>(std::lround(total * step));
    std::vector<float> mix(frames * 2, 0.0f);
    std::vector<float> sound;
    for (std::size_t pi = 0; pi < piece.voices.size(); ++pi) {
        const Voice& voice = piece.voices[pi];
        const std::vector<Note> notes = readNotes(voice);
        if (voice.wave == Wave::none || notes.empty()) {
            continue;
        }
        const auto [left, right] = panGains(voice);
        int at = 0;
        std::uint32_t hit = 0;
        while (at < total) {
            for (const Note& note : notes) {
                if (at >= total) {
                    break;
                }
                const auto onset = static_cast<std::size_t>(std::lround(at * step));
                const double length = note.steps * step;
                const std::array<Tone, 5>* drum = drumTones(note.kind);
                if (note.kind == Note::Kind::pitch) {
                    renderNote(voice, note.key, length, sound);
                    addWrapped(sound, onset, left, right, mix);
                } else if (drum) {
                    sound.assign(static_cast<std::size_t>(std::ceil(soundSeconds(*drum) * kRate)), 0.0f);
                    renderTones(*drum, 1.0, mixSeed(static_cast<std::uint32_t>(pi), ++hit), sound.data(),
                                sound.size());
                    addWrapped(sound, onset, left, right, mix);
                }
                at += note.steps;
            }
        }
    }
    return toPcm(mix, piece.level);
}

namespace {

// Frames mixed at a time: 93 ms, long enough that a note rendered for one window serves the next
// few, short enough that the window's mix is small.
constexpr std::size_t kWindowFrames = 4096;

}  // namespace

PieceStream::PieceStream(const Piece& piece) : piece_(piece) {
    const double step = stepFrames(piece);
    const int total = pieceSteps(piece);
    frames_ = static_cast<std::size_t>(std::lround(total * step));
    // The notes as Synth::render walks them: voice by voice, each voice's lists over and over until
    // the longest voice ends, the drum hits seeded by their count within the voice.
    for (std::size_t pi = 0; pi < piece.voices.size(); ++pi) {
        const Voice& voice = piece.voices[pi];
        const std::vector<Note> notes = readNotes(voice);
        if (voice.wave == Wave::none || notes.empty()) {
            continue;
        }
        std::tie(left_[pi], right_[pi]) = panGains(voice);
        int at = 0;
        std::uint32_t hit = 0;
        while (at < total) {
            for (const Note& note : notes) {
                if (at >= total) {
                    break;
                }
                Event event;
                event.onset = static_cast<std::size_t>(std::lround(at * step));
                event.voice = pi;
                event.kind = static_cast<int>(note.kind);
                event.key = note.key;
                event.noteFrames = note.steps * step;
                if (note.kind == Note::Kind::pitch) {
                    event.length = noteGate(voice, event.noteFrames) + noteRelease(voice);
                    events_.push_back(event);
                } else if (const std::array<Tone, 5>* drum = drumTones(note.kind)) {
                    event.drumSeed = mixSeed(static_cast<std::uint32_t>(pi), ++hit);
                    event.length = static_cast<std::size_t>(std::ceil(soundSeconds(*drum) * kRate));
                    events_.push_back(event);
                }
                at += note.steps;
            }
        }
    }
    // The whole render scales by the peak of the whole mix: one pass finds it.
    float peak = 0;
    std::vector<float> mix;
    for (std::size_t start = 0; start < frames_; start += kWindowFrames) {
        mix.assign(std::min(kWindowFrames, frames_ - start) * 2, 0.0f);
        mixWindow(start, mix.size() / 2, mix.data());
        for (float s : mix) {
            peak = std::max(peak, std::abs(s));
        }
    }
    scale_ = peakScale(peak, piece.level);
    cache_.clear();
}

const std::vector<float>& PieceStream::sound(std::size_t index) {
    auto [entry, fresh] = cache_.try_emplace(index);
    if (fresh) {
        const Event& event = events_[index];
        if (event.kind == static_cast<int>(Note::Kind::pitch)) {
            renderNote(piece_.voices[event.voice], event.key, event.noteFrames, entry->second.sound);
        } else {
            const std::array<Tone, 5>& drum = *drumTones(static_cast<Note::Kind>(event.kind));
            entry->second.sound.assign(event.length, 0.0f);
            renderTones(drum, 1.0, event.drumSeed, entry->second.sound.data(), event.length);
        }
    }
    entry->second.used = true;
    return entry->second.sound;
}

void PieceStream::mixWindow(std::size_t start, std::size_t count, float* mix) {
    // Each sample gets the same additions in the same order as in Synth::render (event by event, a
    // wrapped tail after the head), so the floats, and then the samples, are the same.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event& event = events_[i];
        const std::size_t begin = event.onset % frames_;
        const std::size_t end = begin + event.length;
        // The sound's frame `a` lands on the piece's frame a - base, for base = 0, frames, 2 frames...
        for (std::size_t base = 0; base < end; base += frames_) {
            const std::size_t lo = std::max(begin, start + base);
            const std::size_t hi = std::min(end, start + count + base);
            if (lo >= hi) {
                continue;
            }
            const std::vector<float>& s = sound(i);
            const double left = left_[event.voice];
            const double right = right_[event.voice];
            for (std::size_t a = lo; a < hi; ++a) {
                const std::size_t f = a - base - start;
                mix[2 * f] += static_cast<float>(s[a - begin] * left);
                mix[2 * f + 1] += static_cast<float>(s[a - begin] * right);
            }
        }
    }
    // Keep only the sounds this window used: the next window, if it follows, needs no others.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (!it->second.used) {
            it = cache_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void PieceStream::render(std::size_t frame, std::size_t count, std::int16_t* out) {
    if (frames_ == 0) {
        std::fill(out, out + count * 2, std::int16_t{0});
        return;
    }
    frame %= frames_;
    while (count > 0) {
        const std::size_t start = frame / kWindowFrames * kWindowFrames;
        if (start != windowStart_) {
            window_.assign(std::min(kWindowFrames, frames_ - start) * 2, 0.0f);
            mixWindow(start, window_.size() / 2, window_.data());
            windowStart_ = start;
        }
        const std::size_t from = frame - start;
        const std::size_t run = std::min(count, window_.size() / 2 - from);
        for (std::size_t i = 0; i < run * 2; ++i) {
            out[i] = toSample(window_[from * 2 + i], scale_);
        }
        out += run * 2;
        count -= run;
        frame += run;
        if (frame == frames_) {
            frame = 0;
        }
    }
}

}  // namespace deepdeck
