#include "app/sim/TableJson.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace deepdeck::sim {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// One list per enum serves both directions: nameOf looks up by value, readEnum by name. The length
// is part of the type, so the templates deduce it, and adding an enumerator means adding its pair
// and raising the number together. Lookup compares the stored values, so the order of the pairs
// matters only for the text of error messages.
template <typename E, std::size_t N>
using Names = std::array<std::pair<E, std::string_view>, N>;

constexpr Names<rules::SkillType, 2> kSkillTypes{
    {{rules::SkillType::attack, "attack"}, {rules::SkillType::heal, "heal"}}};
constexpr Names<rules::SkillProperty, 7> kProperties{{{rules::SkillProperty::physics, "physics"},
                                                      {rules::SkillProperty::ice, "ice"},
                                                      {rules::SkillProperty::fire, "fire"},
                                                      {rules::SkillProperty::lightning, "lightning"},
                                                      {rules::SkillProperty::holy, "holy"},
                                                      {rules::SkillProperty::arcane, "arcane"},
                                                      {rules::SkillProperty::nature, "nature"}}};
constexpr Names<rules::SkillSpecial, 15> kSpecials{{{rules::SkillSpecial::freeze, "freeze"},
                                                    {rules::SkillSpecial::armor, "armor"},
                                                    {rules::SkillSpecial::fullArmor, "fullArmor"},
                                                    {rules::SkillSpecial::fireDot, "fireDot"},
                                                    {rules::SkillSpecial::healDot, "healDot"},
                                                    {rules::SkillSpecial::mana, "mana"},
                                                    {rules::SkillSpecial::manaDot, "manaDot"},
                                                    {rules::SkillSpecial::manaBurn, "manaBurn"},
                                                    {rules::SkillSpecial::fireBurf, "fireBurf"},
                                                    {rules::SkillSpecial::iceBurf, "iceBurf"},
                                                    {rules::SkillSpecial::lightningBurf, "lightningBurf"},
                                                    {rules::SkillSpecial::holyBurf, "holyBurf"},
                                                    {rules::SkillSpecial::physicsBurf, "physicsBurf"},
                                                    {rules::SkillSpecial::arcaneBurf, "arcaneBurf"},
                                                    {rules::SkillSpecial::natureBurf, "natureBurf"}}};
constexpr Names<rules::ItemType, 12> kItemTypes{{{rules::ItemType::Hp, "Hp"},
                                                 {rules::ItemType::Damage, "Damage"},
                                                 {rules::ItemType::Armor, "Armor"},
                                                 {rules::ItemType::Fire, "Fire"},
                                                 {rules::ItemType::Ice, "Ice"},
                                                 {rules::ItemType::Lightning, "Lightning"},
                                                 {rules::ItemType::Holy, "Holy"},
                                                 {rules::ItemType::Arcane, "Arcane"},
                                                 {rules::ItemType::Physics, "Physics"},
                                                 {rules::ItemType::Nature, "Nature"},
                                                 {rules::ItemType::BattleBeforeMana, "BattleBeforeMana"},
                                                 {rules::ItemType::DoubleDamage, "DoubleDamage"}}};
constexpr Names<rules::ItemProperty, 2> kItemProperties{
    {{rules::ItemProperty::up, "up"}, {rules::ItemProperty::down, "down"}}};
constexpr Names<rules::ItemShape, 4> kShapes{{{rules::ItemShape::armor, "armor"},
                                              {rules::ItemShape::weapon, "weapon"},
                                              {rules::ItemShape::accessory, "accessory"},
                                              {rules::ItemShape::potion, "potion"}}};
// Used for both the low and the high column of an event row.
constexpr Names<rules::CardKind, 5> kCards{{{rules::CardKind::gold, "gold"},
                                            {rules::CardKind::mana, "mana"},
                                            {rules::CardKind::heal, "heal"},
                                            {rules::CardKind::scroll, "scroll"},
                                            {rules::CardKind::monster, "monster"}}};
constexpr Names<rules::RewardKind, 6> kRewards{{{rules::RewardKind::armor, "armor"},
                                                {rules::RewardKind::gold, "gold"},
                                                {rules::RewardKind::heal, "heal"},
                                                {rules::RewardKind::item, "item"},
                                                {rules::RewardKind::skill, "skill"},
                                                {rules::RewardKind::mana, "mana"}}};

// Linear search by value; the lists are short. The returned view points into a string literal, so
// it stays valid after the call.
template <typename E, std::size_t N>
std::string_view nameOf(const Names<E, N>& names, E value) {
    for (const auto& [v, n] : names) {
        if (v == value) {
            return n;
        }
    }
    // Reached when an enum value has no pair in its list. The "?" is written out as it is, and
    // since no list contains it, reading that output back fails with the field's path instead of
    // picking a wrong value.
    return "?";
}

// Joins the names in list order for error messages, for example "up, down" for the item
// properties.
template <typename E, std::size_t N>
std::string choices(const Names<E, N>& names) {
    std::string out;
    for (const auto& [v, n] : names) {
        out += (out.empty() ? "" : ", ") + std::string(n);
    }
    return out;
}

// Reading: each step names where it is, and the first failure stops the read with that name.
struct Failure {
    // Starts with the path of the offending value wherever there is one, such as
    // "skills[2].skillType: ...". It isn't derived from std::exception, and tableFromJson is the
    // place that catches it, so the readers below have to run inside that function's try block.
    std::string message;
};

std::string typeName(const json& j) {
    return j.type_name();
}

