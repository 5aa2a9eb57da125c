#pragma once

#include "game/rules/Arith.h"
#include "game/rules/Tables.h"

namespace deepdeck::rules {

// The stat operations of the hero and of the monster, written once over the getters and setters of
// whoever keeps the stats: the game's Player and Monster (in the store) or the simulator's plain
// structs. Add caps at the matching maximum, sub floors at 0, neither checks the sign of its argument.

template <typename Hero>
class HeroStatOps {
public:
    void addPlayerHp(int addHp) { self().playerHp(capAdd(self().playerHp(), addHp, self().playerMaxHp())); }
    void subPlayerHp(int subHp) { self().playerHp(floorSub(self().playerHp(), subHp)); }
    void addPlayerMaxHp(int addHp) { self().playerMaxHp(saturate(wide(self().playerMaxHp()) + addHp)); }
    /// The maximum is not floored; the current hit points follow it down when above it.
    void subPlayerMaxHp(int subHp) {
        self().playerMaxHp(saturate(wide(self().playerMaxHp()) - subHp));
        if (self().playerHp() > self().playerMaxHp()) {
            self().playerHp(self().playerMaxHp());
        }
    }
    /// Damage: armor takes it first, what armor did not absorb comes off the hit points.
    void subPlayerArmorHp(int subHp) {
        const long long rest = wide(self().playerArmor()) - subHp;
        subPlayerArmor(subHp);
        if (rest < 0) {
            subPlayerHp(saturate(-rest));
        }
    }
    void addPlayerMp(int addMp) { self().playerMp(capAdd(self().playerMp(), addMp, self().playerMaxMp())); }
    void subPlayerMp(int subMp) { self().playerMp(floorSub(self().playerMp(), subMp)); }
    void addPlayerMaxMp(int addMp) { self().playerMaxMp(saturate(wide(self().playerMaxMp()) + addMp)); }
    /// The current mana follows the maximum down when above it.
    void subPlayerMaxMp(int subMp) {
        self().playerMaxMp(saturate(wide(self().playerMaxMp()) - subMp));
        if (self().playerMp() > self().playerMaxMp()) {
            self().playerMp(self().playerMaxMp());
        }
    }
    void addPlayerArmor(int addArmor) {
        self().playerArmor(capAdd(self().playerArmor(), addArmor, self().playerMaxArmor()));
    }
    void subPlayerArmor(int subArmor) { self().playerArmor(floorSub(self().playerArmor(), subArmor)); }
    void addPlayerDmg(int addDmg) { self().playerDmg(capAdd(self().playerDmg(), addDmg, self().playerMaxDmg())); }
    void subPlayerDmg(int subDmg) { self().playerDmg(floorSub(self().playerDmg(), subDmg)); }
    void addGold(int addGold) { self().gold(capAdd(self().gold(), addGold, self().maxGold())); }
    void subGold(int subGold) { self().gold(floorSub(self().gold(), subGold)); }
    void addHitRatio(int addHit) { self().hitRatio(capAdd(self().hitRatio(), addHit, self().maxHitRatio())); }
    void subHitRatio(int subHit) { self().hitRatio(floorSub(self().hitRatio(), subHit)); }

    /// Applies one item's effect to the stats. Only `Hp` has a `down` effect. Any record with the
    /// item fields will do.
    template <typename ItemRecord>
    void GetItem(const ItemRecord& item) {
        Hero& h = self();
        const int v = item.itemValue;
        if (item.itemProperty != ItemProperty::up) {
            if (item.itemType == ItemType::Hp) {
                subPlayerMaxHp(v);
            }
            return;
        }
        // Raising a bonus writes it even from 0: the battle tests whether some of these exist.
        switch (item.itemType) {
            case ItemType::Hp:
                h.playerMaxHp(saturate(wide(h.playerMaxHp()) + v));
                break;
            case ItemType::Damage:
                h.playerMaxDmg(saturate(wide(h.playerMaxDmg()) + v));
                h.playerDmg(h.playerMaxDmg());
                break;
            case ItemType::Armor:
                h.playerMaxArmor(saturate(wide(h.playerMaxArmor()) + v));
                addPlayerArmor(v);
                break;
            case ItemType::Fire:
                h.FireBurf(saturate(wide(h.FireBurf()) + v));
                break;
            case ItemType::Ice:
                h.IceBurf(saturate(wide(h.IceBurf()) + v));
                break;
            case ItemType::Lightning:
                h.LightningBurf(saturate(wide(h.LightningBurf()) + v));
                break;
            case ItemType::Holy:
                h.HolyBurf(saturate(wide(h.HolyBurf()) + v));
                break;
            case ItemType::Arcane:
                h.ArcaneBurf(saturate(wide(h.ArcaneBurf()) + v));
                break;
            case ItemType::Physics:
                h.PhysicsBurf(saturate(wide(h.PhysicsBurf()) + v));
                break;
            case ItemType::Nature:
                h.NatureBurf(saturate(wide(h.NatureBurf()) + v));
                break;
            case ItemType::BattleBeforeMana:
                h.BattleBeforeMana(saturate(wide(h.BattleBeforeMana()) + v));
                break;
            case ItemType::DoubleDamage:
                h.DoubleDamage(saturate(wide(h.DoubleDamage()) + v));
                break;
        }
    }

    /// After each won battle, once the kill count has been raised: on every heroLevelEvery-th kill
    /// the hit ratio rises and the level by 1, unless the hit ratio is already at its maximum.
    void levelUpOn(const Progression& rules) {
        Hero& h = self();
        if (h.killCount() % rules.heroLevelEvery != 0) {
            return;
        }
        // At the hit-ratio cap the level stops rising too.
        if (h.hitRatio() < h.maxHitRatio()) {
            addHitRatio(rules.heroHitStep);
            h.playerLevel(saturate(wide(h.playerLevel()) + 1));
        }
    }

private:
    Hero& self() { return static_cast<Hero&>(*this); }
};

template <typename Foe>
class MonsterStatOps {
public:
    void addMonsterHp(int addHp) { self().monsterHp(capAdd(self().monsterHp(), addHp, self().monsterMaxHp())); }
    void subMonsterHp(int subHp) { self().monsterHp(floorSub(self().monsterHp(), subHp)); }
    /// Damage: armor takes it first, what armor did not absorb comes off the hit points.
    void subMonsterArmorHp(int subHp) {
        const long long rest = wide(self().monsterArmor()) - subHp;
        subMonsterArmor(subHp);
        if (rest < 0) {
            subMonsterHp(saturate(-rest));
        }
    }
    void addMonsterMp(int addMp) { self().monsterMp(capAdd(self().monsterMp(), addMp, self().monsterMaxMp())); }
    void subMonsterMp(int subMp) { self().monsterMp(floorSub(self().monsterMp(), subMp)); }
    void addMonsterArmor(int addArmor) {
        self().monsterArmor(capAdd(self().monsterArmor(), addArmor, self().monsterMaxArmor()));
    }
    void subMonsterArmor(int subArmor) { self().monsterArmor(floorSub(self().monsterArmor(), subArmor)); }
    void addHitRatio(int addHit) {
        self().monsterHitRatio(capAdd(self().monsterHitRatio(), addHit, self().monsterMaxHitRatio()));
    }
    void subHitRatio(int subHit) { self().monsterHitRatio(floorSub(self().monsterHitRatio(), subHit)); }

private:
    Foe& self() { return static_cast<Foe&>(*this); }
};

}  // namespace deepdeck::rules
