#include "audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include "audio/SynthOscillators.h"
#include "audio/SynthParts.h"

namespace deepdeck {

using synth::Note;
using synth::drumTones;
using synth::kRate;
using synth::mixSeed;
using synth::noteGate;
using synth::noteRelease;
using synth::peakScale;
using synth::readNotes;
using synth::renderNote;
using synth::renderTones;
using synth::soundSeconds;
using synth::toPcm;
using synth::toSample;

namespace {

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

// Frames mixed at a time: 93 ms, long enough that a note rendered for one window serves the next
// few, short enough that the window's mix is small.
constexpr std::size_t kWindowFrames = 4096;

}  // namespace

double Synth::seconds(const Piece& piece) {
    return pieceSteps(piece) * stepFrames(piece) / kRate;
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