// Extends a path by one key: "skills[2]" and "skillType" give "skills[2].skillType", while an
// empty path and "hero" give just "hero".
std::string at(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string indexed(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The most entries a list may hold: far above any table a designer writes, low enough that a run's
// per-card searches stay cheap.
constexpr std::size_t kMostEntries = 1000;
// Stats the header draws as a bar of icons hold no more than it draws.
constexpr int kMostIcons = 999;
// Ids, values and levels: generous bounds that keep every sum the rules make far from overflow.
constexpr int kMostId = 99'999;
constexpr int kMostValue = 9'999;
constexpr int kMostLevel = 10'000;
// The game's own table dumps to 10 KB.
constexpr long long kMostTableBytes = 1 << 20;

void readInt(const json& j, const std::string& path, int min, int max, int& out) {
    if (!j.is_number_integer()) {
        throw Failure{path + ": expected an integer, found " + typeName(j)};
    }
    // A number above 63 bits parses as unsigned: read as signed it would wrap to a small one.
    const bool huge = j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(max);
    const long long v = huge ? 0 : j.get<long long>();
    if (huge || v < min || v > max) {
        throw Failure{path + ": " + j.dump() + " is outside " + std::to_string(min) + ".." +
                      std::to_string(max)};
    }
    out = static_cast<int>(v);
}

// Sets the target to the enumerator whose name equals the string exactly. A failure lists the
// accepted names, both for a value that isn't a string and for a string that is unknown.
template <typename E, std::size_t N>
void readEnum(const json& j, const std::string& path, const Names<E, N>& names, E& out) {
    if (!j.is_string()) {
        throw Failure{path + ": expected a name (" + choices(names) + "), found " + typeName(j)};
    }
    // Borrows the string without copying it. The type test above has to come first: on another
    // type get_ref throws the library's own exception, which the handler for Failure would not
    // catch.
    const std::string& s = j.get_ref<const std::string&>();
    for (const auto& [v, n] : names) {
        if (n == s) {
            out = v;
            return;
        }
    }
    throw Failure{path + ": \"" + s + "\" is not one of " + choices(names)};
}

template <typename F>
void readList(const json& j, const std::string& path, F each) {
    if (!j.is_array()) {
        throw Failure{path + ": expected a list, found " + typeName(j)};
    }
    if (j.size() > kMostEntries) {
        throw Failure{path + ": " + std::to_string(j.size()) + " entries; at most " +
                      std::to_string(kMostEntries)};
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        each(j[i], indexed(path, i));
    }
}

// A list of ids (of skills or items; the table's own check says whether they are listed).
void readIdList(const json& j, const std::string& path, std::vector<int>& out) {
    out.clear();
    readList(j, path, [&out](const json& e, const std::string& p) {
        int v = 0;
        readInt(e, p, 1, kMostId, v);
        out.push_back(v);
    });
}

// A fixed-length list: exactly `count` entries, or the message.
void expectList(const json& j, const std::string& path, std::size_t count, const char* what) {
    if (!j.is_array() || j.size() != count) {
        throw Failure{path + ": expected " + what};
    }
}

template <typename T>
struct IntField {
    std::string_view name;
    int T::*member;
    int min;
    int max;
    std::string_view unit;
    std::string_view meaning;
};

// A field of another kind (a name, a list), with its meaning for --explain-table.
struct OtherField {
    std::string_view name;
    std::string_view kind;
    std::string_view meaning;
};

using rules::AdOfferNumbers;
using rules::Amount;
using rules::EventRow;
using rules::HeroStart;
using rules::ItemNumbers;
using rules::LevelSkills;
using rules::MonsterNumbers;
using rules::MonsterStart;
using rules::Progression;
using rules::SkillNumbers;

constexpr IntField<SkillNumbers> kSkillInts[] = {
    {"skillId", &SkillNumbers::skillId, 1, kMostId, "id",
     "how the hero's, the monster's and the progression's lists name the skill"},
    {"skillValue", &SkillNumbers::skillValue, 0, kMostValue, "hit points",
     "damage of an attack skill (armor first), or hit points of a heal, before the element's bonus; read by "
     "the battle when the skill is cast (a 6 on the first die, 1 mana)"},
    {"skillClass", &SkillNumbers::skillClass, 1, kMostLevel, "hero level",
     "the tier: the reward page offers the skill only from this hero level on"},
    {"skillPercent", &SkillNumbers::skillPercent, 0, 36, "36ths",
     "never read by the rules: a skill is cast on a 6 of the first die (6 in 36) whatever this says; the "
     "skill list shows it"},
};
constexpr OtherField kSkillOthers[] = {
    {"skillType", "attack or heal",
     "an attack hurts the foe, a heal restores the caster (the hero's heal is free at full hit points)"},
    {"skillProperty", "physics, ice, fire, lightning, holy, arcane or nature",
     "the element: the caster's bonus for it (items, burf skills) adds to skillValue"},
    {"skillSpecial", "freeze, armor, fullArmor, fireDot, healDot, mana, manaDot, manaBurn or <element>Burf",
     "the special effect: a hero's skill adds it from progression.skillLevelUpLevel of the skill on, a "
     "monster's "
     "only when the monster is an elite"},
};

constexpr IntField<ItemNumbers> kItemInts[] = {
    {"itemId", &ItemNumbers::itemId, 1, kMostId, "id", "how hero.items and adOffers name the item"},
    {"itemValue", &ItemNumbers::itemValue, 0, kMostValue, "points",
     "what the item adds to its stat once, when gained (or takes from the maximum hit points, for Hp down)"},
    {"itemClass", &ItemNumbers::itemClass, 1, kMostLevel, "hero level",
     "the tier: the reward page offers the item only from this hero level on"},
};
constexpr OtherField kItemOthers[] = {
    {"itemType", "Hp, Damage, Armor, an element, BattleBeforeMana or DoubleDamage",
     "the stat the item raises"},
    {"itemProperty", "up or down",
     "up raises the stat; down takes itemValue from the maximum hit points (Hp only)"},
    {"itemShape", "armor, weapon, accessory or potion", "never read by the rules: the item list's grouping"},
};

constexpr IntField<MonsterNumbers> kMonsterEntryInts[] = {
    {"monsterId", &MonsterNumbers::monsterId, 1, kMostId, "id",
     "the entry's picture and name in the game (1 to 24), death_monster in the rows"},
    {"Dmg", &MonsterNumbers::Dmg, 0, kMostValue, "hit points",
     "the monster's damage while this entry is drawn (monster.monsterDmg until the first card)"},
    {"Hp", &MonsterNumbers::Hp, 1, kMostIcons, "hit points",
     "never read by the rules: the card shows it, but a monster fights with monster.monsterMaxHp and what "
     "its level adds"},
};

constexpr IntField<HeroStart> kHeroInts[] = {
    {"playerMaxHp", &HeroStart::playerMaxHp, 1, kMostIcons, "hit points",
     "the new hero's maximum, and hit points (a new game starts full); the battle, heal cards and rewards "
     "cap at it"},
    {"playerMaxMp", &HeroStart::playerMaxMp, 0, kMostIcons, "mana",
     "the maximum, and starting mana; a skill costs 1"},
    {"playerMaxArmor", &HeroStart::playerMaxArmor, 0, kMostIcons, "armor points",
     "the maximum, and starting armor; a blow takes armor before hit points"},
    {"playerMaxDmg", &HeroStart::playerMaxDmg, 1, kMostValue, "hit points", "the most playerDmg can rise to"},
    {"playerDmg", &HeroStart::playerDmg, 1, kMostValue, "hit points",
     "the damage of the hero's ordinary attack (at most playerMaxDmg)"},
    {"maxGold", &HeroStart::maxGold, 1, kMostIcons, "gold",
     "full gold: reaching it spends it all on a full charge (hit points, mana, armor refilled)"},
    {"gold", &HeroStart::gold, 0, kMostIcons, "gold", "the new hero's gold (at most maxGold)"},
    {"maxHitRatio", &HeroStart::maxHitRatio, 0, 36, "36ths", "the most hitRatio can rise to with the levels"},
    {"hitRatio", &HeroStart::hitRatio, 0, 36, "36ths",
     "pairs of dice out of 36 on which the ordinary attack hits (a 6 on the first die casts a skill "
     "instead)"},
    {"playerLevel", &HeroStart::playerLevel, 1, kMostLevel, "level",
     "the new hero's level: the tiers of rewards and the event card read it"},
};
constexpr OtherField kHeroOthers[] = {
    {"skills", "list of skill ids", "the new hero's skills, each at skill level 1"},
    {"items", "list of item ids",
     "the new hero's items (their effect is not applied: every hero starts with them)"},
};

constexpr IntField<MonsterStart> kMonsterInts[] = {
    {"monsterMaxHp", &MonsterStart::monsterMaxHp, 1, kMostIcons, "hit points",
     "the level-1 monster's hit points; each card starts full; progression.monsterHpFrom adds to it"},
    {"monsterMaxMp", &MonsterStart::monsterMaxMp, 0, kMostIcons, "mana",
     "the level-1 monster's mana; progression.monsterMpEvery adds to it"},
    {"monsterMaxArmor", &MonsterStart::monsterMaxArmor, 0, kMostIcons, "armor points",
     "the most armor the monster's skills give it"},
    {"monsterArmor", &MonsterStart::monsterArmor, 0, kMostIcons, "armor points",
     "the first monster's armor (at most monsterMaxArmor)"},
    {"monsterDmg", &MonsterStart::monsterDmg, 0, kMostValue, "hit points",
     "the damage of the first monster's attack; each card then takes its entry's Dmg"},
    {"monsterMaxHitRatio", &MonsterStart::monsterMaxHitRatio, 1, 36, "36ths",
     "the most monsterHitRatio can rise to with the levels"},
    {"monsterHitRatio", &MonsterStart::monsterHitRatio, 1, 36, "36ths",
     "pairs of dice out of 36 on which the monster's attack hits (0 would make every battle a win)"},
    {"monsterLevel", &MonsterStart::monsterLevel, 1, kMostLevel, "level", "the first monster's level"},
};
constexpr OtherField kMonsterOthers[] = {
    {"skills", "list of skill ids",
     "the skills the level-1 monster knows; a monster of level n fights with n of them"},
};

constexpr IntField<Progression> kProgressionInts[] = {
    {"heroLevelEvery", &Progression::heroLevelEvery, 1, kMostLevel, "kills",
     "every this many kills the hero gains a level and heroHitStep of hit ratio, until maxHitRatio"},
    {"heroHitStep", &Progression::heroHitStep, 0, 36, "36ths", "the hit ratio a hero level adds"},
    {"monsterLevelEvery", &Progression::monsterLevelEvery, 1, kMostLevel, "kills",
     "every this many kills the monster gains a level"},
    {"monsterMpEvery", &Progression::monsterMpEvery, 1, kMostLevel, "levels",
     "each monster level divisible by this adds 1 to its mana"},
    {"monsterHpFrom", &Progression::monsterHpFrom, 1, kMostLevel, "level",
     "each monster level from this one on adds 1 to its hit points"},
    {"monsterHitStep", &Progression::monsterHitStep, 0, 36, "36ths",
     "the hit ratio a monster level adds, until monsterMaxHitRatio"},
    {"monsterDmgLevel", &Progression::monsterDmgLevel, 1, kMostLevel, "level",
     "at this monster level its damage rises by 1 (until the next card's entry writes over it)"},
    {"eliteFrom", &Progression::eliteFrom, 1, kMostLevel, "level",
     "from this monster level a card can be an elite (two sixes): it rewards an item or a skill"},
    {"skillLevelUpLevel", &Progression::skillLevelUpLevel, 1, kMostLevel, "skill level",
     "a hero's skill adds its special effect from this skill level on (the scroll card raises one)"},
};
constexpr OtherField kProgressionOthers[] = {
    {"monsterSkills", "list of {level, skills}", "the skills a monster learns on reaching each level"},
};

constexpr IntField<LevelSkills> kLevelSkillsInts[] = {
    {"level", &LevelSkills::level, 1, kMostLevel, "level", "the monster level"},
};

constexpr IntField<EventRow> kEventInts[] = {
    {"threshold", &EventRow::threshold, -36, 36, "second die",
     "the second die b gives `low` while b <= threshold + perLevel x hero level, else `high`"},
    {"perLevel", &EventRow::perLevel, -6, 6, "second die", "what each hero level adds to threshold"},
};
constexpr OtherField kEventOthers[] = {
    {"low", "gold, mana, heal, scroll or monster", "the card below the threshold"},
    {"high", "gold, mana, heal, scroll or monster", "the card above it"},
};

constexpr IntField<Amount> kAmountInts[] = {
    {"min", &Amount::min, 0, kMostIcons, "points", "the least drawn"},
    {"max", &Amount::max, 1, kMostIcons + 1, "points", "max is excluded: {2, 5} draws 2, 3 or 4"},
};

constexpr IntField<AdOfferNumbers> kAdOfferInts[] = {
    {"kills", &AdOfferNumbers::kills, 1, 1'000'000, "kills",
     "the offer comes after the battle that reaches this kill count"},
    {"item", &AdOfferNumbers::item, 1, kMostId, "id", "the item watching the ad gives"},
};

template <typename T, std::size_t N>
std::string fieldNames(const IntField<T> (&ints)[N], std::initializer_list<std::string_view> others) {
    std::string list;
    for (const IntField<T>& f : ints) {
        list += (list.empty() ? "" : ", ") + std::string(f.name);
    }
    for (std::string_view o : others) {
        list += ", " + std::string(o);
    }
    return list;
}

// Reads an object into `out`: an integer field by its table (range-checked), anything else by
// `other`, which returns false for a name it does not know.
template <typename T, std::size_t N, typename F>
void readFields(const json& j, const std::string& path, const IntField<T> (&ints)[N],
                std::initializer_list<std::string_view> others, T& out, F other) {
    if (!j.is_object()) {
        throw Failure{(path.empty() ? "the table" : path) + ": expected an object, found " + typeName(j)};
    }
    for (const auto& [key, value] : j.items()) {
        const std::string p = at(path, key);
        const IntField<T>* field = nullptr;
        for (const IntField<T>& f : ints) {
            field = f.name == key ? &f : field;
        }
        if (field != nullptr) {
            readInt(value, p, field->min, field->max, out.*(field->member));
        } else if (!other(key, value, p)) {
            throw Failure{p + ": no such field (fields here: " + fieldNames(ints, others) + ")"};
        }
    }
}

template <typename T, std::size_t N>
void readIntsOnly(const json& j, const std::string& path, const IntField<T> (&ints)[N], T& out) {
    readFields(j, path, ints, {}, out,
               [](const std::string&, const json&, const std::string&) { return false; });
}

void readAmount(const json& j, const std::string& path, Amount& out) {
    readIntsOnly(j, path, kAmountInts, out);
    if (out.min >= out.max) {
        throw Failure{path + ": min must be below max (max is excluded)"};
    }
}

SkillNumbers readSkill(const json& j, const std::string& path) {
    SkillNumbers s;
    readFields(j, path, kSkillInts, {"skillType", "skillProperty", "skillSpecial"}, s,
               [&s](const std::string& k, const json& v, const std::string& p) {
                   if (k == "skillType")
                       readEnum(v, p, kSkillTypes, s.skillType);
                   else if (k == "skillProperty")
                       readEnum(v, p, kProperties, s.skillProperty);
                   else if (k == "skillSpecial")
                       readEnum(v, p, kSpecials, s.skillSpecial);
                   else
                       return false;
                   return true;
               });
    return s;
}

ItemNumbers readItem(const json& j, const std::string& path) {
    ItemNumbers i;
    readFields(j, path, kItemInts, {"itemType", "itemProperty", "itemShape"}, i,
               [&i](const std::string& k, const json& v, const std::string& p) {
                   if (k == "itemType")
                       readEnum(v, p, kItemTypes, i.itemType);
                   else if (k == "itemProperty")
                       readEnum(v, p, kItemProperties, i.itemProperty);
                   else if (k == "itemShape")
                       readEnum(v, p, kShapes, i.itemShape);
                   else
                       return false;
                   return true;
               });
    return i;
}

void readHero(const json& j, const std::string& path, HeroStart& h) {
    readFields(j, path, kHeroInts, {"skills", "items"}, h,
               [&h](const std::string& k, const json& v, const std::string& p) {
                   if (k == "skills")
                       readIdList(v, p, h.skills);
                   else if (k == "items")
                       readIdList(v, p, h.items);
                   else
                       return false;
                   return true;
               });
}

void readMonster(const json& j, const std::string& path, MonsterStart& m) {
    readFields(j, path, kMonsterInts, {"skills"}, m,
               [&m](const std::string& k, const json& v, const std::string& p) {
                   if (k != "skills")
                       return false;
                   readIdList(v, p, m.skills);
                   return true;
               });
}

void readProgression(const json& j, const std::string& path, Progression& g) {
    readFields(j, path, kProgressionInts, {"monsterSkills"}, g,
               [&g](const std::string& k, const json& v, const std::string& p) {
                   if (k != "monsterSkills")
                       return false;
                   g.monsterSkills.clear();
                   readList(v, p, [&g](const json& e, const std::string& q) {
                       LevelSkills l;
                       readFields(e, q, kLevelSkillsInts, {"skills"}, l,
                                  [&l](const std::string& kk, const json& x, const std::string& r) {
                                      if (kk != "skills")
                                          return false;
                                      readIdList(x, r, l.skills);
                                      return true;
                                  });
                       g.monsterSkills.push_back(std::move(l));
                   });
                   return true;
               });
}

void readEvents(const json& j, const std::string& path, std::array<EventRow, 6>& events) {
    expectList(j, path, events.size(), "a list of 6 rows, one per face of the first die");
    for (std::size_t a = 0; a < events.size(); ++a) {
        EventRow& row = events[a];
        readFields(j[a], indexed(path, a), kEventInts, {"low", "high"}, row,
                   [&row](const std::string& k, const json& v, const std::string& p) {
                       if (k == "low")
                           readEnum(v, p, kCards, row.low);
                       else if (k == "high")
                           readEnum(v, p, kCards, row.high);
                       else
                           return false;
                       return true;
                   });
    }
}

void readRewards(const json& j, const std::string& path,
                 std::array<std::array<rules::RewardKind, 6>, 6>& rewards) {
    expectList(j, path, 6, "6 rows of 6 rewards, by the first and second die");
    for (std::size_t a = 0; a < 6; ++a) {
        const std::string p = indexed(path, a);
        expectList(j[a], p, 6, "6 rewards, one per face of the second die");
        for (std::size_t b = 0; b < 6; ++b) {
            readEnum(j[a][b], indexed(p, b), kRewards, rewards[a][b]);
        }
    }
}

void readEliteRewards(const json& j, const std::string& path, std::array<rules::RewardKind, 6>& rewards) {
    expectList(j, path, 6, "6 rewards, one per face of the first die");
    for (std::size_t a = 0; a < 6; ++a) {
        readEnum(j[a], indexed(path, a), kRewards, rewards[a]);
    }
}

// Each top-level field and its reader; a list given replaces the game's.
using TopReader = void (*)(const json&, const std::string&, rules::BalanceTable&);
constexpr std::pair<std::string_view, TopReader> kTopFields[] = {
    {"skills",
     [](const json& j, const std::string& p, rules::BalanceTable& t) {
         t.skills.clear();
         readList(j, p, [&t](const json& e, const std::string& q) { t.skills.push_back(readSkill(e, q)); });
     }},
    {"items",
     [](const json& j, const std::string& p, rules::BalanceTable& t) {
         t.items.clear();
         readList(j, p, [&t](const json& e, const std::string& q) { t.items.push_back(readItem(e, q)); });
     }},
    {"monsters",
     [](const json& j, const std::string& p, rules::BalanceTable& t) {
         t.monsters.clear();
         readList(j, p, [&t](const json& e, const std::string& q) {
             MonsterNumbers m;
             readIntsOnly(e, q, kMonsterEntryInts, m);
             t.monsters.push_back(m);
         });
     }},
    {"hero", [](const json& j, const std::string& p, rules::BalanceTable& t) { readHero(j, p, t.hero); }},
    {"monster",
     [](const json& j, const std::string& p, rules::BalanceTable& t) { readMonster(j, p, t.monster); }},
    {"progression", [](const json& j, const std::string& p,
                       rules::BalanceTable& t) { readProgression(j, p, t.progression); }},
    {"events",
     [](const json& j, const std::string& p, rules::BalanceTable& t) { readEvents(j, p, t.events); }},
    {"eventMana",
     [](const json& j, const std::string& p, rules::BalanceTable& t) { readAmount(j, p, t.eventMana); }},
    {"eventHeal",
     [](const json& j, const std::string& p, rules::BalanceTable& t) { readAmount(j, p, t.eventHeal); }},
    {"eventGold", [](const json& j, const std::string& p,
                     rules::BalanceTable& t) { readInt(j, p, 0, kMostIcons, t.eventGold); }},
    {"rewards",
     [](const json& j, const std::string& p, rules::BalanceTable& t) { readRewards(j, p, t.rewards); }},
    {"eliteRewards", [](const json& j, const std::string& p,
                        rules::BalanceTable& t) { readEliteRewards(j, p, t.eliteRewards); }},
    {"rewardArmor",
     [](const json& j, const std::string& p, rules::BalanceTable& t) { readAmount(j, p, t.rewardArmor); }},
    {"rewardHeal",
     [](const json& j, const std::string& p, rules::BalanceTable& t) { readAmount(j, p, t.rewardHeal); }},
    {"rewardMana",
     [](const json& j, const std::string& p, rules::BalanceTable& t) { readAmount(j, p, t.rewardMana); }},
    {"rewardGold", [](const json& j, const std::string& p,
                      rules::BalanceTable& t) { readInt(j, p, 0, kMostIcons, t.rewardGold); }},
    {"itemRewardFrom",
     [](const json& j, const std::string& p, rules::BalanceTable& t) {
         readInt(j, p, 0, static_cast<int>(kMostEntries), t.itemRewardFrom);
     }},
    {"adOffers",
     [](const json& j, const std::string& p, rules::BalanceTable& t) {
         t.adOffers.clear();
         readList(j, p, [&t](const json& e, const std::string& q) {
             AdOfferNumbers o;
             readIntsOnly(e, q, kAdOfferInts, o);
             t.adOffers.push_back(o);
         });
     }},
};

ordered_json amountJson(const Amount& a) {
    return {{"min", a.min}, {"max", a.max}};
}

// What the rules ask of the fields together, beyond each field's own range.
void checkTogether(const rules::BalanceTable& t) {
    if (t.hero.gold > t.hero.maxGold) {
        throw Failure{"hero.gold: " + std::to_string(t.hero.gold) + " is above hero.maxGold (" +
                      std::to_string(t.hero.maxGold) + ")"};
    }
    if (t.hero.playerDmg > t.hero.playerMaxDmg) {
        throw Failure{"hero.playerDmg: " + std::to_string(t.hero.playerDmg) +
                      " is above hero.playerMaxDmg (" + std::to_string(t.hero.playerMaxDmg) + ")"};
    }
    if (t.hero.hitRatio > t.hero.maxHitRatio) {
        throw Failure{"hero.hitRatio: " + std::to_string(t.hero.hitRatio) + " is above hero.maxHitRatio (" +
                      std::to_string(t.hero.maxHitRatio) + ")"};
    }
    if (t.monster.monsterArmor > t.monster.monsterMaxArmor) {
        throw Failure{"monster.monsterArmor: " + std::to_string(t.monster.monsterArmor) +
                      " is above monster.monsterMaxArmor (" + std::to_string(t.monster.monsterMaxArmor) +
                      ")"};
    }
    if (t.monster.monsterHitRatio > t.monster.monsterMaxHitRatio) {
        throw Failure{"monster.monsterHitRatio: " + std::to_string(t.monster.monsterHitRatio) +
                      " is above monster.monsterMaxHitRatio (" +
                      std::to_string(t.monster.monsterMaxHitRatio) + ")"};
    }
}

template <typename T, std::size_t N>
void explainInts(std::string& out, std::string_view prefix, const IntField<T> (&ints)[N]) {
    for (const IntField<T>& f : ints) {
        out += std::string(prefix) + std::string(f.name) + "  integer " + std::to_string(f.min) + ".." +
               std::to_string(f.max) + " (" + std::string(f.unit) + "): " + std::string(f.meaning) + "\n";
    }
}

template <std::size_t N>
void explainOthers(std::string& out, std::string_view prefix, const OtherField (&others)[N]) {
    for (const OtherField& f : others) {
        out += std::string(prefix) + std::string(f.name) + "  " + std::string(f.kind) + ": " +
               std::string(f.meaning) + "\n";
    }
}

// An unread field a table changes, for unreadChanges(): the entry's id and the field's value.
template <typename T, typename Id, typename Value>
void noteUnread(std::vector<std::string>& out, const std::vector<T>& mine, const std::vector<T>& game,
                std::string_view list, std::string_view field, Id id, Value value, std::string_view why) {
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const T* same = nullptr;
        for (const T& g : game) {
            same = id(g) == id(mine[i]) ? &g : same;
        }
        const int base = same != nullptr ? value(*same) : value(T{});
        if (value(mine[i]) != base) {
            out.push_back(std::string(list) + "[" + std::to_string(i) + "]." + std::string(field) + " is " +
                          std::to_string(value(mine[i])) + " (the game's " + std::to_string(base) +
                          "), but the rules never read it: " + std::string(why));
        }
    }
}

}  // namespace

