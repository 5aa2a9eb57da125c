// What the sound bank costs. Nothing is synthesized before the first frame: an effect is made when it
// is first played (on the main thread, so the longest one is a frame's hitch at worst), each piece of
// music is prepared once on a worker thread (one pass to find its level), and the music is then
// streamed on the audio device's thread, a device buffer at a time. The whole render of the pieces,
// which the game no longer keeps, is timed beside it for comparison.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audio/SoundBank.h"
#include "audio/Synth.h"

using deepdeck::Effect;
using deepdeck::Piece;
using deepdeck::PieceStream;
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

// The longest single effect: the worst hitch a first play can cause.
void renderLongestEffect(benchmark::State& state) {
    const Effect& longest = *std::max_element(SoundBank::effects().begin(), SoundBank::effects().end(),
                                              [](const Effect& a, const Effect& b) {
                                                  return Synth::seconds(a) < Synth::seconds(b);
                                              });
    for (auto _ : state) {
        benchmark::DoNotOptimize(Synth::render(longest));
    }
}
BENCHMARK(renderLongestEffect)->Unit(benchmark::kMillisecond);

void preparePieces(benchmark::State& state) {
    for (auto _ : state) {
        for (const Piece& piece : SoundBank::pieces()) {
            PieceStream stream(piece);
            benchmark::DoNotOptimize(stream.frames());
        }
    }
}
BENCHMARK(preparePieces)->Unit(benchmark::kMillisecond);

// One second of each piece in 1,024-frame buffers, as the device asks for it: the share of a core the
// music takes while it plays is this time divided by the six seconds made.
void streamOneSecondOfEachPiece(benchmark::State& state) {
    std::vector<PieceStream> streams(SoundBank::pieces().begin(), SoundBank::pieces().end());
    std::vector<std::int16_t> buffer(2 * 1024);
    std::size_t frame = 0;
    for (auto _ : state) {
        for (PieceStream& stream : streams) {
            for (std::size_t made = 0; made < static_cast<std::size_t>(Synth::sampleRate); made += 1024) {
                stream.render(frame + made, 1024, buffer.data());
                benchmark::DoNotOptimize(buffer.data());
            }
        }
        frame += static_cast<std::size_t>(Synth::sampleRate);
    }
}
BENCHMARK(streamOneSecondOfEachPiece)->Unit(benchmark::kMillisecond);

void renderWholePieces(benchmark::State& state) {
    for (auto _ : state) {
        for (const Piece& piece : SoundBank::pieces()) {
            benchmark::DoNotOptimize(Synth::render(piece));
        }
    }
}
BENCHMARK(renderWholePieces)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
