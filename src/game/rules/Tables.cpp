#include "game/rules/Tables.h"

#include <cassert>
#include <utility>

namespace deepdeck::rules {

namespace {

using C = CardKind;
using R = RewardKind;

// Every entry alike: the monster's strength comes from its level, not from the entry drawn.
constexpr int kMonsterCount = 24;

BalanceTable makeBuiltIn() {
    BalanceTable t;
    t.skills.assign(kBuiltInSkills.begin(), kBuiltInSkills.end());
    t.items.assign(kBuiltInItems.begin(), kBuiltInItems.end());
    for (int id = 1; id <= kMonsterCount; ++id) {
        t.monsters.push_back({id, 1, 6});
    }
    t.events = {{
        {C::gold, C::gold, 6, 0},
        {C::mana, C::mana, 6, 0},
        {C::heal, C::heal, 6, 0},
        {C::scroll, C::monster, 3, 0},
        // Higher levels turn more of these into monsters: at level 4 every b does.
        {C::monster, C::heal, 2, 1},
        {C::mana, C::monster, 2, 0},
    }};
    // In 36ths: healing 12, armor 10, gold 6, item 4, skill 4.
    t.rewards = {{
        {R::armor, R::armor, R::armor, R::armor, R::armor, R::armor},
        {R::gold, R::gold, R::gold, R::gold, R::gold, R::gold},
        {R::item, R::armor, R::armor, R::armor, R::armor, R::skill},
        {R::heal, R::heal, R::heal, R::heal, R::heal, R::heal},
        {R::heal, R::heal, R::heal, R::heal, R::heal, R::heal},
        {R::item, R::item, R::item, R::skill, R::skill, R::skill},
    }};
    t.eliteRewards = {R::item, R::item, R::item, R::skill, R::skill, R::skill};
    t.adOffers.assign(kBuiltInAdOffers.begin(), kBuiltInAdOffers.end());
    return t;
}

}  // namespace

const BalanceTable& builtInTable() {
    // A function-local static is initialised once even when several threads make the first call,
    // and the reference stays good for the rest of the program.
    static const BalanceTable table = makeBuiltIn();
    return table;
}

namespace {

// Set and cleared on the main thread before and after every scene; read by the game's controllers.
const BalanceTable* playedTable = nullptr;

}  // namespace

const BalanceTable& gameTable() {
    return playedTable != nullptr ? *playedTable : builtInTable();
}

GameTableScope::GameTableScope(BalanceTable table) : table_(std::move(table)), previous_(playedTable) {
    assert(table_.validate().empty() && table_.sameEntriesAs(builtInTable()).empty());
    playedTable = &table_;
}

GameTableScope::~GameTableScope() {
    playedTable = previous_;
}

std::string BalanceTable::sameEntriesAs(const BalanceTable& other) const {
    auto compare = [](std::string_view list, const auto& mine, const auto& theirs, auto id) -> std::string {
        for (std::size_t i = 0; i < std::max(mine.size(), theirs.size()); ++i) {
            if (i >= mine.size() || i >= theirs.size() || id(mine[i]) != id(theirs[i])) {
                return std::string(list) + ": the game's list has " + std::to_string(theirs.size()) +
                       " entries (ids " + std::to_string(theirs.empty() ? 0 : id(theirs.front())) + " to " +
                       std::to_string(theirs.empty() ? 0 : id(theirs.back())) + "), and entry " + std::to_string(i) +
                       (i < mine.size() ? " is id " + std::to_string(id(mine[i])) : " is missing") +
                       (i < theirs.size() ? " instead of " + std::to_string(id(theirs[i])) : "") +
                       "; the game shows its own names and pictures, so its table changes numbers only";
            }
        }
        return {};
    };
    std::string problem = compare("skills", skills, other.skills, [](const SkillNumbers& s) { return s.skillId; });
    if (problem.empty()) {
        problem = compare("items", items, other.items, [](const ItemNumbers& i) { return i.itemId; });
    }
    if (problem.empty()) {
        problem = compare("monsters", monsters, other.monsters, [](const MonsterNumbers& m) { return m.monsterId; });
    }
    return problem;
}

const SkillNumbers* BalanceTable::findSkill(int id) const {
    for (const SkillNumbers& s : skills) {
        if (s.skillId == id) {
            return &s;
        }
    }
    return nullptr;
}

const ItemNumbers* BalanceTable::findItem(int id) const {
    for (const ItemNumbers& i : items) {
        if (i.itemId == id) {
            return &i;
        }
    }
    return nullptr;
}

const AdOfferNumbers* BalanceTable::adOfferAt(int kills) const {
    for (const AdOfferNumbers& offer : adOffers) {
        if (offer.kills == kills) {
            return &offer;
        }
    }
    return nullptr;
}

CardKind BalanceTable::eventCard(int a, int b, int heroLevel) const {
    // Clamping keeps the index within 0 to 5, so a first roll outside 1 to 6 falls to the nearest
    // end row. The second roll is only compared, never used as an index.
    const EventRow& row = events[static_cast<std::size_t>(std::clamp(a, 1, 6) - 1)];
    // Worked out in long long so that a large perLevel times a high level does not overflow int.
    // For the built-in fifth row at hero level 2 the limit is 2 + 1 * 2 = 4, so a second roll of 1
    // to 4 gives a monster and 5 or 6 a heal.
    const long long limit = static_cast<long long>(row.threshold) + static_cast<long long>(row.perLevel) * heroLevel;
    return b <= limit ? row.low : row.high;
}

std::array<double, kCardKinds> BalanceTable::eventChances(int heroLevel) const {
    std::array<double, kCardKinds> p{};
    for (int a = 1; a <= 6; ++a) {
        for (int b = 1; b <= 6; ++b) {
            // Asking eventCard for each pair keeps the odds in step with its row rule. The entries
            // add up to 1, apart from floating-point rounding.
            p[static_cast<std::size_t>(eventCard(a, b, heroLevel))] += 1.0 / 36;
        }
    }
    return p;
}

std::array<double, kRewardKinds> BalanceTable::rewardChances(bool elite) const {
    std::array<double, kRewardKinds> p{};
    for (std::size_t a = 0; a < 6; ++a) {
        for (std::size_t b = 0; b < 6; ++b) {
            // An elite draw ignores b, so each elite entry is counted six times and weighs 6 of
            // 36. Both indices start at 0 here, unlike the rolls in eventChances.
            p[static_cast<std::size_t>(elite ? eliteRewards[a] : rewards[a][b])] += 1.0 / 36;
        }
    }
    return p;
}

namespace {

// Builds the path that starts an error message, with a position counted from 0, such as
// items[2].itemId.
std::string at(std::string_view list, std::size_t i, std::string_view field) {
    return std::string(list) + "[" + std::to_string(i) + "]." + std::string(field);
}

// Equal bounds fail as well: with max excluded, a range from 3 to 3 holds no value.
bool validAmount(const Amount& a) { return a.min < a.max; }

}  // namespace

// Returns a message for the first problem found, or an empty string when every check passes. Later
// problems stay hidden until the earlier ones are corrected.
std::string BalanceTable::validate() const {
    if (skills.empty()) {
        return "skills: the table needs at least one skill";
    }
    // A negative itemRewardFrom would turn into a huge unsigned number in the cast, so it is
    // raised to 0 here and left for the next check to report. The comparison also rejects an equal
    // count: 13 items allow at most 12.
    if (items.size() <= static_cast<std::size_t>(std::max(itemRewardFrom, 0))) {
        return "items: the table needs more items than itemRewardFrom (" + std::to_string(itemRewardFrom) + ")";
    }
    if (itemRewardFrom < 0) {
        return "itemRewardFrom: must be 0 or more";
    }
    if (monsters.empty()) {
        return "monsters: the table needs at least one monster";
    }
    for (std::size_t i = 0; i < skills.size(); ++i) {
        // The lookup returns the first entry with an id, so a later copy gets an address other
        // than its own. With one id at positions 0 and 3, position 0 passes and position 3 is
        // reported.
        if (findSkill(skills[i].skillId) != &skills[i]) {
            return at("skills", i, "skillId") + ": id " + std::to_string(skills[i].skillId) + " is listed twice";
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (findItem(items[i].itemId) != &items[i]) {
            return at("items", i, "itemId") + ": id " + std::to_string(items[i].itemId) + " is listed twice";
        }
    }
    for (std::size_t i = 0; i < hero.skills.size(); ++i) {
        // Without this check addSkill would record the id but add no skill behind it.
        if (findSkill(hero.skills[i]) == nullptr) {
            return "hero.skills[" + std::to_string(i) + "]: skill " + std::to_string(hero.skills[i]) +
                   " is not in skills";
        }
    }
    for (std::size_t i = 0; i < monster.skills.size(); ++i) {
        if (findSkill(monster.skills[i]) == nullptr) {
            return "monster.skills[" + std::to_string(i) + "]: skill " + std::to_string(monster.skills[i]) +
                   " is not in skills";
        }
    }
    for (std::size_t i = 0; i < progression.monsterSkills.size(); ++i) {
        // Position i names the progression step, and the message gives the missing id itself
        // because a step can list several.
        for (int id : progression.monsterSkills[i].skills) {
            if (findSkill(id) == nullptr) {
                return at("progression.monsterSkills", i, "skills") + ": skill " + std::to_string(id) +
                       " is not in skills";
            }
        }
    }
    for (std::size_t i = 0; i < adOffers.size(); ++i) {
        // An accepted offer's item goes to HeroState::addItem, which would list an unknown id as
        // owned without changing a stat.
        if (findItem(adOffers[i].item) == nullptr) {
            return at("adOffers", i, "item") + ": item " + std::to_string(adOffers[i].item) + " is not in items";
        }
    }
    // Pairs each range with its field name so that one loop can check them all and name the one
    // that fails.
    const std::pair<const char*, const Amount*> amounts[] = {{"eventMana", &eventMana},
                                                               {"eventHeal", &eventHeal},
                                                               {"rewardArmor", &rewardArmor},
                                                               {"rewardHeal", &rewardHeal},
                                                               {"rewardMana", &rewardMana}};
    for (const auto& [name, amount] : amounts) {
        if (!validAmount(*amount)) {
            return std::string(name) + ": min must be below max (max is excluded)";
        }
    }
    // levelUpOn takes the kill count modulo heroLevelEvery, and a modulo by zero is undefined
    // behaviour.
    if (progression.heroLevelEvery < 1 || progression.monsterLevelEvery < 1 || progression.monsterMpEvery < 1) {
        return "progression: heroLevelEvery, monsterLevelEvery and monsterMpEvery must be 1 or more";
    }
    // A run must end: a deck with no monster would deal cards for ever (and a full hero redraw a mana
    // or heal card without end); checked over every level a long run could reach.
    for (int level = hero.playerLevel; level < hero.playerLevel + 1000; ++level) {
        // Comparing with zero is exact here: a kind that no pair yields is never added to and
        // keeps its initial 0.
        if (eventChances(level)[static_cast<std::size_t>(CardKind::monster)] <= 0) {
            return "events: no draw turns into a monster at hero level " + std::to_string(level) +
                   ", so a run could never end";
        }
    }
    // Nor could a battle against a monster that never hits.
    if (monster.monsterHitRatio < 1) {
        return "monster.monsterHitRatio: must be 1 or more, or no battle could be lost";
    }
    return {};
}

std::string_view cardKindName(CardKind kind) {
    switch (kind) {
        case CardKind::gold:
            return "gold";
        case CardKind::mana:
            return "mana";
        case CardKind::heal:
            return "heal";
        case CardKind::scroll:
            return "scroll";
        case CardKind::monster:
            return "monster";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers that check
    // enum switches can point out a kind added later without a name.
    return "?";
}

std::string_view rewardKindName(RewardKind kind) {
    switch (kind) {
        case RewardKind::armor:
            return "armor";
        case RewardKind::gold:
            return "gold";
        case RewardKind::heal:
            return "heal";
        case RewardKind::item:
            return "item";
        case RewardKind::skill:
            return "skill";
        // The built-in reward rows never yield this kind, but a table can list it.
        case RewardKind::mana:
            return "mana";
    }
    return "?";
}

}  // namespace deepdeck::rules