std::string explainTable() {
    std::string out =
        "The balance table (deepdeck-sim --dump-table writes the game's own). A field left out keeps the "
        "game's\n"
        "value; a list given replaces the game's list. Units: a ratio in 36ths counts the pairs of two dice "
        "out\n"
        "of 36; an amount {min, max} draws a whole number from min up to max, max excluded.\n\n";
    out += "skills[]: the skill catalog (the hero's, the monster's and the rewards')\n";
    explainInts(out, "  skills[].", kSkillInts);
    explainOthers(out, "  skills[].", kSkillOthers);
    out += "items[]: the item catalog; the reward page draws from position itemRewardFrom on\n";
    explainInts(out, "  items[].", kItemInts);
    explainOthers(out, "  items[].", kItemOthers);
    out +=
        "monsters[]: the monster entries; a monster card draws one (a monster's strength comes from its "
        "level)\n";
    explainInts(out, "  monsters[].", kMonsterEntryInts);
    out += "hero: a new game's hero\n";
    explainInts(out, "  hero.", kHeroInts);
    explainOthers(out, "  hero.", kHeroOthers);
    out += "monster: the level-1 monster\n";
    explainInts(out, "  monster.", kMonsterInts);
    explainOthers(out, "  monster.", kMonsterOthers);
    out += "progression: what the kills bring\n";
    explainInts(out, "  progression.", kProgressionInts);
    explainOthers(out, "  progression.", kProgressionOthers);
    explainInts(out, "  progression.monsterSkills[].", kLevelSkillsInts);
    out += "  progression.monsterSkills[].skills  list of skill ids: what the monster learns at that level\n";
    out += "events[6]: the event card, one row per face a of the first die (read at every card)\n";
    explainOthers(out, "  events[].", kEventOthers);
    explainInts(out, "  events[].", kEventInts);
    out += "eventMana, eventHeal {min, max}: what a mana or heal card gives\n";
    explainInts(out, "  eventMana.", kAmountInts);
    out += "eventGold  integer 0.." + std::to_string(kMostIcons) + " (gold): what a gold card gives\n";
    out +=
        "rewards[6][6]: an ordinary win's reward by the first and second die: armor, gold, heal, item, skill "
        "or mana\n";
    out +=
        "eliteRewards[6]: an elite's reward by the first die (an item or a skill; anything else counts as an "
        "item)\n";
    out += "rewardArmor, rewardHeal, rewardMana {min, max}: what those rewards give (as eventMana)\n";
    out += "rewardGold  integer 0.." + std::to_string(kMostIcons) + " (gold): what a gold reward gives\n";
    out += "itemRewardFrom  integer 0.." + std::to_string(kMostEntries) +
           " (position): items are rewarded from this catalog position on (below the count of items)\n";
    out += "adOffers[]: the rewarded-ad offers\n";
    explainInts(out, "  adOffers[].", kAdOfferInts);
    out +=
        "Lists hold at most " + std::to_string(kMostEntries) +
        " entries. Also checked: gold <= maxGold, playerDmg <= playerMaxDmg, hitRatio <= maxHitRatio,\n"
        "monsterArmor <= monsterMaxArmor, monsterHitRatio <= monsterMaxHitRatio, ids listed once, every id\n"
        "named is listed, and some draw turns into a monster at every hero level (or no run could end).\n";
    return out;
}

