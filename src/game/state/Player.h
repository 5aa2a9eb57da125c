#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/StatOps.h"
#include "game/rules/Tables.h"
#include "game/state/Record.h"
#include "platform/Event.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

class Skill;
class Item;

/// The hero.
///
/// Every stat lives in the preference store under a key equal to the property's name, and nothing is
/// cached: `playerHp()` reads the key "playerHp" (with its default when the key is missing) and
/// `playerHp(v)` writes it at once. Monster follows the same scheme. So a run survives the closing
/// of the game at any moment, and a new game only has to delete keys.
///
/// Stat operations come in add/sub pairs: add caps at the matching maximum, sub floors at 0, and
/// neither checks the sign of its argument. Sums are taken in 64 bits and kept within 32-bit range,
/// so a stored extreme value saturates instead of overflowing.
///
/// The owned skills, skill levels and items are mirrored from three stored id strings into the
/// lists below; `addSkill`, `addUpgradeSkill` and `addItem` change string and lists together.
/// A stat the header draws as a bar of icons.
using Stat = rules::Stat;

class Player : public rules::HeroStatOps<Player> {
public:
    static Player* instance;

    /// Raised, once per stat and in the order given, wherever the game wants a stat's bar redrawn
    /// from the store; the header subscribes. The game never calls the header itself.
    platform::Event<Stat> statChanged;
    /// Raises statChanged for each stat in turn.
    void raiseStatsChanged(std::initializer_list<Stat> stats) const;

    explicit Player(const platform::Services& services);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// The scene-start step: brings each stored number back into the range the game keeps it in
    /// (a damaged store is corrected and logged, key by key), then builds the lists from the stored
    /// strings.
    void start();
    /// The per-frame step: rewrites the six stat texts from the store, so they are never more than
    /// a frame behind ("[ 6/6 ]  HP", "Kill Count 3", "Monster Lv 2"), the last through `updated`.
    void Update();
    /// Raised at the end of every Update(). The monster, which sits above the hero, writes its level
    /// into MonsterLevelDisplay then, as the hero's sixth text.
    platform::Event<> updated;

    // Persisted properties. Current hit points, mana and armor whose own key is missing read as
    // their maximum as it stands at the moment of the read.
    int playerMaxHp() const;
    void playerMaxHp(int value);
    int playerHp() const;  // default: playerMaxHp()
    void playerHp(int value);
    int playerMaxMp() const;
    void playerMaxMp(int value);
    int playerMp() const;  // default: playerMaxMp()
    void playerMp(int value);
    int playerMaxArmor() const;
    void playerMaxArmor(int value);
    int playerArmor() const;  // default: playerMaxArmor()
    void playerArmor(int value);
    int playerMaxDmg() const;
    void playerMaxDmg(int value);
    int playerDmg() const;
    void playerDmg(int value);
    int maxGold() const;
    void maxGold(int value);
    int gold() const;
    void gold(int value);
    int maxHitRatio() const;
    void maxHitRatio(int value);
    /// In 36ths of a draw of two numbers from 1 to 6.
    int hitRatio() const;
    void hitRatio(int value);
    int killCount() const;
    void killCount(int value);
    int playerLevel() const;
    void playerLevel(int value);
    std::string playerSkillId() const;
    void playerSkillId(std::string_view value);
    std::string playerUpgradeSkillId() const;
    void playerUpgradeSkillId(std::string_view value);
    std::string playerItemId() const;
    void playerItemId(std::string_view value);
    int IceBurf() const;
    void IceBurf(int value);
    int FireBurf() const;
    void FireBurf(int value);
    int LightningBurf() const;
    void LightningBurf(int value);
    int HolyBurf() const;
    void HolyBurf(int value);
    int PhysicsBurf() const;
    void PhysicsBurf(int value);
    int ArcaneBurf() const;
    void ArcaneBurf(int value);
    int NatureBurf() const;
    void NatureBurf(int value);
    /// The battle grants this mana only while the key exists.
    int BattleBeforeMana() const;
    void BattleBeforeMana(int value);
    /// The battle tries an additional attack only while the key exists.
    int DoubleDamage() const;
    void DoubleDamage(int value);

    // The stat operations (addPlayerHp, subPlayerArmorHp, ..., GetItem) come from HeroStatOps, the
    // rules the simulator's hero plays by too.

    /// After each won battle, once killCount has been raised: on every 11th kill the hit ratio
    /// rises by 2 and the level by 1, unless the hit ratio is already at its maximum.
    void PlayerLevelUp();
    /// The rules' level-up (HeroStatOps::levelUpOn, which the battle's end calls on the hero), and
    /// leveledUp when the level rose.
    void levelUpOn(const rules::Progression& progression);
    /// Raised when a won battle raised the hero's level, once it is stored.
    platform::Event<> leveledUp;
    /// Rebuilds the lists from the (already reset) store, as at scene start.
    void playerDataReset();

    /// Parse the stored strings into the id lists. The lists are appended to, not cleared.
    /// A piece the game never writes (empty, not a number, out of range, an upgrade without "u" or
    /// with a level below 1, an id listed before) is skipped and logged once; the stored text is
    /// left as it is. Linear in the length of the text.
    void PlayerSkillIdSplit();
    void PlayerItemIdSplit();
    void PlayerUpgradeSkillIdSplit();
    /// Resolve the id lists in the catalogs, by first matching id; an unknown id gets no record.
    /// No item effect is applied here: effects were applied once, when the item was gained.
    void SkillBox();
    void ItemBox();

    /// Adds an owned skill; an owned one is ignored.
    void addSkill(int id);
    /// Raises the skill's level by 1; a skill without an entry goes from level 1 to 2. No upper
    /// limit, and ownership is not checked.
    void addUpgradeSkill(int id);
    /// Whether the skill has a level entry; on true `skillLevel` holds that level, on false it
    /// keeps the level of the last skill found.
    bool checkUpgradeSkill(int skillId);
    /// The level found by the last successful checkUpgradeSkill; 1 before the first. The skill
    /// box reads it right after a true checkUpgradeSkill.
    int skillLevel() const { return skillLevel_; }
    /// The skill's level: its entry's level, or 1 without an entry.
    int GetSkillLevel(int skillId);
    /// Adds an owned item and applies its effect once; an owned one is ignored. An id without a
    /// catalog item is still stored and listed, with no record and no effect.
    void addItem(int id);

    std::vector<int> playerUpgradeSkillIdList;
    std::vector<int> upgradeSkillLevelList;  // parallel to playerUpgradeSkillIdList
    std::vector<int> playerSkillIdList;
    std::vector<const Skill*> playerSkillList;  // records of the skill catalog, not owned
    std::vector<int> playerItemIdList;
    std::vector<const Item*> playerItemList;  // records of the item catalog, not owned
    /// The kill records; a new game leaves them alone.
    std::vector<Record> recordList;

    // The header's stat texts (scene references), rewritten by Update().
    platform::TextNode* GoldDisplay = nullptr;
    platform::TextNode* ArmorDisplay = nullptr;
    platform::TextNode* HpDisplay = nullptr;
    platform::TextNode* MpDisplay = nullptr;
    platform::TextNode* KillCountDisplay = nullptr;
    platform::TextNode* MonsterLevelDisplay = nullptr;

private:
    int readInt(std::string_view key, int fallback) const;
    void writeInt(std::string_view key, int value);
    // Parses one stored list; with levels, an upgrade list.
    void splitIds(std::string_view key, const std::string& text, std::vector<int>& ids,
                  std::vector<int>* levels = nullptr) const;

    const platform::Services& services_;
    int skillLevel_ = 1;
};

}  // namespace deepdeck
