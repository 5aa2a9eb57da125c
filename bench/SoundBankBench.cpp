// What synthesizing the sound bank costs at start-up: the whole bank (the audio opens after it, so
// the window waits for it), and effects and music apart, to see which to move off the start if it grows.

#include <benchmark/benchmark.h>

#include "audio/SoundBank.h"
#include "audio/Synth.h"

using deepdeck::Effect;
using deepdeck::Piece;
using deepdeck::SoundBank;
using deepdeck::Synth;

namespace {

void renderEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (const Effect& effect : SoundBank::effects()) {
            benchmark::DoNotOptimize(Synth::render(effect));
        }
    }
}
BENCHMARK(renderEffects)->Unit(benchmark::kMillisecond);

void renderPieces(benchmark::State& state) {
    for (auto _ : state) {
        for (const Piece& piece : SoundBank::pieces()) {
            benchmark::DoNotOptimize(Synth::render(piece));
        }
    }
}
BENCHMARK(renderPieces)->Unit(benchmark::kMillisecond);

void renderWholeBank(benchmark::State& state) {
    for (auto _ : state) {
        for (const Effect& effect : SoundBank::effects()) {
            benchmark::DoNotOptimize(Synth::render(effect));
        }
        for (const Piece& piece : SoundBank::pieces()) {
            benchmark::DoNotOptimize(Synth::render(piece));
        }
    }
}
BENCHMARK(renderWholeBank)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
