/*
 * Converts a balance table to JSON and back. Writing walks the table once and builds an ordered
 * document; reading starts from the built-in table and overwrites the parts the JSON gives. Both
 * directions use the same enum-to-name lists, so a name that is written can be read again. The
 * readers pass a path down with each value and throw a Failure at the first problem; tableFromJson
 * catches it and turns it into an error string. After the merge the whole table goes through
 * validate, and the file reader adds only loading, parsing and the file's name in the message.
 */
#include "app/sim/TableJson.h"

#include <array>
#include <fstream>
#include <initializer_list>
#include <sstream>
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

constexpr Names<rules::SkillType, 2> kSkillTypes{{{rules::SkillType::attack, "attack"}, {rules::SkillType::heal, "heal"}}};
constexpr Names<rules::SkillProperty, 7> kProperties{{{rules::SkillProperty::physics, "physics"},
                                                      {rules::SkillProperty::ice, "ice"},
                                                      {rules::SkillProperty::fire, "fire"},
                                                      {rules::SkillProperty::lightning, "lightning"},
                                                      {rules::SkillProperty::holy, "holy"},
                                                      {rules::SkillProperty::arcane, "arcane"},
                                                      {rules::SkillProperty::nature, "nature"}}};
// These strings are the file format, compared letter by letter. A file has to say "fireBurf"
// exactly so; respelling a name here would make existing files with the old spelling fail to load.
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
// Item types are capitalised, unlike the other lists: "Fire" is an item type while "fire" is a
// skill property. Neither is accepted in place of the other, because the comparison is
// case-sensitive.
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
constexpr Names<rules::ItemProperty, 2> kItemProperties{{{rules::ItemProperty::up, "up"}, {rules::ItemProperty::down, "down"}}};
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

// Refuses a value that isn't an object, and then any key outside the known names. A misspelt
// optional field would otherwise be skipped silently and leave the built-in value in force, with
// nothing to tell the user that the change had no effect.
void checkKeys(const json& obj, const std::string& path, std::initializer_list<std::string_view> known) {
    if (!obj.is_object()) {
        throw Failure{path + ": expected an object, found " + typeName(obj)};
    }
    for (const auto& [key, value] : obj.items()) {
        bool found = false;
        for (std::string_view k : known) {
            found = found || key == k;
        }
        if (!found) {
            std::string list;
            for (std::string_view k : known) {
                list += (list.empty() ? "" : ", ") + std::string(k);
            }
            // At the top level the path is empty and the dot is left out: "skils: no such field
            // (...)" there, but "hero.golds: no such field (...)" one level down. The accepted
            // names follow, so the right spelling is in the message.
            throw Failure{(path.empty() ? "" : path + ".") + key + ": no such field (fields here: " + list + ")"};
        }
    }
}

