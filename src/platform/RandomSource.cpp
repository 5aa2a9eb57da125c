#include "platform/RandomSource.h"

#include <utility>

namespace deepdeck::platform {

SeededRandom::SeededRandom(std::uint64_t seed) : engine_(seed) {}

int SeededRandom::range(int min, int max) {
    if (min >= max) {
        return min;
    }
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r;
    do {
        r = engine_();
        ++consumed_;
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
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