std::vector<std::string> unreadChanges(const rules::BalanceTable& table) {
    const rules::BalanceTable& game = rules::builtInTable();
    std::vector<std::string> out;
    noteUnread(
        out, table.monsters, game.monsters, "monsters", "Hp",
        [](const MonsterNumbers& m) { return m.monsterId; }, [](const MonsterNumbers& m) { return m.Hp; },
        "a monster fights with monster.monsterMaxHp and its level");
    noteUnread(
        out, table.skills, game.skills, "skills", "skillPercent",
        [](const SkillNumbers& s) { return s.skillId; }, [](const SkillNumbers& s) { return s.skillPercent; },
        "a skill is cast on a 6 of the first die");
    noteUnread(
        out, table.items, game.items, "items", "itemShape", [](const ItemNumbers& i) { return i.itemId; },
        [](const ItemNumbers& i) { return static_cast<int>(i.itemShape); }, "it only groups the item list");
    return out;
}

std::optional<rules::BalanceTable> tableFromJson(const json& j, std::string& error) {
    rules::BalanceTable t = rules::builtInTable();
    try {
        if (!j.is_object()) {
            throw Failure{"the table: expected an object, found " + typeName(j)};
        }
        for (const auto& [key, value] : j.items()) {
            TopReader reader = nullptr;
            for (const auto& [name, read] : kTopFields) {
                reader = name == key ? read : reader;
            }
            if (reader == nullptr) {
                std::string list;
                for (const auto& [name, read] : kTopFields) {
                    list += (list.empty() ? "" : ", ") + std::string(name);
                }
                throw Failure{key + ": no such field (fields here: " + list + ")"};
            }
            reader(value, key, t);
        }
        checkTogether(t);
    } catch (const Failure& failure) {
        error = failure.message;
        return std::nullopt;
    }
    if (std::string problem = t.validate(); !problem.empty()) {
        error = problem;
        return std::nullopt;
    }
    return t;
}

