#pragma once

#include <algorithm>
#include <limits>

namespace deepdeck {

// Arithmetic on stats, shared by the hero and the monster: sums and differences are taken in 64 bits
// and kept in the store's 32-bit range, so an extreme value saturates instead of overflowing.

inline int saturate(long long value) {
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline long long wide(int value) { return value; }

/// value + add, capped at cap.
inline int capAdd(int value, int add, int cap) { return saturate(std::min(wide(value) + add, wide(cap))); }

/// value - sub, floored at 0.
inline int floorSub(int value, int sub) { return saturate(std::max(wide(value) - sub, 0LL)); }

}  // namespace deepdeck
