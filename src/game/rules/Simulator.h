#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/rules/Events.h"
#include "game/rules/Tables.h"
#include "platform/RandomSource.h"

namespace deepdeck::rules {

/// What the simulated player does where the game leaves a choice: every card is swiped on (a run ends
/// only at the defeat) and the full charge spends full gold by itself, so the ad offer is the one
/// choice left.
enum class Policy { skipAds, watchAds };

/// The policy of a name ("skip-ads", "watch-ads").
std::optional<Policy> policyNamed(std::string_view name);
std::string_view policyName(Policy policy);

/// What ended a run: the monster's last blow before the hero fell.
enum class Blow { none, attack, skill, fireTick };
std::string_view blowName(Blow blow);

/// One whole run, new game to defeat.
struct RunResult {
    std::uint64_t seed = 0;
    int kills = 0;
    int heroLevel = 1;
    int monsterLevel = 1;
    /// Battle turns, over every battle of the run.
    int turns = 0;
    int battles = 0;
    /// The monster entry (its id) that won, its level, whether it was an elite, and its last blow.
    int deathMonster = 0;
    int deathLevel = 0;
    bool deathElite = false;
    Blow deathBlow = Blow::none;
    /// The skill of that blow (0 unless deathBlow is skill).
    int deathSkill = 0;
    /// Cards shown, by kind.
    std::array<int, kCardKinds> cards{};
    /// Every card decision by kind, also those a full hero draws again, and their expected number:
    /// the sum of each decision's chance in the table at the hero level of the moment.
    std::array<int, kCardKinds> draws{};
    std::array<double, kCardKinds> drawChances{};
    /// Rewards taken, by kind, and their expected number from the table.
    std::array<int, kRewardKinds> rewards{};
    std::array<double, kRewardKinds> rewardChances{};
    int adsWatched = 0;
    int fullCharges = 0;
    /// Gold spent by the full charges (each spends all the hero has).
    int goldSpent = 0;
    /// Elites among the kills.
    int eliteKills = 0;
    /// The hero at the defeat: maxima, damage, hit ratio, and the skills and items owned.
    int heroMaxHp = 0;
    int heroMaxMp = 0;
    int heroMaxArmor = 0;
    int heroDmg = 0;
    int heroHitRatio = 0;
    int heroSkills = 0;
    int heroItems = 0;
    /// The kill record the run filed: its kill count, and whether it beat the records before it (always,
    /// for a run on its own).
    int record = 0;
    /// The run hit the turn or card bound and was stopped (a table on which neither side can win).
    bool stalled = false;
};

/// The most battle turns, and the most cards, one run may take before it is stopped as stalled.
inline constexpr int kMaxTurnsPerRun = 1'000'000;
inline constexpr int kMaxCardsPerRun = 1'000'000;

/// Plays one run on the table with the policy, drawing from `random` exactly as the game draws from
/// its random source after a new game (the scene's sound choosers included).
RunResult playRun(platform::RandomSource& random, const BalanceTable& table, Policy policy);
/// The same on a seeded generator (SeededRandom(seed)), the fast way.
RunResult playRun(std::uint64_t seed, const BalanceTable& table, Policy policy);

/// The seed of run `index` of a simulation seeded with `seed`: fixed by the two alone, so the runs
/// come out the same however they are spread over threads.
std::uint64_t runSeed(std::uint64_t seed, std::uint64_t index);

}  // namespace deepdeck::rules
