#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace deepdeck {

// The hero's stored id lists: "1.5.11" (skills, items) and "1u1.5u2" (skill upgrades: an id, "u" and
// the skill's level). The game only ever writes whole decimal numbers, each id once and each level
// from 1 up; anything else comes from a damaged or edited store.

/// Why a piece of a stored list was skipped.
enum class SkippedPiece {
    malformed,      ///< not the game's format: empty, not a decimal 32-bit number, no "u"
    duplicate,      ///< an id listed before it (in the text or in the list appended to)
    levelBelowOne,  ///< an upgrade whose level is 0 or negative
};

/// Called once for every skipped piece, in text order.
using SkipPiece = std::function<void(std::string_view piece, SkippedPiece why)>;

/// Appends the ids of a stored list to ids, in text order, skipping the pieces the game never writes.
/// Linear in the length of the text (ids are checked against the ones seen with a hash set).
void parseIdList(std::string_view text, std::vector<int>& ids, const SkipPiece& skip);

/// Appends the entries of a stored upgrade list to ids and levels, in step and in text order,
/// skipping the pieces the game never writes; an id that repeats keeps its first entry. Linear.
void parseUpgradeList(std::string_view text, std::vector<int>& ids, std::vector<int>& levels,
                      const SkipPiece& skip);

}  // namespace deepdeck