ordered_json tableToJson(const rules::BalanceTable& t) {
    ordered_json out;
    ordered_json skills = ordered_json::array();
    for (const rules::SkillNumbers& s : t.skills) {
        skills.push_back({{"skillId", s.skillId},
                          {"skillValue", s.skillValue},
                          {"skillClass", s.skillClass},
                          {"skillPercent", s.skillPercent},
                          {"skillType", nameOf(kSkillTypes, s.skillType)},
                          {"skillProperty", nameOf(kProperties, s.skillProperty)},
                          {"skillSpecial", nameOf(kSpecials, s.skillSpecial)}});
    }
    out["skills"] = std::move(skills);
    ordered_json items = ordered_json::array();
    for (const rules::ItemNumbers& i : t.items) {
        items.push_back({{"itemId", i.itemId},
                         {"itemType", nameOf(kItemTypes, i.itemType)},
                         {"itemValue", i.itemValue},
                         {"itemClass", i.itemClass},
                         {"itemProperty", nameOf(kItemProperties, i.itemProperty)},
                         {"itemShape", nameOf(kShapes, i.itemShape)}});
    }
    out["items"] = std::move(items);
    ordered_json monsters = ordered_json::array();
    for (const rules::MonsterNumbers& m : t.monsters) {
        monsters.push_back({{"monsterId", m.monsterId}, {"Dmg", m.Dmg}, {"Hp", m.Hp}});
    }
    out["monsters"] = std::move(monsters);
    const rules::HeroStart& h = t.hero;
    out["hero"] = {{"playerMaxHp", h.playerMaxHp},
                   {"playerMaxMp", h.playerMaxMp},
                   {"playerMaxArmor", h.playerMaxArmor},
                   {"playerMaxDmg", h.playerMaxDmg},
                   {"playerDmg", h.playerDmg},
                   {"maxGold", h.maxGold},
                   {"gold", h.gold},
                   {"maxHitRatio", h.maxHitRatio},
                   {"hitRatio", h.hitRatio},
                   {"playerLevel", h.playerLevel},
                   {"skills", h.skills},
                   {"items", h.items}};
    const rules::MonsterStart& m = t.monster;
    out["monster"] = {{"monsterMaxHp", m.monsterMaxHp},
                      {"monsterMaxMp", m.monsterMaxMp},
                      {"monsterMaxArmor", m.monsterMaxArmor},
                      {"monsterArmor", m.monsterArmor},
                      {"monsterDmg", m.monsterDmg},
                      {"monsterMaxHitRatio", m.monsterMaxHitRatio},
                      {"monsterHitRatio", m.monsterHitRatio},
                      {"monsterLevel", m.monsterLevel},
                      {"skills", m.skills}};
    const rules::Progression& p = t.progression;
    ordered_json learnt = ordered_json::array();
    for (const rules::LevelSkills& l : p.monsterSkills) {
        learnt.push_back({{"level", l.level}, {"skills", l.skills}});
    }
    out["progression"] = {{"heroLevelEvery", p.heroLevelEvery},
                          {"heroHitStep", p.heroHitStep},
                          {"monsterLevelEvery", p.monsterLevelEvery},
                          {"monsterMpEvery", p.monsterMpEvery},
                          {"monsterHpFrom", p.monsterHpFrom},
                          {"monsterHitStep", p.monsterHitStep},
                          {"monsterSkills", std::move(learnt)},
                          {"monsterDmgLevel", p.monsterDmgLevel},
                          {"eliteFrom", p.eliteFrom},
                          {"skillLevelUpLevel", p.skillLevelUpLevel}};
    ordered_json events = ordered_json::array();
    for (const rules::EventRow& e : t.events) {
        events.push_back({{"low", nameOf(kCards, e.low)},
                          {"high", nameOf(kCards, e.high)},
                          {"threshold", e.threshold},
                          {"perLevel", e.perLevel}});
    }
    out["events"] = std::move(events);
    out["eventMana"] = amountJson(t.eventMana);
    out["eventHeal"] = amountJson(t.eventHeal);
    out["eventGold"] = t.eventGold;
    ordered_json rewards = ordered_json::array();
    for (const auto& row : t.rewards) {
        ordered_json r = ordered_json::array();
        for (rules::RewardKind k : row) {
            r.push_back(nameOf(kRewards, k));
        }
        rewards.push_back(std::move(r));
    }
    out["rewards"] = std::move(rewards);
    ordered_json elite = ordered_json::array();
    for (rules::RewardKind k : t.eliteRewards) {
        elite.push_back(nameOf(kRewards, k));
    }
    out["eliteRewards"] = std::move(elite);
    out["rewardArmor"] = amountJson(t.rewardArmor);
    out["rewardHeal"] = amountJson(t.rewardHeal);
    out["rewardMana"] = amountJson(t.rewardMana);
    out["rewardGold"] = t.rewardGold;
    out["itemRewardFrom"] = t.itemRewardFrom;
    ordered_json offers = ordered_json::array();
    for (const rules::AdOfferNumbers& o : t.adOffers) {
        offers.push_back({{"kills", o.kills}, {"item", o.item}});
    }
    out["adOffers"] = std::move(offers);
    return out;
}

