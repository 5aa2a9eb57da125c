#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "game/rules/Arith.h"

namespace deepdeck::platform {
class Log;
class PreferenceStore;
}  // namespace deepdeck::platform

namespace deepdeck {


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

/// The range the game keeps one stored number in. The game never writes a value outside it;
/// one that is there came from a damaged or edited store, and is brought back into it on load.
struct StoredRange {
    std::string_view key;
    /// The lowest value the game writes.
    int floor;
    /// The key of the value's maximum, and what that key reads while it is missing; no key, no cap.
    std::string_view capKey = {};
    int capFallback = 0;
    /// The value follows its maximum down, even below the floor (a lowered maximum hit points takes
    /// the hit points with it, below 0 too): under such a maximum only a value above it is wrong.
    /// Without this, a maximum below the floor is none the rules give, and the value is left alone.
    bool followsCap = false;
};

// The hero's numbers. Current values stay between 0 and their maximum (add caps, sub floors); the
// kill count and the level only ever rise from 0 and 1; the item bonuses only rise, by the item
// values, all positive. The maxima themselves have no bound: nothing writes gold, hit-ratio or mana
// capacity, and an item may lower the maximum hit points below 0.
inline constexpr std::array<StoredRange, 17> kPlayerRanges{{
    {.key = "playerHp", .floor = 0, .capKey = "playerMaxHp", .capFallback = 6, .followsCap = true},
    {.key = "playerMp", .floor = 0, .capKey = "playerMaxMp", .capFallback = 6, .followsCap = true},
    {.key = "playerArmor", .floor = 0, .capKey = "playerMaxArmor", .capFallback = 1},
    {.key = "playerDmg", .floor = 0, .capKey = "playerMaxDmg", .capFallback = 1},
    {.key = "gold", .floor = 0, .capKey = "maxGold", .capFallback = 6},
    {.key = "hitRatio", .floor = 0, .capKey = "maxHitRatio", .capFallback = 30},
    {.key = "killCount", .floor = 0},
    {.key = "playerLevel", .floor = 1},
    {.key = "IceBurf", .floor = 0},
    {.key = "FireBurf", .floor = 0},
    {.key = "LightningBurf", .floor = 0},
    {.key = "HolyBurf", .floor = 0},
    {.key = "PhysicsBurf", .floor = 0},
    {.key = "ArcaneBurf", .floor = 0},
    {.key = "NatureBurf", .floor = 0},
    {.key = "BattleBeforeMana", .floor = 0},
    {.key = "DoubleDamage", .floor = 0},
}};

// The monster's numbers. Its maximum hit points and mana only ever grow from 6 and 0, so they come
// first and bound the current values after them. Nothing writes the armor and hit-ratio maxima, so
// they are taken as stored; "monsterDmg" is left out because every monster card writes it before
// a battle reads it.
inline constexpr std::array<StoredRange, 7> kMonsterRanges{{
    {.key = "monsterMaxHp", .floor = 6},
    {.key = "monsterHp", .floor = 0, .capKey = "monsterMaxHp", .capFallback = 6},
    {.key = "monsterMaxMp", .floor = 0},
    {.key = "monsterMp", .floor = 0, .capKey = "monsterMaxMp", .capFallback = 0},
    {.key = "monsterArmor", .floor = 0, .capKey = "monsterMaxArmor", .capFallback = 3},
    {.key = "monsterHitRatio", .floor = 0, .capKey = "monsterMaxHitRatio", .capFallback = 30},
    {.key = "monsterLevel", .floor = 1},
}};

/// A table whose keys are unique and whose caps are settled before the values they bound: no row
/// names as its cap a key that a later row corrects.
template <std::size_t N>
consteval bool wellOrdered(const std::array<StoredRange, N>& ranges) {
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            if (ranges[i].key == ranges[j].key || ranges[i].capKey == ranges[j].key) {
                return false;
            }
        }
    }
    return true;
}
static_assert(wellOrdered(kPlayerRanges) && wellOrdered(kMonsterRanges),
              "stored ranges: one row per key, each cap's own row before the rows it bounds");

/// The scene-start check: every key of the table that holds a number outside its range gets the
/// nearest value inside it, written back to the store and logged ("player: stored "gold" was
/// -100, below 0; using 0"). A missing key stays missing, and a key stored as another type is left
/// as it is (its property reads its default). `who` names the subsystem in the log.
void keepInRange(std::span<const StoredRange> ranges, platform::PreferenceStore& store, platform::Log& log,
                 std::string_view who);

}  // namespace deepdeck
