#include "game/catalog/Skill.h"

#include <array>
#include <cassert>
#include <functional>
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

namespace {

// Who casts a special effect: the caster's effects on the battle, and the stat operations in which
// the hero and the monster differ. The rows are the caster's, never marked as a combo.
struct Caster {
    BattleSide& side;
    std::function<void(int)> addArmor;
    std::function<int()> maxArmor;
    std::function<void(int)> addMp;
    std::function<void(int)> burnOpponentMp;
    std::function<void(platform::Sprite, std::string, std::string)> writeRow;
};

// The one special run of both sides. The row texts read the same on every device, and show the
// nominal amount also when a cap or floor cut the change.
void runSpecial(Skill::SkillSpecial special, const Caster& caster, const platform::SpriteLibrary& sprites) {
    switch (special) {
        case S::freeze:
            ++caster.side.freeze;
            break;
        case S::armor:
            caster.addArmor(2);
            caster.writeRow(sprites.sprite(kShieldPicture), "Armor", "2");
            break;
        case S::fullArmor:
            caster.addArmor(caster.maxArmor());
            caster.writeRow(sprites.sprite(kShieldPicture), "FullArmor", "Max");
            break;
        case S::fireDot:
            ++caster.side.fireDot;
            break;
        case S::healDot:
            ++caster.side.healDot;
            break;
        case S::mana:
            caster.addMp(2);
            caster.writeRow(sprites.sprite(kManaPicture), "MP", "2");
            break;
        case S::manaDot:
            ++caster.side.manaDot;
            break;
        case S::manaBurn:
            caster.burnOpponentMp(2);
            caster.writeRow(sprites.sprite(kManaBurnPicture), "ManaBurn", "2");
            break;
        case S::fireBurf:
            ++caster.side.burf(P::fire);
            break;
        case S::iceBurf:
            ++caster.side.burf(P::ice);
            break;
        case S::lightningBurf:
            ++caster.side.burf(P::lightning);
            break;
        case S::holyBurf:
            ++caster.side.burf(P::holy);
            break;
        case S::physicsBurf:
            ++caster.side.burf(P::physics);
            break;
        case S::arcaneBurf:
            ++caster.side.burf(P::arcane);
            break;
        case S::natureBurf:
            ++caster.side.burf(P::nature);
            break;
    }
}

// Outside a battle scene (a test of the catalog alone) there is nothing to apply an effect to.
bool battleScene() {
    return DataCenter::instance != nullptr && Player::instance != nullptr && Monster::instance != nullptr;
}

}  // namespace

void Skill::SkillSpecialRun(SkillSpecial _ss) const {
    if (!battleScene()) {
        return;
    }
    DataCenter& battle = *DataCenter::instance;
    Player& hero = *Player::instance;
    Monster& monster = *Monster::instance;
    runSpecial(_ss,
               Caster{.side = battle.hero,
                      .addArmor = [&hero](int n) { hero.addPlayerArmor(n); },
                      .maxArmor = [&hero] { return hero.playerMaxArmor(); },
                      .addMp = [&hero](int n) { hero.addPlayerMp(n); },
                      .burnOpponentMp = [&monster](int n) { monster.subMonsterMp(n); },
                      .writeRow =
                          [&battle](platform::Sprite picture, std::string name, std::string des) {
                              battle.SkillLogGenerator(picture, std::move(name), std::move(des), false);
                          }},
               spriteLibrary());
}

void Skill::MonsterSkillSpecialRun(SkillSpecial _ss) const {
    if (!battleScene()) {
        return;
    }
    DataCenter& battle = *DataCenter::instance;
    Player& hero = *Player::instance;
    Monster& monster = *Monster::instance;
    runSpecial(_ss,
               Caster{.side = battle.monster,
                      .addArmor = [&monster](int n) { monster.addMonsterArmor(n); },
                      .maxArmor = [&monster] { return monster.monsterMaxArmor(); },
                      .addMp = [&monster](int n) { monster.addMonsterMp(n); },
                      .burnOpponentMp = [&hero](int n) { hero.subPlayerMp(n); },
                      .writeRow =
                          [&battle](platform::Sprite picture, std::string name, std::string des) {
                              battle.MonsterSkillLogGenerator(picture, std::move(name), std::move(des));
                          }},
               spriteLibrary());
}

}  // namespace deepdeck
