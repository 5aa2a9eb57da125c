#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/Synth.h"

// The synthesizer's building blocks, shared by its tones (Synth.cpp), its voices (SynthVoices.cpp) and
// its pieces (SynthPieces.cpp): the rate, the noise, the oscillators and the filter.
namespace deepdeck::synth {

constexpr double kRate = Synth::sampleRate;
constexpr double kPerSample = 1.0 / kRate;
constexpr double kTwoPi = 6.283185307179586;
// Filter coefficients, vibrato and tremolo cost a tan(), exp2() or sin() each; updated this often
// (every 0.7 ms) they are still smooth to the ear, and rendering the bank takes a fraction of the time.
constexpr int kRetuneEvery = 32;

inline double semitones(double n) {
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

inline std::uint32_t mixSeed(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x85EBCA6Bu ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h;
}

// Band-limits the jumps of square and saw waves, which would otherwise alias into a harsh fizz at
// the high pitches the pings and coins use.
inline double polyBlep(double t, double dt) {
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

}  // namespace deepdeck::synth