// Extends a path by one key: "skills[2]" and "skillType" give "skills[2].skillType", while an
// empty path and "hero" give just "hero".
std::string at(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

void readInt(const json& j, const std::string& path, int& out) {
    // The test is on how the number was written, not on its value: 3 passes, but 3.0 and 1e3 are
    // parsed as floating point and refused, so nothing is rounded silently.
    if (!j.is_number_integer()) {
        throw Failure{path + ": expected an integer, found " + typeName(j)};
    }
    // Taken as a 64-bit value first, so that 3000000000 is reported with its own digits instead of
    // being cut down to some other int. The target is assigned after the check and keeps its old
    // value when the check throws.
    const auto v = j.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        throw Failure{path + ": " + std::to_string(v) + " is outside the 32-bit range"};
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

// Calls the given function for each element in order, with the element's path: the third entry of
// "skills" arrives with "skills[2]", counting from 0. An empty list is accepted and makes no
// calls. The events reader takes the row number back out of this path, so the bracket format must
// stay as it is.
template <typename F>
void readList(const json& j, const std::string& path, F each) {
    if (!j.is_array()) {
        throw Failure{path + ": expected a list, found " + typeName(j)};
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        each(j[i], path + "[" + std::to_string(i) + "]");
    }
}

// Replaces the target instead of adding to it, so [] leaves it empty. The old contents go before
// the new ones are checked, which does no harm because a failure discards the whole table being
// built.
void readIntList(const json& j, const std::string& path, std::vector<int>& out) {
    out.clear();
    readList(j, path, [&out](const json& e, const std::string& p) {
        int v = 0;
        readInt(e, p, v);
        out.push_back(v);
    });
}

// An object's fields, each optional: `fields` maps a name to the reader of its value.
template <typename F>
void readObject(const json& j, const std::string& path, std::initializer_list<std::string_view> known, F field) {
    // All keys are checked before any field is read. The callbacks rely on this: their last else
    // branch stands for the one known name not tested before it. A name added to a known list
    // without its own branch would therefore land in that last field.
    checkKeys(j, path, known);
    // Only keys present in the JSON reach the callback, which is what makes every field optional.
    // This json type keeps keys sorted by name, so with two bad values in one object the one
    // reported need not be the first in the file.
    for (const auto& [key, value] : j.items()) {
        field(key, value, at(path, key));
    }
}

void readAmount(const json& j, const std::string& path, rules::Amount& out) {
    readObject(j, path, {"min", "max"}, [&out](const std::string& k, const json& v, const std::string& p) {
        // Both ends are int members, so the conditional yields the member itself and readInt
        // writes straight into it. Giving only {"max": 9} changes max and leaves min as it was.
        readInt(v, p, k == "min" ? out.min : out.max);
    });
}

ordered_json amountJson(const rules::Amount& a) {
    return {{"min", a.min}, {"max", a.max}};
}

}  // namespace

// The keys written here have to match the known names in tableFromJson; a key present only here
// would make the program's own output unreadable to it. The ordered type keeps the fields in the
// order they are added, so that order is the layout of the output.
ordered_json tableToJson(const rules::BalanceTable& t) {
    ordered_json out;
    // Made an array explicitly, as are the other lists here. A default-constructed value is null,
    // so a table without skills would be written as null, which readList refuses, instead of as
    // [].
    ordered_json skills = ordered_json::array();
    for (const rules::SkillSpec& s : t.skills) {
        // A braced list whose elements are all pairs starting with a string becomes a JSON object,
        // so each spec turns into one object with named fields.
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
    for (const rules::ItemSpec& i : t.items) {
        items.push_back({{"itemId", i.itemId},
                         {"itemType", nameOf(kItemTypes, i.itemType)},
                         {"itemValue", i.itemValue},
                         {"itemClass", i.itemClass},
                         {"itemProperty", nameOf(kItemProperties, i.itemProperty)},
                         {"itemShape", nameOf(kShapes, i.itemShape)}});
    }
    out["items"] = std::move(items);
    ordered_json monsters = ordered_json::array();
    for (const rules::MonsterSpec& m : t.monsters) {
        monsters.push_back({{"monsterId", m.monsterId}, {"Dmg", m.Dmg}, {"Hp", m.Hp}});
    }
    out["monsters"] = std::move(monsters);
    const rules::HeroStart& h = t.hero;
    out["hero"] = {{"playerMaxHp", h.playerMaxHp}, {"playerMaxMp", h.playerMaxMp}, {"playerMaxArmor", h.playerMaxArmor},
                   {"playerMaxDmg", h.playerMaxDmg}, {"playerDmg", h.playerDmg},       {"maxGold", h.maxGold},
                   {"gold", h.gold},                 {"maxHitRatio", h.maxHitRatio},   {"hitRatio", h.hitRatio},
                   {"playerLevel", h.playerLevel},   {"skills", h.skills},             {"items", h.items}};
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
    // Written as a list of rows, each itself a list of reward names, the same nesting that the
    // reader expects: the outer index is the first die, the inner one the second.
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
    for (const rules::AdOfferSpec& o : t.adOffers) {
        offers.push_back({{"kills", o.kills}, {"item", o.item}});
    }
    out["adOffers"] = std::move(offers);
    return out;
}

std::optional<rules::BalanceTable> tableFromJson(const json& j, std::string& error) {
    // Everything is read into this copy of the built-in table, and that is how omitted fields keep
    // their values. The caller gets it only after all checks have passed; on failure the
    // half-changed copy is dropped.
    rules::BalanceTable t = rules::builtInTable();
    try {
        readObject(
            j, "",
            {"skills", "items", "monsters", "hero", "monster", "progression", "events", "eventMana", "eventHeal",
             "eventGold", "rewards", "eliteRewards", "rewardArmor", "rewardHeal", "rewardMana", "rewardGold",
             "itemRewardFrom", "adOffers"},
            [&t](const std::string& key, const json& v, const std::string& path) {
                if (key == "skills") {
                    // Cleared only when the key is present: a file without "skills" keeps the
                    // built-in list, and one with "skills": [] empties it before validation.
                    t.skills.clear();
                    readList(v, path, [&t](const json& e, const std::string& p) {
                        // Each entry starts from a fresh SkillSpec, not from the built-in skill at
                        // the same position. A field omitted inside an entry therefore does not
                        // fall back to the built-in table, unlike one omitted from "hero" or from
                        // an event row.
                        rules::SkillSpec s;
                        readObject(e, p,
                                   {"skillId", "skillValue", "skillClass", "skillPercent", "skillType",
                                    "skillProperty", "skillSpecial"},
                                   [&s](const std::string& k, const json& x, const std::string& q) {
                                       if (k == "skillId") readInt(x, q, s.skillId);
                                       else if (k == "skillValue") readInt(x, q, s.skillValue);
                                       else if (k == "skillClass") readInt(x, q, s.skillClass);
                                       else if (k == "skillPercent") readInt(x, q, s.skillPercent);
                                       else if (k == "skillType") readEnum(x, q, kSkillTypes, s.skillType);
                                       else if (k == "skillProperty") readEnum(x, q, kProperties, s.skillProperty);
                                       else readEnum(x, q, kSpecials, s.skillSpecial);
                                   });
                        t.skills.push_back(s);
                    });
                } else if (key == "items") {
                    t.items.clear();
                    readList(v, path, [&t](const json& e, const std::string& p) {
                        rules::ItemSpec i;
                        readObject(e, p, {"itemId", "itemType", "itemValue", "itemClass", "itemProperty", "itemShape"},
                                   [&i](const std::string& k, const json& x, const std::string& q) {
                                       if (k == "itemId") readInt(x, q, i.itemId);
                                       else if (k == "itemType") readEnum(x, q, kItemTypes, i.itemType);
                                       else if (k == "itemValue") readInt(x, q, i.itemValue);
                                       else if (k == "itemClass") readInt(x, q, i.itemClass);
                                       else if (k == "itemProperty") readEnum(x, q, kItemProperties, i.itemProperty);
                                       else readEnum(x, q, kShapes, i.itemShape);
                                   });
                        t.items.push_back(i);
                    });
                } else if (key == "monsters") {
                    t.monsters.clear();
                    readList(v, path, [&t](const json& e, const std::string& p) {
                        rules::MonsterSpec m;
                        readObject(e, p, {"monsterId", "Dmg", "Hp"},
                                   [&m](const std::string& k, const json& x, const std::string& q) {
                                       // All three members are ints, so the chain of conditionals
                                       // picks the member itself and readInt fills it in place.
                                       // The last one, Hp, needs no test because checkKeys has let
                                       // only these three names through. The longer chains below
                                       // work the same way.
                                       readInt(x, q, k == "monsterId" ? m.monsterId : k == "Dmg" ? m.Dmg : m.Hp);
                                   });
                        t.monsters.push_back(m);
                    });
                } else if (key == "hero") {
                    // Refers to the hero already in the table, so {"hero": {"gold": 50}} changes
                    // the gold and keeps the rest. The two lists inside are still replaced whole
                    // when given.
                    rules::HeroStart& h = t.hero;
                    readObject(v, path,
                               {"playerMaxHp", "playerMaxMp", "playerMaxArmor", "playerMaxDmg", "playerDmg", "maxGold",
                                "gold", "maxHitRatio", "hitRatio", "playerLevel", "skills", "items"},
                               [&h](const std::string& k, const json& x, const std::string& q) {
                                   if (k == "skills") readIntList(x, q, h.skills);
                                   else if (k == "items") readIntList(x, q, h.items);
                                   else
                                       readInt(x, q,
                                               k == "playerMaxHp"      ? h.playerMaxHp
                                               : k == "playerMaxMp"    ? h.playerMaxMp
                                               : k == "playerMaxArmor" ? h.playerMaxArmor
                                               : k == "playerMaxDmg"   ? h.playerMaxDmg
                                               : k == "playerDmg"      ? h.playerDmg
                                               : k == "maxGold"        ? h.maxGold
                                               : k == "gold"           ? h.gold
                                               : k == "maxHitRatio"    ? h.maxHitRatio
                                               : k == "hitRatio"       ? h.hitRatio
                                                                       : h.playerLevel);
                               });
                } else if (key == "monster") {
                    rules::MonsterStart& m = t.monster;
                    readObject(v, path,
                               {"monsterMaxHp", "monsterMaxMp", "monsterMaxArmor", "monsterArmor", "monsterDmg",
                                "monsterMaxHitRatio", "monsterHitRatio", "monsterLevel", "skills"},
                               [&m](const std::string& k, const json& x, const std::string& q) {
                                   if (k == "skills") readIntList(x, q, m.skills);
                                   else
                                       readInt(x, q,
                                               k == "monsterMaxHp"         ? m.monsterMaxHp
                                               : k == "monsterMaxMp"       ? m.monsterMaxMp
                                               : k == "monsterMaxArmor"    ? m.monsterMaxArmor
                                               : k == "monsterArmor"       ? m.monsterArmor
                                               : k == "monsterDmg"         ? m.monsterDmg
                                               : k == "monsterMaxHitRatio" ? m.monsterMaxHitRatio
                                               : k == "monsterHitRatio"    ? m.monsterHitRatio
                                                                           : m.monsterLevel);
                               });
                } else if (key == "progression") {
                    rules::Progression& p = t.progression;
                    readObject(v, path,
                               {"heroLevelEvery", "heroHitStep", "monsterLevelEvery", "monsterMpEvery", "monsterHpFrom",
                                "monsterHitStep", "monsterSkills", "monsterDmgLevel", "eliteFrom", "skillLevelUpLevel"},
                               [&p](const std::string& k, const json& x, const std::string& q) {
                                   if (k == "monsterSkills") {
                                       // Only this list is replaced as a whole; the other
                                       // progression fields keep their built-in values unless they
                                       // are named too.
                                       p.monsterSkills.clear();
                                       readList(x, q, [&p](const json& e, const std::string& r) {
                                           rules::LevelSkills l;
                                           readObject(e, r, {"level", "skills"},
                                                      [&l](const std::string& kk, const json& y, const std::string& s) {
                                                          if (kk == "level") readInt(y, s, l.level);
                                                          else readIntList(y, s, l.skills);
                                                      });
                                           p.monsterSkills.push_back(std::move(l));
                                       });
                                   } else {
                                       readInt(x, q,
                                               k == "heroLevelEvery"      ? p.heroLevelEvery
                                               : k == "heroHitStep"       ? p.heroHitStep
                                               : k == "monsterLevelEvery" ? p.monsterLevelEvery
                                               : k == "monsterMpEvery"    ? p.monsterMpEvery
                                               : k == "monsterHpFrom"     ? p.monsterHpFrom
                                               : k == "monsterHitStep"    ? p.monsterHitStep
                                               : k == "monsterDmgLevel"   ? p.monsterDmgLevel
                                               : k == "eliteFrom"         ? p.eliteFrom
                                                                          : p.skillLevelUpLevel);
                                   }
                               });
                } else if (key == "events") {
                    // The length is checked before any row is read, because each row's position is
                    // used directly as an index into the table. Fewer rows are refused as well, so
                    // a file can't leave it unclear which faces it meant.
                    if (!v.is_array() || v.size() != 6) {
                        throw Failure{path + ": expected a list of 6 rows, one per face of the first die"};
                    }
                    readList(v, path, [&t](const json& e, const std::string& p) {
                        // Recovers the row number from the path: for "events[3]" the text after
                        // the last bracket is "3]", and stoul stops at the bracket and gives 3.
                        // The length check above keeps the result between 0 and 5.
                        const std::size_t i = static_cast<std::size_t>(std::stoul(p.substr(p.rfind('[') + 1)));
                        // The row is changed in place, so an empty object {} keeps the built-in
                        // row. Five {} and one filled row change a single face.
                        rules::EventRow& row = t.events[i];
                        readObject(e, p, {"low", "high", "threshold", "perLevel"},
                                   [&row](const std::string& k, const json& x, const std::string& q) {
                                       if (k == "low") readEnum(x, q, kCards, row.low);
                                       else if (k == "high") readEnum(x, q, kCards, row.high);
                                       else readInt(x, q, k == "threshold" ? row.threshold : row.perLevel);
                                   });
                    });
                } else if (key == "rewards") {
                    if (!v.is_array() || v.size() != 6) {
                        throw Failure{path + ": expected 6 rows of 6 rewards, by the first and second die"};
                    }
                    // Indices are the die faces less one: first die 3 and second die 5 read
                    // rewards[2][4]. Unlike event rows, no cell can be left out; all 36 must be
                    // names, and a null is refused.
                    for (std::size_t a = 0; a < 6; ++a) {
                        const std::string p = path + "[" + std::to_string(a) + "]";
                        if (!v[a].is_array() || v[a].size() != 6) {
                            throw Failure{p + ": expected 6 rewards, one per face of the second die"};
                        }
                        for (std::size_t b = 0; b < 6; ++b) {
                            readEnum(v[a][b], p + "[" + std::to_string(b) + "]", kRewards, t.rewards[a][b]);
                        }
                    }
                } else if (key == "eliteRewards") {
                    if (!v.is_array() || v.size() != 6) {
                        throw Failure{path + ": expected 6 rewards, one per face of the first die"};
                    }
                    for (std::size_t a = 0; a < 6; ++a) {
                        readEnum(v[a], path + "[" + std::to_string(a) + "]", kRewards, t.eliteRewards[a]);
                    }
                } else if (key == "eventMana") {
                    readAmount(v, path, t.eventMana);
                } else if (key == "eventHeal") {
                    readAmount(v, path, t.eventHeal);
                } else if (key == "rewardArmor") {
                    readAmount(v, path, t.rewardArmor);
                } else if (key == "rewardHeal") {
                    readAmount(v, path, t.rewardHeal);
                } else if (key == "rewardMana") {
                    readAmount(v, path, t.rewardMana);
                } else if (key == "eventGold") {
                    readInt(v, path, t.eventGold);
                } else if (key == "rewardGold") {
                    readInt(v, path, t.rewardGold);
                } else if (key == "itemRewardFrom") {
                    readInt(v, path, t.itemRewardFrom);
                } else {
                    // The one remaining known name, "adOffers". A new top-level field needs its
                    // own branch before this one as well as an entry in the list of names above.
                    t.adOffers.clear();
                    readList(v, path, [&t](const json& e, const std::string& p) {
                        rules::AdOfferSpec o;
                        readObject(e, p, {"kills", "item"}, [&o](const std::string& k, const json& x, const std::string& q) {
                            readInt(x, q, k == "kills" ? o.kills : o.item);
                        });
                        t.adOffers.push_back(o);
                    });
                }
            });
    } catch (const Failure& failure) {
        error = failure.message;
        return std::nullopt;
    }
    // Runs after the merge, so it judges the file's values together with the built-in ones they
    // were combined with. An empty string means no problem was found; otherwise the text is passed
    // on unchanged, without a JSON path in front.
    if (std::string problem = t.validate(); !problem.empty()) {
        error = problem;
        return std::nullopt;
    }
    return t;
}

// Reads the file in one go and hands the parsed document to tableFromJson. On success the error
// string is left untouched, so callers should test the returned optional and not the string.
std::optional<rules::BalanceTable> readTableFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and is reported like the other failures. An empty file ends up here too, since empty text is
    // not valid JSON.
    const json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        error = path + ": not valid JSON";
        return std::nullopt;
    }
    std::optional<rules::BalanceTable> table = tableFromJson(j, error);
    if (!table) {
        // Puts the file in front of the field's path, giving "balance.json: hero.gold: expected an
        // integer, ..." for a file of that name.
        error = path + ": " + error;
    }
    return table;
}

}  // namespace deepdeck::sim
