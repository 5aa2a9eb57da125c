#include "platform/RandomSource.h"

#include <utility>

namespace deepdeck::platform {

SeededRandom::SeededRandom(std::uint64_t seed) : engine_(seed) {}

namespace {

// Rejection sampling keeps every value equally likely: draws at or above the largest multiple of the
// span are drawn again.
// Counts each draw from the engine, so a replay can say how far into the sequence a run got.
template <std::uint64_t Span>
std::uint64_t below(std::mt19937_64& engine, std::uint64_t& consumed) {
    constexpr std::uint64_t limit = UINT64_MAX - (UINT64_MAX % Span);
    std::uint64_t r;
    do {
        r = engine();
        ++consumed;
    } while (r >= limit);
    return r % Span;
}

}  // namespace

int SeededRandom::range(int min, int max) {
    if (min >= max) {
        return min;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // The game's dice and sound choosers: with the span known at compile time the divisions become
    // multiplications (a simulated run draws a few thousand times). Same values as the general case.
    std::uint64_t offset;
    switch (span) {
        case 2:
            offset = below<2>(engine_, consumed_);
            break;
        case 3:
            offset = below<3>(engine_, consumed_);
            break;
        case 6:
            offset = below<6>(engine_, consumed_);
            break;
        default: {
            const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
            std::uint64_t r;
            do {
                r = engine_();
                ++consumed_;
            } while (r >= limit);
            offset = r % span;
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(offset));
}

void SeededRandom::skip(std::uint64_t n) {
    engine_.discard(n);
    consumed_ += n;
}

int ScriptedRandom::range(int min, int max) {
    if (queue_.empty()) {
        ++unscripted_;
        return fallback_.range(min, max);
    }
    const int value = queue_.front();
    queue_.pop_front();
    const bool inRange = min >= max ? value == min : (value >= min && value < max);
    if (inRange) {
        return value;
    }
    errors_.push_back("scripted draw " + std::to_string(value) + " outside [" + std::to_string(min) + "," +
                      std::to_string(max) + ")");
    return fallback_.range(min, max);
}

std::vector<std::string> ScriptedRandom::takeErrors() { return std::exchange(errors_, {}); }

}  // namespace deepdeck::platform
