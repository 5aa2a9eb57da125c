#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace deepdeck::rules {

// The balance numbers of the game: what the battle, the cards and the rewards read. The game plays
// on builtInTable(); the simulator can read another from a file. Names, pictures and texts are the
// scene's business and live with the catalogs (game/catalog).

enum class SkillType { attack = 0, heal = 1 };
enum class SkillProperty { physics = 0, ice = 1, fire = 2, lightning = 3, holy = 4, arcane = 5, nature = 6 };
enum class SkillSpecial {
    freeze = 0,
    armor = 1,
    fullArmor = 2,
    fireDot = 3,
    healDot = 4,
    mana = 5,
    manaDot = 6,
    manaBurn = 7,
    fireBurf = 8,
    iceBurf = 9,
    lightningBurf = 10,
    holyBurf = 11,
    physicsBurf = 12,
    arcaneBurf = 13,
    natureBurf = 14,
};
enum class ItemType {
    Hp = 0,
    Damage = 1,
    Armor = 2,
    Fire = 3,
    Ice = 4,
    Lightning = 5,
    Holy = 6,
    Arcane = 7,
    Physics = 8,
    Nature = 9,
    BattleBeforeMana = 10,
    DoubleDamage = 11,
};
enum class ItemProperty { up = 0, down = 1 };
enum class ItemShape { armor = 0, weapon = 1, accessory = 2, potion = 3 };

/// A stat the header draws as a bar of icons.
enum class Stat { hp, mp, armor, gold };

/// What the face-down card turns into.
enum class CardKind { gold, mana, heal, scroll, monster };
inline constexpr std::size_t kCardKinds = 5;
/// What the reward page grants.
enum class RewardKind { armor, gold, heal, item, skill, mana };
inline constexpr std::size_t kRewardKinds = 6;

struct SkillNumbers {
    int skillId = 0;
    int skillValue = 0;
    /// The tier: the reward page offers a skill only from a hero level this high.
    int skillClass = 1;
    int skillPercent = 0;
    SkillType skillType = SkillType::attack;
    SkillProperty skillProperty = SkillProperty::physics;
    SkillSpecial skillSpecial = SkillSpecial::freeze;
};

struct ItemNumbers {
    int itemId = 0;
    ItemType itemType = ItemType::Hp;
    int itemValue = 0;
    int itemClass = 1;
    ItemProperty itemProperty = ItemProperty::up;
    ItemShape itemShape = ItemShape::armor;
};

/// The game's own skills. Ids run 1-5, 11-15 and 21-25 by tier; the reward page offers skills by
/// tier. The catalog (game/catalog/Skill.cpp) names them row for row, checked when it compiles.
inline constexpr std::array<SkillNumbers, 15> kBuiltInSkills{{
    {1, 2, 1, 18, SkillType::attack, SkillProperty::fire, SkillSpecial::fireDot},
    {2, 2, 1, 18, SkillType::attack, SkillProperty::ice, SkillSpecial::freeze},
    {3, 2, 1, 18, SkillType::attack, SkillProperty::arcane, SkillSpecial::manaBurn},
    {4, 2, 1, 18, SkillType::attack, SkillProperty::physics, SkillSpecial::armor},
    {5, 2, 1, 18, SkillType::heal, SkillProperty::nature, SkillSpecial::healDot},
    {11, 3, 2, 18, SkillType::attack, SkillProperty::fire, SkillSpecial::fireDot},
    {12, 3, 2, 18, SkillType::attack, SkillProperty::ice, SkillSpecial::freeze},
    {13, 3, 2, 18, SkillType::attack, SkillProperty::arcane, SkillSpecial::manaDot},
    {14, 2, 2, 18, SkillType::attack, SkillProperty::physics, SkillSpecial::fullArmor},
    {15, 3, 2, 18, SkillType::heal, SkillProperty::nature, SkillSpecial::healDot},
    {21, 3, 3, 18, SkillType::attack, SkillProperty::fire, SkillSpecial::fireBurf},
    {22, 3, 3, 18, SkillType::attack, SkillProperty::ice, SkillSpecial::iceBurf},
    {23, 3, 3, 18, SkillType::attack, SkillProperty::arcane, SkillSpecial::arcaneBurf},
    {24, 3, 3, 18, SkillType::attack, SkillProperty::physics, SkillSpecial::physicsBurf},
    {25, 3, 3, 18, SkillType::heal, SkillProperty::nature, SkillSpecial::natureBurf},
}};

