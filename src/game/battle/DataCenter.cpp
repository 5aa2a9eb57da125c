#include "game/battle/DataCenter.h"

#include <array>
#include <string_view>

namespace deepdeck {

DataCenter* DataCenter::instance = nullptr;

namespace {

// Deleted in this order. "monsterMaxArmor" and "monsterArmor" are not here on purpose.
constexpr std::array<std::string_view, 35> kRunKeys{
    // the hero
    "playerMaxHp", "playerHp", "playerMaxMp", "playerMp", "playerMaxArmor", "playerArmor", "playerMaxDmg",
    "playerDmg", "maxGold", "gold", "maxHitRatio", "hitRatio", "killCount", "playerLevel", "playerSkillId",
    "playerUpgradeSkillId", "playerItemId", "IceBurf", "FireBurf", "LightningBurf", "HolyBurf", "PhysicsBurf",
    "ArcaneBurf", "NatureBurf", "BattleBeforeMana", "DoubleDamage",
    // the monster
    "monsterMaxHp", "monsterHp", "monsterMaxMp", "monsterMp", "monsterDmg", "monsterMaxHitRatio",
    "monsterHitRatio", "monsterLevel", "monsterSkillId"};

consteval bool noKeyMissing() {
    for (std::string_view key : kRunKeys) {
        if (key.empty()) {
            return false;
        }
    }
    return true;
}
static_assert(noKeyMissing(), "the new-game reset lists fewer keys than it should");

}  // namespace

DataCenter::DataCenter(const platform::Services& services) : services_(services) {
    instance = this;
}

DataCenter::~DataCenter() {
    if (instance == this) {
        instance = nullptr;
    }
}

void DataCenter::ResetPrefsData() {
    for (std::string_view key : kRunKeys) {
        services_.store.deleteKey(key);
    }
}

}  // namespace deepdeck
