#include "game/catalog/Skill.h"

#include <array>
#include <cassert>
#include <string_view>
#include <utility>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/catalog/LanguageManager.h"
#include "game/state/Player.h"

namespace deepdeck {

Skill* Skill::instance = nullptr;

namespace {

using T = Skill::SkillType;
using P = Skill::SkillProperty;
using S = Skill::SkillSpecial;

struct SkillRow {
    int id;
    std::string_view korean;
    std::string_view english;
    int value;
    int skillClass;
    int percent;
    Skill::SkillType type;
    Skill::SkillProperty property;
    int image;  // number of the "SpellBook/SpellBookPreface_" picture
    Skill::SkillSpecial special;
};

// Ids run 1-5, 11-15 and 21-25 by tier; the reward page offers skills by tier.
constexpr std::array<SkillRow, 15> kSkills{{
    {1, "파이어볼", "FireBall", 2, 1, 18, T::attack, P::fire, 18, S::fireDot},
    {2, "빙하감옥", "Glacier", 2, 1, 18, T::attack, P::ice, 8, S::freeze},
    {3, "비전광선", "Ray of Arcane", 2, 1, 18, T::attack, P::arcane, 1, S::manaBurn},
    {4, "포효", "Roar", 2, 1, 18, T::attack, P::physics, 24, S::armor},
    {5, "하급치유", "Heal", 2, 1, 18, T::heal, P::nature, 12, S::healDot},
    {11, "화염폭탄", "Flame Bomb", 3, 2, 18, T::attack, P::fire, 22, S::fireDot},
    {12, "얼음운석", "Ice Meteor", 3, 2, 18, T::attack, P::ice, 5, S::freeze},
    {13, "블랙홀", "Black Hole", 3, 2, 18, T::attack, P::arcane, 2, S::manaDot},
    {14, "차지", "Charge", 2, 2, 18, T::attack, P::physics, 16, S::fullArmor},
    {15, "중급치유", "Heal Lv2", 3, 2, 18, T::heal, P::nature, 11, S::healDot},
    {21, "화염손길", "Combustion", 3, 3, 18, T::attack, P::fire, 20, S::fireBurf},
    {22, "냉기폭풍", "Frozen Storm", 3, 3, 18, T::attack, P::ice, 9, S::iceBurf},
    {23, "비전낙하", "Arcane Meteor", 3, 3, 18, T::attack, P::arcane, 3, S::arcaneBurf},
    {24, "조준사격", "Aim Shoot", 3, 3, 18, T::attack, P::physics, 23, S::physicsBurf},
    {25, "상급치유", "Heal Lv3", 3, 3, 18, T::heal, P::nature, 15, S::natureBurf},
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

std::list<Skill> makeCatalog(const platform::Services& services) {
    const bool korean = services.language == platform::Language::korean;
    std::list<Skill> list;
    for (const SkillRow& row : kSkills) {
        list.emplace_back(services.sprites, row.id, std::string(korean ? row.korean : row.english), row.value,
                          row.skillClass, row.percent, row.type, row.property, row.image, row.special);
    }
    return list;
}

constexpr std::string_view kShieldPicture = "RPG_inventory/shield";
constexpr std::string_view kManaPicture = "RPG_inventory/mp";
constexpr std::string_view kManaBurnPicture = "SpellBook/SpellBookPreface_1";

// The text table is made before the catalogs and outlives them; without it every text is empty.
const LanguageManager* texts() {
    assert(LanguageManager::instance != nullptr);
    return LanguageManager::instance;
}

}  // namespace

Skill::Skill(const platform::Services& services)
    : skillList(makeCatalog(services)), sprites_(&services.sprites) {}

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
    return text;
}

const Skill* Skill::findSkill(int id) const {
    for (const Skill& skill : skillList) {
        if (skill.skillId == id) {
            return &skill;
        }
    }
    return nullptr;
}

// The row texts of the four effects that write one read the same on every device.
void Skill::SkillSpecialRun(SkillSpecial _ss) const {
    DataCenter* battle = DataCenter::instance;
    Player* hero = Player::instance;
    Monster* monster = Monster::instance;
    if (battle == nullptr || hero == nullptr || monster == nullptr) {
        return;
    }
    DataCenter& d = *battle;
    const platform::SpriteLibrary& sprites = spriteLibrary();
    switch (_ss) {
        case SkillSpecial::freeze:
            ++d.freeze;
            break;
        case SkillSpecial::armor:
            hero->addPlayerArmor(2);
            d.SkillLogGenerator(sprites.sprite(kShieldPicture), "Armor", "2", false);
            break;
        case SkillSpecial::fullArmor:
            hero->addPlayerArmor(hero->playerMaxArmor());
            d.SkillLogGenerator(sprites.sprite(kShieldPicture), "FullArmor", "Max", false);
            break;
        case SkillSpecial::fireDot:
            ++d.fireDot;
            break;
        case SkillSpecial::healDot:
            ++d.healDot;
            break;
        case SkillSpecial::mana:
            hero->addPlayerMp(2);
            d.SkillLogGenerator(sprites.sprite(kManaPicture), "MP", "2", false);
            break;
        case SkillSpecial::manaDot:
            ++d.manaDot;
            break;
        case SkillSpecial::manaBurn:
            monster->subMonsterMp(2);
            d.SkillLogGenerator(sprites.sprite(kManaBurnPicture), "ManaBurn", "2", false);
            break;
        case SkillSpecial::fireBurf:
            ++d.fireBurf;
            break;
        case SkillSpecial::iceBurf:
            ++d.iceBurf;
            break;
        case SkillSpecial::lightningBurf:
            ++d.lightningBurf;
            break;
        case SkillSpecial::holyBurf:
            ++d.holyBurf;
            break;
        case SkillSpecial::physicsBurf:
            ++d.physicsBurf;
            break;
        case SkillSpecial::arcaneBurf:
            ++d.arcaneBurf;
            break;
        case SkillSpecial::natureBurf:
            ++d.natureBurf;
            break;
    }
}

void Skill::MonsterSkillSpecialRun(SkillSpecial _ss) const {
    DataCenter* battle = DataCenter::instance;
    Player* hero = Player::instance;
    Monster* monster = Monster::instance;
    if (battle == nullptr || hero == nullptr || monster == nullptr) {
        return;
    }
    DataCenter& d = *battle;
    const platform::SpriteLibrary& sprites = spriteLibrary();
    switch (_ss) {
        case SkillSpecial::freeze:
            ++d.monsterFreeze;
            break;
        case SkillSpecial::armor:
            monster->addMonsterArmor(2);
            d.MonsterSkillLogGenerator(sprites.sprite(kShieldPicture), "Armor", "2");
            break;
        case SkillSpecial::fullArmor:
            monster->addMonsterArmor(monster->monsterMaxArmor());
            d.MonsterSkillLogGenerator(sprites.sprite(kShieldPicture), "FullArmor", "Max");
            break;
        case SkillSpecial::fireDot:
            ++d.monsterFireDot;
            break;
        case SkillSpecial::healDot:
            ++d.monsterHealDot;
            break;
        case SkillSpecial::mana:
            monster->addMonsterMp(2);
            d.MonsterSkillLogGenerator(sprites.sprite(kManaPicture), "MP", "2");
            break;
        case SkillSpecial::manaDot:
            ++d.monsterManaDot;
            break;
        case SkillSpecial::manaBurn:
            hero->subPlayerMp(2);
            d.MonsterSkillLogGenerator(sprites.sprite(kManaBurnPicture), "ManaBurn", "2");
            break;
        case SkillSpecial::fireBurf:
            ++d.monsterFireBurf;
            break;
        case SkillSpecial::iceBurf:
            ++d.monsterIceBurf;
            break;
        case SkillSpecial::lightningBurf:
            ++d.monsterLightningBurf;
            break;
        case SkillSpecial::holyBurf:
            ++d.monsterHolyBurf;
            break;
        case SkillSpecial::physicsBurf:
            ++d.monsterPhysicsBurf;
            break;
        case SkillSpecial::arcaneBurf:
            ++d.monsterArcaneBurf;
            break;
        case SkillSpecial::natureBurf:
            ++d.monsterNatureBurf;
            break;
    }
}

}  // namespace deepdeck