namespace {

// Where a byte offset falls, as a person counts: line and column from 1.
std::string lineAndColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::optional<rules::BalanceTable> parseTable(std::string_view text, std::string& error, json* parsed) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        // e.byte counts from 1 and points at the byte the parser stopped on.
        const std::size_t byte = e.byte > 0 ? static_cast<std::size_t>(e.byte) - 1 : 0;
        const std::string what = e.what();
        const std::size_t detail = what.rfind(": ");
        error = "not valid JSON at " + lineAndColumn(text, byte) +
                (detail == std::string::npos ? "" : " (" + what.substr(detail + 2) + ")");
        return std::nullopt;
    }
    std::optional<rules::BalanceTable> table = tableFromJson(j, error);
    if (table && parsed != nullptr) {
        *parsed = std::move(j);
    }
    return table;
}

std::optional<std::string> readTableText(const std::string& path, std::string& error) {
    // A table is a stranger's file: a regular one, opened without blocking on a FIFO, and small.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    struct stat info {};
    std::string text;
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        error = path + ": is not a regular file";
        ok = false;
    } else if (ok && info.st_size > kMostTableBytes) {
        error = path + ": " + std::to_string(info.st_size) + " bytes; a table is at most " +
                std::to_string(kMostTableBytes);
        ok = false;
    } else if (!ok) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
    }
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = path + ": cannot be read (" + std::strerror(errno) + ")";
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kMostTableBytes)) {
            error = path + ": grew past " + std::to_string(kMostTableBytes) + " bytes while read";
            ok = false;
        } else {
            text.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

std::optional<rules::BalanceTable> readTableFile(const std::string& path, std::string& error) {
    std::optional<std::string> text = readTableText(path, error);
    if (!text) {
        return std::nullopt;
    }
    std::optional<rules::BalanceTable> table = parseTable(*text, error);
    if (!table) {
        error = path + ": " + error;
    }
    return table;
}

std::optional<rules::BalanceTable> setFields(const rules::BalanceTable& base,
                                             const std::vector<std::string>& assignments,
                                             std::string& error) {
    json j = json::parse(tableToJson(base).dump());
    for (const std::string& assignment : assignments) {
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos || equals == 0) {
            error = "--set " + assignment + ": expected PATH=VALUE (hero.playerMaxHp=8)";
            return std::nullopt;
        }
        const std::string path = assignment.substr(0, equals);
        const std::string text = assignment.substr(equals + 1);
        json* node = &j;
        std::size_t i = 0;
        while (i < path.size()) {
            if (path[i] == '[') {
                const std::size_t close = path.find(']', i);
                std::size_t index = 0;
                const char* first = path.data() + i + 1;
                const char* last = path.data() + (close == std::string::npos ? path.size() : close);
                const auto [end, ec] = std::from_chars(first, last, index);
                if (close == std::string::npos || ec != std::errc{} || end != last || !node->is_array() ||
                    index >= node->size()) {
                    error = "--set " + path + ": " + path.substr(0, i) + " has no entry " +
                            std::string(first, last) +
                            (node->is_array() ? " (it has " + std::to_string(node->size()) + ")" : "");
                    return std::nullopt;
                }
                node = &(*node)[index];
                i = close + 1;
            } else {
                if (path[i] == '.') {
                    ++i;
                }
                const std::size_t stop = std::min(path.find_first_of(".[", i), path.size());
                const std::string key = path.substr(i, stop - i);
                if (!node->is_object() || !node->contains(key)) {
                    error = "--set " + path + ": no field " + key +
                            (i > 0 ? " in " + path.substr(0, i - 1) : "") +
                            " (deepdeck-sim --explain-table lists them)";
                    return std::nullopt;
                }
                node = &(*node)[key];
                i = stop;
            }
        }
        // A value that is not JSON is a name: events[0].low=mana.
        json value = json::parse(text, nullptr, false);
        *node = value.is_discarded() ? json(text) : value;
    }
    std::optional<rules::BalanceTable> table = tableFromJson(j, error);
    if (!table) {
        error = "--set: " + error;
    }
    return table;
}

std::string tableHash(const rules::BalanceTable& table) {
    // FNV-1a over exactly what --dump-table writes for the table.
    const std::string text = tableToJson(table).dump(2) + "\n";
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace deepdeck::sim
