#pragma once

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

namespace deepdeck {

// Arithmetic on stored stats, shared by the hero and the monster: sums and differences are taken in
// 64 bits and kept in the store's 32-bit range, so a stored extreme value saturates instead of
// overflowing.

inline int saturate(long long value) {
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

inline long long wide(int value) { return value; }

/// A whole piece of a stored id string as a decimal integer, or nothing: no trailing text, no empty
/// piece, no overflow.
inline std::optional<int> parseInt(std::string_view piece) {
    int value = 0;
    const char* end = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(piece.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace deepdeck
