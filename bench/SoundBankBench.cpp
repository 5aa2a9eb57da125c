// What synthesizing the sound bank costs at start-up: the whole bank (the audio opens after it, so
// the window waits for it), and effects and music apart, to see which to move off the start if it grows.

#include <benchmark/benchmark.h>

#include "platform/SoundBank.h"
#include "platform/Synth.h"

using deepdeck::platform::Effect;
using deepdeck::platform::Piece;
using deepdeck::platform::SoundBank;
using deepdeck::platform::Synth;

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
