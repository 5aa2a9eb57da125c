#include "game/catalog/Skill.h"

#include <array>
#include <cassert>
#include <functional>
#include <string_view>
#include <utility>

#include "game/catalog/LanguageManager.h"
#include "game/rules/Rules.h"

namespace deepdeck {

// Null until it is assigned from outside; neither constructor sets it.
Skill* Skill::instance = nullptr;

namespace {


// The names and pictures of the catalog; the numbers are the balance table's, paired by id.
struct SkillRow {
    // Never 0, which marks a row left out of the fixed-size array. Ids have gaps between tiers, so
    // an id is not an index: id 11 is at index 5.
    int id;
    std::string_view korean;
    std::string_view english;
    int image;  // number of the "SpellBook/SpellBookPreface_" picture
};

// Ids run 1-5, 11-15 and 21-25 by tier; the reward page offers skills by tier.
constexpr std::array<SkillRow, 15> kSkills{{
    {1, "파이어볼", "FireBall", 18},
    {2, "빙하감옥", "Glacier", 8},
    {3, "비전광선", "Ray of Arcane", 1},
    {4, "포효", "Roar", 24},
    {5, "하급치유", "Heal", 12},
    {11, "화염폭탄", "Flame Bomb", 22},
    {12, "얼음운석", "Ice Meteor", 5},
    {13, "블랙홀", "Black Hole", 2},
    {14, "차지", "Charge", 16},
    {15, "중급치유", "Heal Lv2", 11},
    {21, "화염손길", "Combustion", 20},
    {22, "냉기폭풍", "Frozen Storm", 9},
    {23, "비전낙하", "Arcane Meteor", 3},
    {24, "조준사격", "Aim Shoot", 23},
    {25, "상급치유", "Heal Lv3", 15},
}};

consteval bool everyRowFilled() {
    for (const SkillRow& row : kSkills) {
        if (row.id == 0 || row.english.empty() || row.korean.empty()) {
            return false;
        }
    }
    return true;
}
static_assert(everyRowFilled(), "the skill catalog has a row without an id or a name");

// The game's own balance table lists the same skills in the same order; a designer's table is held
// to the game's when it is read (BalanceTable::sameEntriesAs).
consteval bool sameIdsAsTheBalanceTable() {
    if (kSkills.size() != rules::kBuiltInSkills.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kSkills.size(); ++i) {
        if (kSkills[i].id != rules::kBuiltInSkills[i].skillId) {
            return false;
        }
    }
    return true;
}
static_assert(sameIdsAsTheBalanceTable(),
              "the skill names (kSkills) and the balance table (rules::kBuiltInSkills) must list the same ids "
              "in the same order");

std::list<Skill> makeCatalog(const platform::Services& services) {
    const bool korean = services.language == platform::Language::korean;
    std::list<Skill> list;
    for (const SkillRow& row : kSkills) {
        // By id, so that no name is ever shown with another skill's numbers.
        const rules::SkillNumbers* n = rules::gameTable().findSkill(row.id);
        if (n == nullptr) {
            services.log.error("skill catalog: the balance table has no skill " + std::to_string(row.id) +
                               "; it is left out of the game (give the table every skill the game names)");
            continue;
        }
        list.emplace_back(services.sprites, row.id, std::string(korean ? row.korean : row.english), n->skillValue,
                          n->skillClass, n->skillPercent, n->skillType, n->skillProperty, row.image,
                          n->skillSpecial);
    }
    return list;
}


// The text table is made before the catalogs and outlives them; without it every text is empty.
const LanguageManager* texts() {
    // Stops a debug build at once. With NDEBUG the assert is gone and null is returned, so callers
    // test the result before using it.
    assert(LanguageManager::instance != nullptr);
    return LanguageManager::instance;
}

}  // namespace

Skill::Skill(const platform::Services& services)
    : skillList(makeCatalog(services)), sprites_(&services.sprites) {}

// Turns the picture number into a sprite path: 18, for FireBall, gives
// "SpellBook/SpellBookPreface_18". The sprite library is kept by address, not copied.
Skill::Skill(const platform::SpriteLibrary& sprites, int skillId, std::string skillName, int skillValue,
             int skillClass, int skillPercent, SkillType skillType, SkillProperty skillProperty, int image,
             SkillSpecial skillSpecial)
    : skillId(skillId),
      skillName(std::move(skillName)),
      skillValue(skillValue),
      skillClass(skillClass),
      skillImg(sprites.sprite("SpellBook/SpellBookPreface_" + std::to_string(image))),
      skillPercent(skillPercent),
      skillType(skillType),
      skillProperty(skillProperty),
      skillSpecial(skillSpecial),
      sprites_(&sprites) {}

Skill::~Skill() = default;

// The text numbers do not follow the order of the cases (physics takes skillStr18, ice
// skillStr14), so match them by meaning. A value outside the enumeration gives an empty text.
std::string Skill::SkillPropertyExpert(SkillProperty property) const {
    const LanguageManager* table = texts();
    if (table == nullptr) {
        return {};
    }
    const LanguageManager& t = *table;
    switch (property) {
        case SkillProperty::physics:
            return t.skillStr18;
        case SkillProperty::ice:
            return t.skillStr14;
        case SkillProperty::fire:
            return t.skillStr15;
        case SkillProperty::lightning:
            return t.skillStr16;
        case SkillProperty::holy:
            return t.skillStr17;
        case SkillProperty::arcane:
            return t.skillStr19;
        case SkillProperty::nature:
            return t.skillStr20;
    }
    return {};
}

std::string Skill::SkillSpecialDes(SkillSpecial special) const {
    const LanguageManager* table = texts();
    if (table == nullptr) {
        return {};
    }
    const LanguageManager& t = *table;
    // The heading comes first and each case adds one line that brings its own line break. In
    // English, freeze gives "[ Lv5 Enhanced skill ]", then "Next Turn Freezing" below it.
    std::string text = t.skillStr1;
    switch (special) {
        case SkillSpecial::freeze:
            return text + t.skillStr2;
        // These three lines are not in the text table: they read the same on every device.
        case SkillSpecial::armor:
            return text + "\n+2 ARMOR";
        case SkillSpecial::fullArmor:
            return text + "\nFULL ARMOR";
        case SkillSpecial::mana:
            return text + "\n+2 MP";
        case SkillSpecial::fireDot:
            return text + t.skillStr3;
        case SkillSpecial::healDot:
            return text + t.skillStr4;
        case SkillSpecial::manaDot:
            return text + t.skillStr5;
        case SkillSpecial::manaBurn:
            return text + t.skillStr6;
        case SkillSpecial::fireBurf:
            return text + t.skillStr7;
        case SkillSpecial::iceBurf:
            return text + t.skillStr8;
        case SkillSpecial::lightningBurf:
            return text + t.skillStr9;
        case SkillSpecial::holyBurf:
            return text + t.skillStr10;
        case SkillSpecial::physicsBurf:
            return text + t.skillStr11;
        case SkillSpecial::arcaneBurf:
            return text + t.skillStr12;
        case SkillSpecial::natureBurf:
            return text + t.skillStr13;
    }
    // Only a value without a case gets here, and it yields the heading alone.
    return text;
}

// Linear search by id; an id in a gap between tiers, such as 6, gives null.
const Skill* Skill::findSkill(int id) const {
    for (const Skill& skill : skillList) {
        if (skill.skillId == id) {
            return &skill;
        }
    }
    return nullptr;
}

void Skill::SkillSpecialRun(SkillSpecial _ss) const {
    if (instance != nullptr) {
        instance->specialCast.raise(_ss, true);
    }
}

void Skill::MonsterSkillSpecialRun(SkillSpecial _ss) const {
    if (instance != nullptr) {
        instance->specialCast.raise(_ss, false);
    }
}

}  // namespace deepdeck
