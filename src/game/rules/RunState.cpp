#include "game/rules/RunState.h"

namespace deepdeck::rules {

HeroState::HeroState(const BalanceTable& table)
    : table_(&table),
      maxHp_(table.hero.playerMaxHp),
      maxMp_(table.hero.playerMaxMp),
      maxArmor_(table.hero.playerMaxArmor),
      maxDmg_(table.hero.playerMaxDmg),
      dmg_(table.hero.playerDmg),
      maxGold_(table.hero.maxGold),
      gold_(table.hero.gold),
      maxHitRatio_(table.hero.maxHitRatio),
      hitRatio_(table.hero.hitRatio),
      level_(table.hero.playerLevel) {
    for (int id : table.hero.skills) {
        addSkill(id);
        // Both lists grow together, because GetSkillLevel and addUpgradeSkill use an index found
        // in the first to reach into the second.
        playerUpgradeSkillIdList.push_back(id);
        upgradeSkillLevelList.push_back(1);
    }
    // Copied rather than passed through addItem, so a later addItem of a starting id returns early
    // and its effect stays unapplied.
    playerItemIdList = table.hero.items;
}

void HeroState::addSkill(int id) {
    if (std::find(playerSkillIdList.begin(), playerSkillIdList.end(), id) != playerSkillIdList.end()) {
        return;
    }
    playerSkillIdList.push_back(id);
    if (const SkillNumbers* skill = table_->findSkill(id)) {
        playerSkillList.push_back(skill);
    }
}

void HeroState::addUpgradeSkill(int id) {
    const auto found = std::find(playerUpgradeSkillIdList.begin(), playerUpgradeSkillIdList.end(), id);
    if (found == playerUpgradeSkillIdList.end()) {
        playerUpgradeSkillIdList.push_back(id);
        // GetSkillLevel reads a missing entry as 1, so the first raise stores 2.
        upgradeSkillLevelList.push_back(2);
        return;
    }
    int& level = upgradeSkillLevelList[static_cast<std::size_t>(found - playerUpgradeSkillIdList.begin())];
    level = saturate(wide(level) + 1);
}

int HeroState::GetSkillLevel(int skillId) const {
    for (std::size_t i = 0; i < playerUpgradeSkillIdList.size(); ++i) {
        if (playerUpgradeSkillIdList[i] == skillId) {
            return upgradeSkillLevelList[i];
        }
    }
    return 1;
}

void HeroState::addItem(int id) {
    if (std::find(playerItemIdList.begin(), playerItemIdList.end(), id) != playerItemIdList.end()) {
        return;
    }
    playerItemIdList.push_back(id);
    if (const ItemNumbers* item = table_->findItem(id)) {
        GetItem(*item);
    }
}

MonsterState::MonsterState(const BalanceTable& table)
    : table_(&table),
      maxHp_(table.monster.monsterMaxHp),
      maxMp_(table.monster.monsterMaxMp),
      maxArmor_(table.monster.monsterMaxArmor),
      armor_(table.monster.monsterArmor),
      dmg_(table.monster.monsterDmg),
      maxHitRatio_(table.monster.monsterMaxHitRatio),
      hitRatio_(table.monster.monsterHitRatio),
      level_(table.monster.monsterLevel) {
    for (int id : table.monster.skills) {
        addSkill(id);
    }
}

void MonsterState::addSkill(int id) {
    if (std::find(monsterSkillIdList.begin(), monsterSkillIdList.end(), id) != monsterSkillIdList.end()) {
        return;
    }
    monsterSkillIdList.push_back(id);
    if (const SkillNumbers* skill = table_->findSkill(id)) {
        monsterSkillList.push_back(skill);
    }
}

}  // namespace deepdeck::rules