/// The game's own items, named row for row by the catalog (game/catalog/Item.cpp).
inline constexpr std::array<ItemNumbers, 13> kBuiltInItems{{
    {1, ItemType::Armor, 1, 1, ItemProperty::up, ItemShape::armor},
    {2, ItemType::Armor, 1, 1, ItemProperty::up, ItemShape::armor},
    {3, ItemType::Armor, 1, 1, ItemProperty::up, ItemShape::armor},
    {4, ItemType::Armor, 1, 1, ItemProperty::up, ItemShape::armor},
    {5, ItemType::Armor, 1, 1, ItemProperty::up, ItemShape::armor},
    {6, ItemType::Armor, 1, 1, ItemProperty::up, ItemShape::armor},
    {7, ItemType::Ice, 1, 2, ItemProperty::up, ItemShape::accessory},
    {8, ItemType::DoubleDamage, 2, 3, ItemProperty::up, ItemShape::weapon},
    {9, ItemType::Arcane, 1, 3, ItemProperty::up, ItemShape::accessory},
    {10, ItemType::Nature, 1, 3, ItemProperty::up, ItemShape::accessory},
    {11, ItemType::BattleBeforeMana, 2, 4, ItemProperty::up, ItemShape::accessory},
    {12, ItemType::Fire, 1, 4, ItemProperty::up, ItemShape::accessory},
    {13, ItemType::Physics, 1, 4, ItemProperty::up, ItemShape::weapon},
}};

struct MonsterNumbers {
    int monsterId = 0;
    int Dmg = 1;
    int Hp = 6;
};

/// One face a of the event card's first draw: the second draw b picks `low` while
/// b <= threshold + perLevel * hero level, else `high`.
struct EventRow {
    CardKind low = CardKind::gold;
    CardKind high = CardKind::gold;
    int threshold = 6;
    int perLevel = 0;
};

/// A drawn amount: a uniform integer in [min, max), max excluded.
struct Amount {
    int min = 0;
    int max = 1;
};

struct AdOfferNumbers {
    int kills = 0;
    int item = 0;
};

/// The game's own: the offers of the sword of the additional attack and the jewel of battle-start mana.
inline constexpr std::array<AdOfferNumbers, 2> kBuiltInAdOffers{{{10, 8}, {20, 11}}};
/// The game's own skill level from which a skill adds its special effect.
inline constexpr int kEnhancedSkillLevel = 5;

struct HeroStart {
    int playerMaxHp = 6;
    int playerMaxMp = 6;
    int playerMaxArmor = 1;
    int playerMaxDmg = 1;
    int playerDmg = 1;
    int maxGold = 6;
    int gold = 1;
    int maxHitRatio = 30;
    int hitRatio = 15;
    int playerLevel = 1;
    std::vector<int> skills{1, 5};
    std::vector<int> items{1};
};

struct MonsterStart {
    int monsterMaxHp = 6;
    int monsterMaxMp = 0;
    int monsterMaxArmor = 3;
    int monsterArmor = 0;
    int monsterDmg = 1;
    int monsterMaxHitRatio = 30;
    int monsterHitRatio = 7;
    int monsterLevel = 1;
    std::vector<int> skills{1, 2, 3, 4, 5};
};

/// Skills a monster learns on reaching a level.
struct LevelSkills {
    int level = 0;
    std::vector<int> skills;
};

