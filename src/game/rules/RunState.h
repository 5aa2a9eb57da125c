#pragma once

#include <algorithm>
#include <vector>

#include "game/rules/StatOps.h"
#include "game/rules/Tables.h"

namespace deepdeck::rules {

/// The hero of a run played without a scene: the game's Player keeps the same stats in the store,
/// under the same names, with the same defaults. A stat whose default follows another (hit points,
/// mana and armor read as their maximum) keeps that behaviour until it is first written, as a
/// missing store key does; the two item bonuses the battle tests for exist once written.
class HeroState : public HeroStatOps<HeroState> {
public:
    /// A new game's hero on the table: its starting skills (each at level 1) and item (its effect not
    /// applied: it is the one every hero starts with).
    explicit HeroState(const BalanceTable& table);

    int playerMaxHp() const { return maxHp_; }
    void playerMaxHp(int v) { maxHp_ = v; }
    int playerHp() const { return hpSet_ ? hp_ : maxHp_; }
    void playerHp(int v) { hp_ = v, hpSet_ = true; }
    int playerMaxMp() const { return maxMp_; }
    void playerMaxMp(int v) { maxMp_ = v; }
    int playerMp() const { return mpSet_ ? mp_ : maxMp_; }
    void playerMp(int v) { mp_ = v, mpSet_ = true; }
    int playerMaxArmor() const { return maxArmor_; }
    void playerMaxArmor(int v) { maxArmor_ = v; }
    int playerArmor() const { return armorSet_ ? armor_ : maxArmor_; }
    void playerArmor(int v) { armor_ = v, armorSet_ = true; }
    int playerMaxDmg() const { return maxDmg_; }
    void playerMaxDmg(int v) { maxDmg_ = v; }
    int playerDmg() const { return dmg_; }
    void playerDmg(int v) { dmg_ = v; }
    int maxGold() const { return maxGold_; }
    void maxGold(int v) { maxGold_ = v; }
    int gold() const { return gold_; }
    void gold(int v) { gold_ = v; }
    int maxHitRatio() const { return maxHitRatio_; }
    void maxHitRatio(int v) { maxHitRatio_ = v; }
    int hitRatio() const { return hitRatio_; }
    void hitRatio(int v) { hitRatio_ = v; }
    int killCount() const { return killCount_; }
    void killCount(int v) { killCount_ = v; }
    int playerLevel() const { return level_; }
    void playerLevel(int v) { level_ = v; }
    int IceBurf() const { return ice_; }
    void IceBurf(int v) { ice_ = v; }
    int FireBurf() const { return fire_; }
    void FireBurf(int v) { fire_ = v; }
    int LightningBurf() const { return lightning_; }
    void LightningBurf(int v) { lightning_ = v; }
    int HolyBurf() const { return holy_; }
    void HolyBurf(int v) { holy_ = v; }
    int PhysicsBurf() const { return physics_; }
    void PhysicsBurf(int v) { physics_ = v; }
    int ArcaneBurf() const { return arcane_; }
    void ArcaneBurf(int v) { arcane_ = v; }
    int NatureBurf() const { return nature_; }
    void NatureBurf(int v) { nature_ = v; }
    int BattleBeforeMana() const { return battleMana_; }
    void BattleBeforeMana(int v) { battleMana_ = v, battleManaSet_ = true; }
    bool hasBattleBeforeMana() const { return battleManaSet_; }
    int DoubleDamage() const { return doubleDamage_; }
    void DoubleDamage(int v) { doubleDamage_ = v, doubleDamageSet_ = true; }
    bool hasDoubleDamage() const { return doubleDamageSet_; }

    /// Adds an owned skill; an owned one is ignored.
    void addSkill(int id);
    /// Raises the skill's level by 1; a skill without an entry goes from level 1 to 2.
    void addUpgradeSkill(int id);
    /// The skill's level: its entry's level, or 1 without an entry.
    int GetSkillLevel(int skillId) const;
    /// Adds an owned item and applies its effect once; an owned one is ignored.
    void addItem(int id);

    std::vector<int> playerSkillIdList;
    std::vector<const SkillNumbers*> playerSkillList;
    std::vector<int> playerUpgradeSkillIdList;
    std::vector<int> upgradeSkillLevelList;
    std::vector<int> playerItemIdList;

private:
    const BalanceTable* table_;
    int maxHp_, hp_ = 0, maxMp_, mp_ = 0, maxArmor_, armor_ = 0, maxDmg_, dmg_, maxGold_, gold_, maxHitRatio_,
        hitRatio_, killCount_ = 0, level_;
    bool hpSet_ = false, mpSet_ = false, armorSet_ = false;
    int ice_ = 0, fire_ = 0, lightning_ = 0, holy_ = 0, physics_ = 0, arcane_ = 0, nature_ = 0;
    int battleMana_ = 0, doubleDamage_ = 0;
    bool battleManaSet_ = false, doubleDamageSet_ = false;
};

/// The monster of a run played without a scene, as the game's Monster keeps it in the store.
class MonsterState : public MonsterStatOps<MonsterState> {
public:
    explicit MonsterState(const BalanceTable& table);

    int monsterMaxHp() const { return maxHp_; }
    void monsterMaxHp(int v) { maxHp_ = v; }
    int monsterHp() const { return hpSet_ ? hp_ : maxHp_; }
    void monsterHp(int v) { hp_ = v, hpSet_ = true; }
    int monsterMaxMp() const { return maxMp_; }
    void monsterMaxMp(int v) { maxMp_ = v; }
    int monsterMp() const { return mpSet_ ? mp_ : maxMp_; }
    void monsterMp(int v) { mp_ = v, mpSet_ = true; }
    int monsterMaxArmor() const { return maxArmor_; }
    int monsterArmor() const { return armor_; }
    void monsterArmor(int v) { armor_ = v; }
    int monsterDmg() const { return dmg_; }
    void monsterDmg(int v) { dmg_ = v; }
    int monsterMaxHitRatio() const { return maxHitRatio_; }
    int monsterHitRatio() const { return hitRatio_; }
    void monsterHitRatio(int v) { hitRatio_ = v; }
    int monsterLevel() const { return level_; }
    void monsterLevel(int v) { level_ = v; }

    /// Teaches the monster one skill; a known one is ignored.
    void addSkill(int id);

    std::vector<int> monsterSkillIdList;
    std::vector<const SkillNumbers*> monsterSkillList;
    std::vector<const SkillNumbers*> monsterPickSkillList;
    bool BossMonster = false;

private:
    const BalanceTable* table_;
    int maxHp_, hp_ = 0, maxMp_, mp_ = 0, maxArmor_, armor_, dmg_, maxHitRatio_, hitRatio_, level_;
    bool hpSet_ = false, mpSet_ = false;
};

}  // namespace deepdeck::rules