struct Progression {
    /// Every this many kills the hero's hit ratio rises by heroHitStep and the level by 1, until
    /// the hit ratio reaches its maximum.
    int heroLevelEvery = 11;
    int heroHitStep = 2;
    /// Every this many kills the monster's level rises.
    int monsterLevelEvery = 10;
    /// Each level divisible by this adds 1 to the monster's maximum mana.
    int monsterMpEvery = 2;
    /// Each level from this one on adds 1 to the monster's maximum hit points.
    int monsterHpFrom = 3;
    int monsterHitStep = 2;
    std::vector<LevelSkills> monsterSkills{{3, {11, 12}}, {4, {13, 14, 15}}, {5, {21, 22, 23, 24}}, {6, {25}}};
    /// The level at which the monster's damage rises by 1 (the next card writes over it).
    int monsterDmgLevel = 6;
    /// From this monster level a monster can be an elite (two sixes).
    int eliteFrom = 2;
    /// The skill level from which a skill adds its special effect.
    int skillLevelUpLevel = kEnhancedSkillLevel;
};

struct BalanceTable {
    std::vector<SkillNumbers> skills;
    std::vector<ItemNumbers> items;
    std::vector<MonsterNumbers> monsters;
    HeroStart hero;
    MonsterStart monster;
    Progression progression;
    /// Indexed by the first draw a - 1.
    std::array<EventRow, 6> events;
    Amount eventMana{2, 5};
    Amount eventHeal{2, 5};
    int eventGold = 1;
    /// The reward of an ordinary win, by both draws: rewards[a - 1][b - 1].
    std::array<std::array<RewardKind, 6>, 6> rewards;
    /// The reward of an elite (item or skill), by the first draw.
    std::array<RewardKind, 6> eliteRewards;
    Amount rewardArmor{2, 6};
    Amount rewardHeal{2, 5};
    Amount rewardMana{1, 4};
    int rewardGold = 1;
    /// Rewarded items are drawn from this catalog position on: the hero's starting item is never one.
    int itemRewardFrom = 1;
    std::vector<AdOfferNumbers> adOffers;

    const SkillNumbers* findSkill(int id) const;
    const ItemNumbers* findItem(int id) const;
    /// The offer made at this kill count, or null.
    const AdOfferNumbers* adOfferAt(int kills) const;
    /// The card of draws (a, b) at this hero level.
    CardKind eventCard(int a, int b, int heroLevel) const;
    /// The chance of each card kind for one draw at this hero level, from the two dice alone.
    std::array<double, kCardKinds> eventChances(int heroLevel) const;
    /// The chance of each reward kind after an ordinary (false) or elite (true) win.
    std::array<double, kRewardKinds> rewardChances(bool elite) const;
    /// The first thing wrong with the table, naming the field ("skills[2].skillClass: ..."), or
    /// empty when the rules can play on it.
    std::string validate() const;
    /// The first skill, item or monster entry whose id differs from `other`'s at the same place, or
    /// empty when both list the same ids in the same order (the numbers may differ): the scene
    /// pairs its names and pictures with the table's entries by place.
    std::string sameEntriesAs(const BalanceTable& other) const;
};

/// The game's own numbers.
const BalanceTable& builtInTable();

/// The table the game plays on: builtInTable() unless the program was started on another
/// (deepdeck --table). The simulator takes its table as an argument and never reads this.
const BalanceTable& gameTable();

/// Makes the game play on `table` while it lives, then on the one before. The composition root makes
/// one before any scene is built, and keeps it while any scene lives; the table must keep the game's
/// entries (sameEntriesAs(builtInTable()) empty) and pass validate().
class GameTableScope {
public:
    explicit GameTableScope(BalanceTable table);
    ~GameTableScope();
    GameTableScope(const GameTableScope&) = delete;
    GameTableScope& operator=(const GameTableScope&) = delete;

private:
    BalanceTable table_;
    const BalanceTable* previous_;
};

std::string_view cardKindName(CardKind kind);
std::string_view rewardKindName(RewardKind kind);

}  // namespace deepdeck::rules
